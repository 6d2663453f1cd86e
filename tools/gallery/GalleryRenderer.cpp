#include "GalleryRenderer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>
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

// Top-left corner of the open menu in the host: below the anchor, their leading edges aligned, moved sideways
// into the picture where it would run out of it, as a popup is moved to stay on its screen.
QPoint menuPosition(const QWidget& host, const QWidget* anchor, const QMenu& menu) {
    if (!anchor) return {0, 0};
    const QPoint below = anchor->mapTo(&host, QPoint(0, anchor->height() + 2));
    const int x = host.layoutDirection() == Qt::RightToLeft ? below.x() + anchor->width() - menu.width() : below.x();
    return {std::max(0, std::min(x, host.width() - menu.width())), below.y()};
}

// What the menu's owner does as it pops up, now that the anchor is laid out at its size; where it then shows.
QPoint openMenu(QWidget& host, QMenu& menu, const QWidget* anchor) {
    emit menu.aboutToShow();
    menu.setLayoutDirection(host.layoutDirection());
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    return menuPosition(host, anchor, menu);
}

}  // namespace

std::optional<std::string> withLaidOutScene(const GalleryState& state, const GalleryContext& context,
                                            const LaidOutSceneUse& use) {
    try {
        // Menus and other popups take the direction they draw their text in from the application.
        QGuiApplication::setLayoutDirection(state.wholeWindow ? Qt::LeftToRight
                                                              : zuvaLayoutDirection(context.language));
        auto host = makeHost(state.background);
        if (!state.wholeWindow) applyZuvaLanguage(*host, context.language);
        host->setAttribute(Qt::WA_DontShowOnScreen);
        GalleryScene scene = state.build(context);
        if (!scene.content) return "the builder gave no widget";
        std::unique_ptr<QMenu> menu(scene.openMenu && !scene.openMenu->parent() ? scene.openMenu : nullptr);
        auto* layout = new QVBoxLayout(host.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(scene.content);
        // The picture is the window, which keeps its size whatever its content asks for: what does not fit runs
        // out of its box or is squeezed, as in the studio's window at its minimum size.
        host->setFixedSize(state.size);
        host->show();
        QApplication::sendPostedEvents();
        // What those events changed (a text that grew, a part shown) is laid out before the picture, as the event
        // loop lays it out before it paints.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        layout->activate();
        auto outcome = use(*host, scene);
        host->hide();
        return outcome;
    } catch (const std::exception& exception) {
        return std::string(exception.what());
    }
}

std::optional<std::string> renderState(const GalleryState& state, const GalleryContext& context, int scale,
                                       const std::filesystem::path& outFolder) {
    return withLaidOutScene(
        state, context, [&](QWidget& host, const GalleryScene& scene) -> std::optional<std::string> {
            QImage image(state.size * scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                // Widgets painting through render() use this painter's direction for text without an alignment.
                painter.setLayoutDirection(host.layoutDirection());
                host.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
                if (scene.openMenu) scene.openMenu->render(&painter, openMenu(host, *scene.openMenu, scene.menuAnchor));
            }
            const auto file = outFolder / (state.name + ".png");
            if (!image.save(QString::fromStdString(file.string()), "PNG")) return "cannot write " + file.string();
            return std::nullopt;
        });
}

std::optional<std::string> fitCheckState(const GalleryState& state, const GalleryContext& context,
                                         std::vector<FitFault>& faults) {
    return withLaidOutScene(
        state, context, [&](QWidget& host, const GalleryScene& scene) -> std::optional<std::string> {
            const QPoint menuAt = scene.openMenu ? openMenu(host, *scene.openMenu, scene.menuAnchor) : QPoint();
            faults = findFitFaults(host, scene.openMenu, menuAt);
            return std::nullopt;
        });
}

}  // namespace zuva::gallery
