#pragma once
// The feedback composer's own pieces: the kind tiles, the accent-filled buttons (submit with its spinner, Done),
// the screenshot tiles and the receipt card.
#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QTimer>
#include <functional>

#include "kit-ui/feedback/ZuvaVersionSheetParts.h"
#include "kit-ui/toolkit/ZuvaPaintedButton.h"
#include "kit/feedback/ZuvaFeedbackKind.h"
#include "kit/feedback/ZuvaFeedbackReceipt.h"
#include "kit/feedback/ZuvaFeedbackScreenshot.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva::ZuvaFeedbackSheetParts {

// One kind of the chooser: its symbol at 13, its title in caption font and white, inset 10 × 8 on a rounded
// rectangle of radius 10. Selected: accent symbol, semibold, surface3, accent outline at 60 %; otherwise
// textSecondary symbol, medium, surface1, borderSubtle outline.
class KindTile : public QAbstractButton {
public:
    KindTile(ZuvaFeedbackKind kind, ZuvaLanguage language, QColor accent, QWidget* parent = nullptr);

    ZuvaFeedbackKind kind() const { return kind_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;

    ZuvaFeedbackKind kind_;
    QColor accent_;
    bool selected_ = false;
};

// A button filled with the product's accent, its title in near-black; while busy a small spinner leads the title.
class AccentButton : public ZuvaPaintedButton {
public:
    static constexpr qreal spinnerSide = 11;

    AccentButton(const QString& title, QColor accent, QWidget* parent = nullptr);

    bool isBusy() const { return busy_; }
    void setBusy(bool busy);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor accent_;
    bool busy_ = false;
    int spinnerAngle_ = 0;
    QTimer spinnerTimer_;
};

// A screenshot, 124 wide on a surface1 panel: the thumbnail (112 × 68, filled and cropped, corners 8; left out
// when the data is no image), then its size and a remove button.
class ScreenshotTile : public ZuvaVersionSheetParts::RoundedPanel {
public:
    static constexpr int tileWidth = 124;
    static constexpr QSize thumbnailSize{112, 68};

    ScreenshotTile(const ZuvaFeedbackScreenshot& screenshot, std::function<void()> onRemove, QWidget* parent = nullptr);

    bool hasThumbnail() const { return hasThumbnail_; }

private:
    bool hasThumbnail_ = false;
};

// The receipt: a seal and the thank-you heading, the service's message, the reference pill and (from one
// attachment up) the camera and the count, then "Send Another Note" and, with `onDone`, "Done".
QWidget* receiptCard(const ZuvaFeedbackReceipt& receipt, ZuvaLanguage language, QColor accent,
                     std::function<void()> onSendAnother, std::function<void()> onDone);

}  // namespace zuva::ZuvaFeedbackSheetParts
