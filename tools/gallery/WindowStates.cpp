// Gallery states of the window chrome: the unified titlebar in its modes, a floating panel, a tear-off region.
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "GalleryState.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassCard.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/window/ZuvaTitlebarMetricsSource.h"
#include "kit-ui/window/ZuvaUnifiedHeaderBar.h"
#include "kit-ui/window/ZuvaUnifiedTitlebar.h"

namespace zuva::gallery {
namespace {

// A window of the kit's chrome drawn into the picture. The window stays a top-level widget of its own (never
// shown), so its buttons, metrics and full-screen state are those of a real window; it is laid out at the
// picture's size and rendered in place.
class WindowPicture : public QWidget {
public:
    WindowPicture(std::unique_ptr<QWidget> window, QSize size) : window_(std::move(window)) {
        window_->resize(size);
        settle();
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        window_->resize(size());
        settle();
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const qreal ratio = painter.device()->devicePixelRatioF();
        QImage image(window_->size() * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        window_->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.drawImage(QPoint(), image);
    }

private:
    // Queued metric reports and layout requests of the hidden window, handled before it is drawn.
    void settle() {
        QCoreApplication::sendPostedEvents();
        for (auto* layout : window_->findChildren<QLayout*>()) layout->activate();
        if (window_->layout()) window_->layout()->activate();
    }

    std::unique_ptr<QWidget> window_;
};

QWidget* workspaceSwitcher(const GalleryContext& c) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    const std::pair<std::string_view, std::string_view> names[] = {
        {"Grid", "Tablo"}, {"SQL", "SQL"}, {"Pivot", "Pivot"}, {"Clean", "Temizle"}};
    bool first = true;
    for (const auto& [en, tr] : names) {
        auto* button = new ZuvaGlassButton(text(c, en, tr));
        button->setActive(first);
        first = false;
        layout->addWidget(button);
    }
    return row;
}

// The studio's arrangement: a 52-px header row beside the buttons over a content card.
GalleryScene unifiedHeaderWindow(const GalleryContext& c, QSize size, bool fullScreen) {
    auto window = std::make_unique<ZuvaGroundBackground>(ZuvaProductPalette::deepCyan);
    window->setLayoutDirection(QGuiApplication::layoutDirection());
    zuvaConfigureUnifiedTitlebar(window.get(), ZuvaUnifiedTitlebarMode::unifiedHeader);
    if (fullScreen) window->setWindowState(Qt::WindowFullScreen);
    zuvaUnifiedTitlebarWindow(window.get(), ZuvaUnifiedTitlebarMode::unifiedHeader, 16, 14);

    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget;
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(10);
    headerLayout->addWidget(label(QStringLiteral("cities.csv"), ZuvaTextStyle::headline, ZuvaGlassTokens::textPrimary));
    headerLayout->addWidget(
        label(text(c, "1,204 rows", "1.204 satır"), ZuvaTextStyle::callout, ZuvaGlassTokens::textSecondary));
    headerLayout->addStretch();
    headerLayout->addWidget(workspaceSwitcher(c));
    zuvaUnifiedHeaderBar(header, 52, 14, 8, zuvaBlack(0.24));
    layout->addWidget(header);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 16);
    auto* card = new ZuvaGlassCard;
    card->contentLayout()->addWidget(
        label(text(c, "Sheet profile", "Tablo profili"), ZuvaTextStyle::headline, ZuvaGlassTokens::textPrimary));
    card->contentLayout()->addWidget(label(text(c, "12 columns · 1,204 rows", "12 sütun · 1.204 satır"),
                                           ZuvaTextStyle::callout, ZuvaGlassTokens::textSecondary));
    card->contentLayout()->addStretch();
    bodyLayout->addWidget(card);
    layout->addWidget(body, 1);
    return {new WindowPicture(std::move(window), size)};
}

// A sidebar from the window's top edge, its first row below the buttons.
GalleryScene fullHeightSidebarWindow(const GalleryContext& c, QSize size) {
    auto window = std::make_unique<ZuvaGroundBackground>(ZuvaProductPalette::deepCyan);
    // The sidebar stays on the left, under the buttons, whatever the direction of the text; its rows and the
    // content follow the language.
    window->setLayoutDirection(Qt::LeftToRight);
    zuvaUnifiedTitlebarWindow(window.get(), ZuvaUnifiedTitlebarMode::fullHeightSidebar, 16, 14);

    auto* layout = new QHBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    class Sidebar : public QWidget {
    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter painter(this);
            painter.fillRect(rect(), zuvaBlack(0.24));
            painter.fillRect(QRect(width() - 1, 0, 1, height()), ZuvaGlassTokens::borderSubtle);
        }
    };
    auto* sidebar = new Sidebar;
    sidebar->setLayoutDirection(QGuiApplication::layoutDirection());
    sidebar->setFixedWidth(210);
    sidebar->setContentsMargins(12, 0, 12, 12);
    auto* sidebarLayout = new QVBoxLayout(sidebar);
    sidebarLayout->setContentsMargins(0, 0, 0, 0);
    sidebarLayout->setSpacing(6);
    sidebarLayout->addWidget(
        label(text(c, "Recent files", "Son dosyalar"), ZuvaTextStyle::caption, ZuvaGlassTokens::textMuted));
    for (const char* file : {"cities.csv", "orders.xlsx", "events.jsonl"}) {
        auto* row = new ZuvaGlassButton(QString::fromLatin1(file));
        row->setActive(std::string_view(file) == "cities.csv");
        sidebarLayout->addWidget(row);
    }
    sidebarLayout->addStretch();
    zuvaSidebarTitlebarClearance(sidebar, 0);
    layout->addWidget(sidebar);

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 16);
    body->setLayoutDirection(QGuiApplication::layoutDirection());
    auto* card = new ZuvaGlassCard;
    card->contentLayout()->addWidget(
        label(text(c, "Sheet profile", "Tablo profili"), ZuvaTextStyle::headline, ZuvaGlassTokens::textPrimary));
    card->contentLayout()->addStretch();
    bodyLayout->addWidget(card);
    layout->addWidget(body, 1);
    return {new WindowPicture(std::move(window), size)};
}

const GalleryRegistrar registrar([] {
    return std::vector<GalleryState>{
        {"window.unified-header.normal",
         {720, 360},
         GalleryBackground::plain(Qt::black),
         [](const GalleryContext& c) {
             return unifiedHeaderWindow(c, {720, 360}, false);
         }},
        {"window.unified-header.fullscreen",
         {720, 360},
         GalleryBackground::plain(Qt::black),
         [](const GalleryContext& c) {
             return unifiedHeaderWindow(c, {720, 360}, true);
         }},
        {"window.full-height-sidebar.normal",
         {720, 360},
         GalleryBackground::plain(Qt::black),
         [](const GalleryContext& c) {
             return fullHeightSidebarWindow(c, {720, 360});
         }},
    };
});

}  // namespace
}  // namespace zuva::gallery
