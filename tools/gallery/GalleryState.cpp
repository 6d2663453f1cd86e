#include "GalleryState.h"

#include <QGridLayout>
#include <QLabel>
#include <QWidget>
#include <algorithm>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/text/ZuvaText.h"

namespace zuva::gallery {
namespace {

std::vector<std::function<std::vector<GalleryState>()>>& makers() {
    static std::vector<std::function<std::vector<GalleryState>()>> list;
    return list;
}

}  // namespace

GalleryRegistrar::GalleryRegistrar(std::function<std::vector<GalleryState>()> make) {
    makers().push_back(std::move(make));
}

std::vector<GalleryState> allStates() {
    std::vector<GalleryState> states;
    for (const auto& make : makers())
        for (auto& state : make()) states.push_back(std::move(state));
    std::sort(states.begin(), states.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return states;
}

QWidget* centered(QWidget* child) {
    auto* holder = new QWidget;
    auto* layout = new QGridLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child, 0, 0, Qt::AlignCenter);
    return holder;
}

QWidget* padded(QWidget* child, int margin) {
    auto* holder = new QWidget;
    auto* layout = new QGridLayout(holder);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(child, 0, 0);
    return holder;
}

QString text(const GalleryContext& context, std::string_view en, std::string_view tr) {
    return toQString(zuvaText(en, tr, {}, context.language));
}

QLabel* label(const QString& content, ZuvaTextStyle style, QColor color) {
    auto* result = new QLabel(content);
    result->setFont(ZuvaKitLook::font(style));
    QPalette palette = result->palette();
    palette.setColor(QPalette::WindowText, color);
    result->setPalette(palette);
    return result;
}

}  // namespace zuva::gallery
