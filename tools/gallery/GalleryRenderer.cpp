#include "GalleryRenderer.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "kit-ui/toolkit/ZuvaGroundBackground.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"

namespace zuva::gallery {
namespace {

std::unique_ptr<QWidget> makeHost(const GalleryBackground& background) {
    if (background.kind == GalleryBackground::Kind::ground)
        return std::make_unique<ZuvaGroundBackground>(background.palette);
    auto host = std::make_unique<QWidget>();
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, background.color);
    host->setPalette(palette);
    host->setAutoFillBackground(true);
    return host;
}

// Top-left corner of the open menu in the host: below the anchor, their leading edges aligned.
QPoint menuPosition(const QWidget& host, const QWidget* anchor, const QMenu& menu) {
    if (!anchor) return {0, 0};
    const QPoint below = anchor->mapTo(&host, QPoint(0, anchor->height() + 2));
    if (host.layoutDirection() == Qt::RightToLeft) return {below.x() + anchor->width() - menu.width(), below.y()};
    return below;
}

void drawMenu(QPainter& painter, QWidget& host, QMenu& menu, const QWidget* anchor) {
    // What the menu's owner does as it pops up, now that the anchor is laid out at its size.
    emit menu.aboutToShow();
    menu.setLayoutDirection(host.layoutDirection());
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    menu.render(&painter, menuPosition(host, anchor, menu));
}

}  // namespace

std::optional<std::string> renderState(const GalleryState& state, const GalleryContext& context, int scale,
                                       const std::filesystem::path& outFolder) {
    try {
        auto host = makeHost(state.background);
        host->setLayoutDirection(zuvaLayoutDirection(context.language));
        host->setLocale(zuvaLocale(context.language));
        host->setAttribute(Qt::WA_DontShowOnScreen);
        GalleryScene scene = state.build(context);
        if (!scene.content) return "the builder gave no widget";
        std::unique_ptr<QMenu> menu(scene.openMenu && !scene.openMenu->parent() ? scene.openMenu : nullptr);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scene.content);
        host->resize(state.size);
        host->show();
        QApplication::sendPostedEvents();
        // What those events changed (a text that grew, a part shown) is laid out before the picture, as the event
        // loop lays it out before it paints.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        layout->activate();

        QImage image(state.size * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            // Widgets painting through render() use this painter's direction for text without an alignment.
            painter.setLayoutDirection(host->layoutDirection());
            host->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
            if (scene.openMenu) drawMenu(painter, *host, *scene.openMenu, scene.menuAnchor);
        }
        host->hide();
        const auto file = outFolder / (state.name + ".png");
        if (!image.save(QString::fromStdString(file.string()), "PNG")) return "cannot write " + file.string();
        return std::nullopt;
    } catch (const std::exception& exception) {
        return std::string(exception.what());
    }
}

}  // namespace zuva::gallery
