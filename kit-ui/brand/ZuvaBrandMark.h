#pragma once
// The small square logo of a window's header: one app's emblem, the running app's emblem, or the suite mark
// (three angular pieces in a silvery gradient with a diagonal sheen).
#include <QWidget>
#include <optional>

#include "kit-ui/toolkit/ZuvaAppIdentity.h"

namespace zuva {

class ZuvaAppEmblem;

struct ZuvaBrandMarkStyle {
    enum class Kind { app, currentApp, velquorSuite };
    Kind kind = Kind::velquorSuite;
    ZuvaAppIdentity identity{};  // kind app

    static ZuvaBrandMarkStyle app(ZuvaAppIdentity identity) { return {Kind::app, identity}; }
    static ZuvaBrandMarkStyle currentApp() { return {Kind::currentApp, {}}; }
    static ZuvaBrandMarkStyle velquorSuite() { return {Kind::velquorSuite, {}}; }
};

class ZuvaBrandMark : public QWidget {
    Q_OBJECT

public:
    ZuvaBrandMark(qreal size, ZuvaBrandMarkStyle style, QWidget* parent = nullptr);

    qreal markSize() const { return size_; }
    ZuvaBrandMarkStyle style() const { return style_; }
    // The app whose emblem shows, or nothing when the suite mark shows. For currentApp the running program's
    // identity is read again whenever the mark is shown.
    std::optional<ZuvaAppIdentity> shownApp() const { return shown_; }
    QSize sizeHint() const override;

    // The suite mark over `width` x `height` pixels from the painter's origin: each piece scaled by width / 64
    // and height / 64, filled with the base gradient and then the sheen.
    static void paintSuiteMark(QPainter& painter, qreal width, qreal height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    qreal size_;
    ZuvaBrandMarkStyle style_;
    std::optional<ZuvaAppIdentity> shown_;
    ZuvaAppEmblem* emblem_ = nullptr;
};

}  // namespace zuva
