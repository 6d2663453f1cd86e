#include "app/ui/shell/SheetStudioWindowController.h"

#include <sys/resource.h>

#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetModalDialog.h"
#include "app/ui/shell/MainSheetStudioView.h"
#include "app/ui/shell/SheetUnsavedEditsView.h"
#include "kit-ui/window/ZuvaUnifiedTitlebar.h"
#include "kit/platform/ZuvaParallel.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva {

namespace {

// How far below the GUI thread the engine's workers run. Qt's raster engine splits a large fill over its thread
// pool and the GUI thread waits for those helpers: at the same priority they queue for the CPU behind the
// workers, and a paint during long work freezes the window.
constexpr int workerNicenessBelowGUI = 10;
constexpr int leastNiceness = 19;

bool isWayland() {
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QRect availableArea(std::optional<QRect> saved) {
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
    const QScreen* primary = QGuiApplication::primaryScreen();
    return SheetStudioWindowController::screenAreaFor(
        saved, areas,
        primary != nullptr ? primary->availableGeometry()
                           : QRect(QPoint(0, 0), SheetStudioWindowController::contentSize));
}

}  // namespace

SheetStudioWindowController::SheetStudioWindowController(SheetStudioViewModel& viewModel, ZuvaUserDefaults* defaults,
                                                         QObject* parent)
    : QObject(parent), viewModel_(viewModel),
      defaults_(defaults != nullptr ? *defaults : ZuvaUserDefaults::standard()) {
    ZuvaParallel::setWorkerNiceness(std::min(getpriority(PRIO_PROCESS, 0) + workerNicenessBelowGUI, leastNiceness));
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(frameSaveDelayMs);
    connect(&saveTimer_, &QTimer::timeout, this, &SheetStudioWindowController::saveFrame);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SheetStudioWindowController::saveFrame);
    viewModel_.onUnsavedEditsQuestion = [this](std::function<void(SheetUnsavedEditsAnswer)> reply) {
        askAboutUnsavedEdits(std::move(reply));
    };
}

SheetStudioWindowController::~SheetStudioWindowController() {
    viewModel_.onUnsavedEditsQuestion = nullptr;
    delete window_.data();
}

QDialog* SheetStudioWindowController::askAboutUnsavedEdits(std::function<void(SheetUnsavedEditsAnswer)> reply) {
    // A link or a suite command may ask while the window is hidden: it comes up first.
    show();
    auto* question = new SheetUnsavedEditsView(viewModel_.shown().metadata.title, viewModel_.language());
    // Escape and the dialog's close button answer Cancel.
    QDialog* dialog = SheetModalDialog::present(*view_, "unsavedEditsQuestion", question,
                                                [reply] { reply(SheetUnsavedEditsAnswer::cancel); });
    connect(question, &SheetUnsavedEditsView::answered, dialog,
            [dialog, question, reply](SheetUnsavedEditsAnswer answer) {
                // Answered once: the dialog lingers until deleted, its buttons no longer answer.
                QObject::disconnect(question, &SheetUnsavedEditsView::answered, nullptr, nullptr);
                SheetModalDialog::dismiss(dialog);
                reply(answer);
            });
    // The window it blocks was just raised and activated; without a window manager nothing else would put the
    // question above it and give it the keyboard.
    dialog->raise();
    dialog->activateWindow();
    return dialog;
}

QRect SheetStudioWindowController::fittedFrame(std::optional<QRect> saved, const QRect& available) {
    if (!saved || saved->width() <= 0 || saved->height() <= 0) {
        QRect frame(QPoint(0, 0), contentSize.boundedTo(available.size()).expandedTo(minimumSize));
        frame.moveCenter(available.center());
        return frame;
    }
    QRect frame = *saved;
    frame.setSize(frame.size().expandedTo(minimumSize).boundedTo(available.size().expandedTo(minimumSize)));
    // Pull the frame into the visible area: right and bottom first, so the top-left corner wins.
    if (frame.right() > available.right()) frame.moveRight(available.right());
    if (frame.bottom() > available.bottom()) frame.moveBottom(available.bottom());
    if (frame.left() < available.left()) frame.moveLeft(available.left());
    if (frame.top() < available.top()) frame.moveTop(available.top());
    return frame;
}

