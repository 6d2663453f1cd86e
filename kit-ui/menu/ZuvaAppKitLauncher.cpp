/*
 * Starts the Qt event loop around a delegate and a menu controller held in one process-wide
 * record. run fills that record before the loop starts, and reopen and the two accessors read it
 * afterwards. The menu bar is created without a window, so an event filter waits for a suitable
 * one to be shown and hands the bar over.
 */
#include "kit-ui/menu/ZuvaAppKitLauncher.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <string>

#include "kit-ui/menu/ZuvaAppWindows.h"
#include "kit-ui/qt/ZuvaQtMainQueue.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/platform/ZuvaBundle.h"

namespace zuva {
namespace {

// Kept for the life of the process: never destroyed, so nothing of Qt is torn down after the application.
struct Kept {
    std::shared_ptr<ZuvaApplicationDelegate> delegate;
    std::unique_ptr<ZuvaAppMenuController> controller;
};

Kept& kept() {
    static Kept* instance = new Kept;
    return *instance;
}

// Places the menu bar in the first ordinary main window that is shown and can hold one, then stops watching.
class MenuBarPlacer : public QObject {
public:
    MenuBarPlacer(QMenuBar* menuBar, QObject* parent) : QObject(parent), menuBar_(menuBar) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* window = static_cast<QWidget*>(watched);
        // A null pointer means the bar is gone, and a parent means it has already been placed;
        // both end the watch.
        if (!menuBar_ || menuBar_->parent()) return stop();
        if (!window->isWindow() || !ZuvaAppWindows::canBecomeMain(*window)) return false;
        if (auto* main = qobject_cast<QMainWindow*>(window)) {
            main->setMenuBar(menuBar_);
            return stop();
        }
        if (QLayout* layout = window->layout()) {
            layout->setMenuBar(menuBar_);
            // Changing a widget's parent hides it, so the bar has to be shown again.
            menuBar_->show();
            return stop();
        }
        return false;
    }

private:
    bool stop() {
        qApp->removeEventFilter(this);
        return false;
    }

    QPointer<QMenuBar> menuBar_;
};

QApplication& ensureApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    // QApplication refers to argc and argv for as long as it lives, so they and the string behind
    // them are static.
    static int argc = 1;
    static std::string program = ZuvaBundle::executablePath().filename().string();
    static char* argv[] = {program.data(), nullptr};
    auto* application = new QApplication(argc, argv);
    ZuvaKitLook::apply(*application);
    ZuvaQtMainQueue::install();
    return *application;
}

}  // namespace

int ZuvaAppKitLauncher::run(std::shared_ptr<ZuvaApplicationDelegate> delegate, ZuvaAppMenuConfiguration menu) {
    QApplication& application = ensureApplication();
    Kept& state = kept();
    state.delegate = std::move(delegate);
    state.controller = std::make_unique<ZuvaAppMenuController>(std::move(menu));
    // Owned by the controller, so replacing the controller also removes its placer.
    new MenuBarPlacer(state.controller->mainMenu(), state.controller.get());
    // The lambda holds its own shared pointer, so the delegate survives until this step even if a
    // later run replaces it.
    QTimer::singleShot(0, &application, [target = state.delegate] {
        if (target) target->applicationDidFinishLaunching();
    });
    return QApplication::exec();
}

bool ZuvaAppKitLauncher::reopen() {
    // The local copy keeps the delegate alive throughout its own reopen call.
    const auto target = kept().delegate;
    if (!target) return false;
    return target->applicationShouldHandleReopen(!ZuvaAppWindows::visibleMainWindows().empty());
}

ZuvaApplicationDelegate* ZuvaAppKitLauncher::delegate() {
    return kept().delegate.get();
}

ZuvaAppMenuController* ZuvaAppKitLauncher::menuController() {
    return kept().controller.get();
}

}  // namespace zuva
