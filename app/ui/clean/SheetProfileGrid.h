#pragma once
// The profile cards in adaptive columns of at least 296 with 12 between columns and rows (one column when
// narrow). A wide sheet has hundreds of profiles, so a card is built only once its row comes into view; rows
// are placed from the cards' computed heights, so the grid's height is known before any card exists.
#include <QWidget>
#include <functional>
#include <vector>

#include "core/transform/SheetColumnProfile.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva {

class SheetProfileCard;

class SheetProfileGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int gap = 12;

    explicit SheetProfileGrid(QWidget* parent = nullptr);

    // Replaces every card (none is built until it shows). `pending`: the profiles hold only the columns' names and
    // types, and their cards show placeholders until the computed ones replace them.
    void setProfiles(std::vector<SheetColumnProfile> profiles, ZuvaLanguage language, bool pending = false);
    // The same with a flag per profile. Of as many profiles in the same language, only the cards that changed
    // are built again (a pending card filled by its computed profile, say).
    void setProfiles(std::vector<SheetColumnProfile> profiles, ZuvaLanguage language, std::vector<bool> pending);
    bool isPending(std::size_t index) const { return index < pending_.size() && pending_[index]; }
    // The part of the grid on screen, in its own coordinates; the whole grid when not set.
    void setVisibleArea(std::function<QRect()> visibleArea) { visibleArea_ = std::move(visibleArea); }
    // Builds and places the cards whose rows meet the visible area.
    void showVisibleCards();
    // New profiles build this many cards at once, the rest on the next turns of the event loop, so that the window
    // stays responsive while a screen of cards is built. Three: the first turn also shows the page, and its card
    // widgets allocate while the profile's workers allocate on every core.
    static constexpr std::size_t cardsPerTurn = 3;

    static int columnCountFor(int width);
    std::size_t builtCardCount() const;
    const SheetProfileCard* cardAt(std::size_t index) const { return index < cards_.size() ? cards_[index] : nullptr; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Placement {
        int columns = 1;
        int cardWidth = 0;
        std::vector<int> rowTops;  // one more than the rows: the last is the height
    };
    Placement placementFor(int width) const;
    QRect cardRect(const Placement& placement, std::size_t index) const;
    // The cards' heights at `cardWidth`, kept until the width or the profiles change.
    const std::vector<int>& heightsFor(int cardWidth) const;
    void buildVisibleCards(std::size_t limit);

    std::vector<SheetColumnProfile> profiles_;
    mutable std::vector<int> heights_;
    mutable int heightsWidth_ = -1;
    std::vector<SheetProfileCard*> cards_;
    ZuvaLanguage language_ = ZuvaLanguage::en;
    std::vector<bool> pending_;  // per card
    std::function<QRect()> visibleArea_;
    bool moreCardsScheduled_ = false;
};

}  // namespace zuva
