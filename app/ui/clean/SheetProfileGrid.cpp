/*
 * Lays out one card per profile in columns of equal width and creates the card widgets late, a few
 * per turn of the event loop. setProfiles stores the data and drops outdated cards;
 * buildVisibleCards then works out a placement from the cached heights, creates missing cards near
 * the visible area and repositions those that exist. Profiles, pending flags and cards run in
 * parallel by index, a null card being one not built yet. Heights are cached for one card width at
 * a time.
 */
#include "app/ui/clean/SheetProfileGrid.h"

#include <QTimer>
#include <algorithm>

#include "app/ui/clean/SheetProfileCard.h"

namespace zuva {

SheetProfileGrid::SheetProfileGrid(QWidget* parent) : QWidget(parent) {
    setObjectName("cleanWorkspace.profileGrid");
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SheetProfileGrid::setProfiles(std::vector<SheetColumnProfile> profiles, ZuvaLanguage language, bool pending) {
    // Sized in a statement of its own, before the next one moves the profiles away.
    std::vector<bool> pendingCards(profiles.size(), pending);
    setProfiles(std::move(profiles), language, std::move(pendingCards));
}

// `pending` must hold one flag per profile: it is read with the profiles' indices, here and in
// heightsFor.
void SheetProfileGrid::setProfiles(std::vector<SheetColumnProfile> profiles, ZuvaLanguage language,
                                   std::vector<bool> pending) {
    // The controller announces its busy flag with the same signal; the cards stay when nothing changed.
    if (language == language_ && profiles.size() == profiles_.size()) {
        bool changed = false;
        for (std::size_t index = 0; index < profiles.size(); ++index) {
            if (profiles[index] == profiles_[index] && pending[index] == pending_[index]) continue;
            profiles_[index] = std::move(profiles[index]);
            pending_[index] = pending[index];
            delete cards_[index];
            // The null makes buildVisibleCards create the card again once its row is wanted.
            cards_[index] = nullptr;
            // Only the changed card is measured again: the profiles come one column at a time.
            if (heightsWidth_ >= 0)
                heights_[index] =
                    SheetProfileCard::heightFor(profiles_[index], language_, heightsWidth_, pending_[index]);
            changed = true;
        }
        if (!changed) return;
    } else {
        for (auto* card : cards_) delete card;
        profiles_ = std::move(profiles);
        language_ = language;
        pending_ = std::move(pending);
        cards_.assign(profiles_.size(), nullptr);
        heights_.clear();
        // No card width is negative, so -1 makes the next heightsFor measure every profile.
        heightsWidth_ = -1;
    }
    updateGeometry();
    buildVisibleCards(cardsPerTurn);
}

int SheetProfileGrid::columnCountFor(int width) {
    // The added gap stands for the one the last column lacks: 604 gives 616 / 308 = 2 columns, 603
    // gives 1. Below one minimum width the division yields 0, hence the floor of 1.
    return std::max(1, (width + gap) / (SheetProfileCard::minimumWidth + gap));
}

const std::vector<int>& SheetProfileGrid::heightsFor(int cardWidth) const {
    if (cardWidth != heightsWidth_) {
        heights_.clear();
        for (const auto& profile : profiles_)
            heights_.push_back(SheetProfileCard::heightFor(profile, language_, cardWidth, pending_[heights_.size()]));
        heightsWidth_ = cardWidth;
    }
    return heights_;
}

SheetProfileGrid::Placement SheetProfileGrid::placementFor(int width) const {
    Placement placement;
    placement.columns = columnCountFor(width);
    placement.cardWidth = std::max(0, (width - (placement.columns - 1) * gap) / placement.columns);
    const std::vector<int>& heights = heightsFor(placement.cardWidth);
    int top = 0;
    for (std::size_t first = 0; first < heights.size(); first += static_cast<std::size_t>(placement.columns)) {
        const auto last = std::min(heights.size(), first + static_cast<std::size_t>(placement.columns));
        placement.rowTops.push_back(top);
        top +=
            *std::max_element(heights.begin() + static_cast<long>(first), heights.begin() + static_cast<long>(last)) +
            gap;
    }
    // The last row has no gap after it. Five cards in three columns with heights 100, 120, 90, 80,
    // 80 give the tops 0 and 132, then the total 212.
    placement.rowTops.push_back(heights.empty() ? 0 : top - gap);
    return placement;
}

QRect SheetProfileGrid::cardRect(const Placement& placement, std::size_t index) const {
    const auto columns = static_cast<std::size_t>(placement.columns);
    const int column = static_cast<int>(index % columns);
    // Centred: the cards' total width may fall short of the grid's by the rounding of the division.
    const int used = placement.columns * placement.cardWidth + (placement.columns - 1) * gap;
    int left = (width() - used) / 2 + column * (placement.cardWidth + gap);
    // Mirrors the finished position: at width 920 with three cards of 298, the first column moves
    // from 1 to 621, where the third would stand.
    if (layoutDirection() == Qt::RightToLeft) left = width() - left - placement.cardWidth;
    return {left, placement.rowTops[index / columns], placement.cardWidth, heightsFor(placement.cardWidth)[index]};
}

void SheetProfileGrid::showVisibleCards() {
    buildVisibleCards(profiles_.size());
}

void SheetProfileGrid::buildVisibleCards(std::size_t limit) {
    if (profiles_.empty() || width() <= 0) return;
    const Placement placement = placementFor(width());
    const QRect visible = visibleArea_ ? visibleArea_() : rect();
    // Half a screen more below, so a short scroll finds its cards ready.
    const QRect wanted = visible.adjusted(0, 0, 0, visible.height() / 2);
    const auto columns = static_cast<std::size_t>(placement.columns);
    for (std::size_t row = 0; row + 1 < placement.rowTops.size(); ++row) {
        const int top = placement.rowTops[row];
        const int bottom = placement.rowTops[row + 1];
        const bool shown = top <= wanted.bottom() && bottom >= wanted.top();
        for (std::size_t index = row * columns; index < std::min(profiles_.size(), (row + 1) * columns); ++index) {
            // This turn's allowance is used up and a wanted card is still missing: one timer is
            // set, however many are missing. It starts over from the current state, so profiles or
            // a size changed meanwhile are respected, and with the grid as context it is dropped
            // if the grid goes first.
            if (!cards_[index] && shown && limit == 0 && !moreCardsScheduled_) {
                moreCardsScheduled_ = true;
                QTimer::singleShot(0, this, [this] {
                    moreCardsScheduled_ = false;
                    buildVisibleCards(cardsPerTurn);
                });
            }
            if (!cards_[index] && shown && limit > 0) {
                cards_[index] = new SheetProfileCard(profiles_[index], language_, this, pending_[index]);
                cards_[index]->show();
                --limit;
            }
            // Built cards outside the view are moved too, so a resize leaves none at its old
            // place.
            if (cards_[index]) cards_[index]->setGeometry(cardRect(placement, index));
        }
    }
}

std::size_t SheetProfileGrid::builtCardCount() const {
    return static_cast<std::size_t>(std::count_if(cards_.begin(), cards_.end(), [](auto* card) { return card; }));
}

int SheetProfileGrid::heightForWidth(int width) const {
    return placementFor(width).rowTops.back();
}

QSize SheetProfileGrid::sizeHint() const {
    return {SheetProfileCard::minimumWidth, heightForWidth(std::max(width(), SheetProfileCard::minimumWidth))};
}

void SheetProfileGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The first size comes when the page is shown, often with a screen of cards still to build: a few per turn.
    buildVisibleCards(cardsPerTurn);
}

}  // namespace zuva
