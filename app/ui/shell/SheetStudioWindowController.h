#pragma once
// The studio window: one QMainWindow made on the first show() and kept for the life of the process. With a tray,
// closing it only hides it, with its document and view state; without one (nothing would be left to bring it
// back) closing it quits the studio, once unsaved edits are exported or given up. Its frame is saved when moved or
// resized (debounced) and at quit, off the GUI thread (the settings file is shared with other processes, which lock
// it while they write), and restored, fitted to a screen and the minimum size, when it is made. GUI thread only.
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <functional>
#include <optional>
#include <string_view>

#include "app/controller/SheetLatestWriter.h"

class QDialog;
class QScreen;

namespace zuva {

class MainSheetStudioView;
class SheetStudioViewModel;
enum class SheetUnsavedEditsAnswer;
class ZuvaUserDefaults;

class SheetStudioWindowController : public QObject {
    Q_OBJECT

public:
    static constexpr std::string_view frameKey = "com.velquorix.zuvatable.studioWindow";
    static constexpr QSize contentSize{1380, 860};
    static constexpr QSize minimumSize{1060, 660};
    static constexpr int frameSaveDelayMs = 400;

    // `defaults` none: ZuvaUserDefaults::standard().
    explicit SheetStudioWindowController(SheetStudioViewModel& viewModel, ZuvaUserDefaults* defaults = nullptr,
                                         QObject* parent = nullptr);
    ~SheetStudioWindowController() override;

    // Makes the window on the first call; then restores it from minimised, shows, raises and activates it, and
    // raises and activates again a sheet open over it.
    // `activationToken` is the desktop's token for the activation, when the launcher passed one.
    void show(const QByteArray& activationToken = {});
    // The window, or null before the first show().
    QMainWindow* window() const { return window_; }
    MainSheetStudioView* view() const { return view_; }

    // Whether the studio lives on in the tray, asked at each close; set by the app delegate. Absent: no tray.
    std::function<bool()> hasTray;

    // Keeps the window off the task bar (the studio lives in the tray) or puts it back.
    void setSkipTaskbar(bool skip);
    // Writes the current frame, off the GUI thread; the controller waits for the newest write as it goes.
    void saveFrame();
    // Shows the window and, over it, the question before unsaved edits are lost; `reply` gets the answer once
    // (Escape: Cancel). The controller's onUnsavedEditsQuestion. Returns the question's dialog, which goes
    // when answered.
    QDialog* askAboutUnsavedEdits(std::function<void(SheetUnsavedEditsAnswer)> reply);

    // The frame to open at: `saved` fitted into `available` and grown to the minimum, or the default size
    // centred on `available` when nothing is saved.
    static QRect fittedFrame(std::optional<QRect> saved, const QRect& available);
    // The visible area to fit `saved` into: that of the screen it overlaps most, else `primary`.
    static QRect screenAreaFor(std::optional<QRect> saved, const QList<QRect>& screens, const QRect& primary);

signals:
    // The window was closed without a tray, and no unsaved edits stood in the way: the studio should quit.
    void quitRequested();

private:
    void build();
    std::optional<QRect> savedFrame() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    SheetStudioViewModel& viewModel_;
    ZuvaUserDefaults& defaults_;
    QPointer<QMainWindow> window_;
    MainSheetStudioView* view_ = nullptr;
    QTimer saveTimer_;
    bool skipTaskbar_ = false;
    // Writes the frame: the first member to go, once the newest frame is written.
    SheetLatestWriter frameWriter_;
};

}  // namespace zuva