QRect SheetStudioWindowController::screenAreaFor(std::optional<QRect> saved, const QList<QRect>& screens,
                                                 const QRect& primary) {
    if (!saved) return primary;
    QRect best = primary;
    qint64 bestOverlap = 0;
    for (const QRect& area : screens) {
        const QRect overlap = area.intersected(*saved);
        const qint64 size = static_cast<qint64>(overlap.width()) * overlap.height();
        if (!overlap.isEmpty() && size > bestOverlap) {
            best = area;
            bestOverlap = size;
        }
    }
    return best;
}

std::optional<QRect> SheetStudioWindowController::savedFrame() const {
    const auto stored = defaults_.dictionary(frameKey);
    if (!stored || !stored->is_object()) return std::nullopt;
    auto number = [&](const char* name) -> std::optional<int> {
        auto found = stored->find(name);
        if (found == stored->end() || !found->is_number()) return std::nullopt;
        return static_cast<int>(found->get<double>());
    };
    const auto x = number("x"), y = number("y"), width = number("width"), height = number("height");
    if (!x || !y || !width || !height) return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

void SheetStudioWindowController::build() {
    auto* window = new QMainWindow;
    window->setObjectName("studioWindow");
    window->setWindowTitle(QStringLiteral("ZuvaTable — by Velquorix"));
    window->setMinimumSize(minimumSize);
    view_ = new MainSheetStudioView(viewModel_, window);
    window->setCentralWidget(view_);
    zuvaConfigureUnifiedTitlebar(window, ZuvaUnifiedTitlebarMode::unifiedHeader);
    const std::optional<QRect> saved = savedFrame();
    const QRect frame = fittedFrame(saved, availableArea(saved));
    window->resize(frame.size());
    if (!isWayland()) window->move(frame.topLeft());
    window->installEventFilter(this);
    window_ = window;
    setSkipTaskbar(skipTaskbar_);
}

void SheetStudioWindowController::show(const QByteArray& activationToken) {
    if (!window_) build();
    if (!activationToken.isEmpty()) qputenv("XDG_ACTIVATION_TOKEN", activationToken);
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
    // A sheet or panel open over the window (the unsaved-edits question, the export sheet, a save panel made by a
    // view inside it) stays above it with the keyboard: without a window manager nothing else would put it back
    // over the window just raised. Parents come before their children, so the innermost ends on top.
    for (QDialog* sheet : window_->findChildren<QDialog*>()) {
        if (!sheet->isVisible() || !sheet->isWindow()) continue;
        sheet->raise();
        sheet->activateWindow();
    }
}

void SheetStudioWindowController::setSkipTaskbar(bool skip) {
    skipTaskbar_ = skip;
    if (!window_) return;
    if (window_->testAttribute(Qt::WA_X11NetWmWindowTypeUtility) == skip) return;
    const bool visible = window_->isVisible();
    window_->setWindowFlag(Qt::Tool, false);
    window_->setAttribute(Qt::WA_X11DoNotAcceptFocus, false);
    // Qt has no direct switch for _NET_WM_STATE_SKIP_TASKBAR; a utility-type window is kept off the task bar by
    // the common window managers.
    window_->setAttribute(Qt::WA_X11NetWmWindowTypeUtility, skip);
    if (visible) window_->show();
}

void SheetStudioWindowController::saveFrame() {
    if (!window_ || window_->isMinimized()) return;
    const QRect frame = window_->geometry();
    // The defaults report a failing write once; the window stays where the user put it.
    (void)frameWriter_.submit([&defaults = defaults_, frame] {
        (void)defaults.setDictionary(
            frameKey, {{"x", frame.x()}, {"y", frame.y()}, {"width", frame.width()}, {"height", frame.height()}});
    });
}

bool SheetStudioWindowController::eventFilter(QObject* watched, QEvent* event) {
    // The window's events reach the filter while it is destroyed too, when it is no longer a QMainWindow and
    // window_ must not be read as one: it is compared only once the watched object is a whole QMainWindow.
    if (qobject_cast<QMainWindow*>(watched) != nullptr && watched == window_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
                if (window_->isVisible()) saveTimer_.start();
                break;
            case QEvent::Close:
                saveFrame();
                event->ignore();
                if (hasTray && hasTray()) {
                    // Closing only hides: the document and every view stay as they are.
                    window_->hide();
                } else {
                    // Nothing would bring a hidden window back: closing quits, after the unsaved-edits question
                    // and once the exports being written are there.
                    (void)viewModel_.perform({SheetStudioCommandKind::quit}).then(this, [this] {
                        emit quitRequested();
                    });
                }
                return true;
            default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace zuva
