#pragma once
// The label of a pop-up menu in the glass look: an optional symbol in the product's accent, the title (one line,
// cut at the end with "…"), a flexible space and an up-down chevron at the trailing edge, on a surface2 rounded
// rectangle with a 0.8-pixel borderSubtle border. Without width limits the chip takes its ideal width; with them
// it is clamped, the title keeping the leading side and the chevron the trailing edge. The same in every language.
#include <QWidget>
#include <optional>
#include <string>

#include "kit-ui/toolkit/ZuvaProductPalette.h"

namespace zuva {

class ZuvaGlassMenuChip : public QWidget {
    Q_OBJECT

public:
    struct Content {
        QString title;
        std::optional<std::string> icon;  // a symbol name
        std::optional<int> minWidth;
        std::optional<int> maxWidth;
    };

    static constexpr qreal horizontalPadding = 9;
    static constexpr qreal verticalPadding = 5;
    static constexpr qreal spacing = 5;
    static constexpr qreal minimumSpacerWidth = 2;
    static constexpr qreal cornerRadius = 7;
    static constexpr qreal borderWidth = 0.8;
    static constexpr qreal iconSide = 11;
    static constexpr QSizeF chevronSize{7, 10};

    explicit ZuvaGlassMenuChip(Content content, ZuvaProductPalette palette, QWidget* parent = nullptr);

    const Content& content() const { return content_; }
    void setContent(Content content);
    void setTitle(const QString& title);

    QSize sizeHint() const override { return sizeFor(content_); }
    QSize minimumSizeHint() const override { return sizeFor(content_); }

    // The chip's size for `content`: its ideal width clamped to the limits.
    static QSize sizeFor(const Content& content);
    // Draws the chip filling `bounds`, mirrored for a right-to-left layout; the symbol in `palette`'s accent.
    static void paint(QPainter& painter, const QRectF& bounds, const Content& content, Qt::LayoutDirection direction,
                      ZuvaProductPalette palette);
    // The title as drawn in `bounds` (cut with "…" when it does not fit).
    static QString shownTitle(const QRectF& bounds, const Content& content);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Content content_;
    ZuvaProductPalette palette_;
};

}  // namespace zuva
