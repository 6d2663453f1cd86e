#pragma once
// The studio window: one QMainWindow made on the first show() and kept for the life of the process. Closing it
// only hides it, with its document and view state. Its frame is saved when moved or resized (debounced) and at
// quit, and restored, fitted to a screen and the minimum size, when it is made. GUI thread only.
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <optional>
#include <string_view>

class QScreen;

namespace zuva {

class MainSheetStudioView;
class SheetStudioViewModel;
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

    // Makes the window on the first call; then restores it from minimised, shows, raises and activates it.
    // `activationToken` is the desktop's token for the activation, when the launcher passed one.
    void show(const QByteArray& activationToken = {});
    // The window, or null before the first show().
    QMainWindow* window() const { return window_; }
    MainSheetStudioView* view() const { return view_; }

    // Keeps the window off the task bar (the studio lives in the tray) or puts it back.
    void setSkipTaskbar(bool skip);
    // Writes the current frame now.
    void saveFrame();

    // The frame to open at: `saved` fitted into `available` and grown to the minimum, or the default size
    // centred on `available` when nothing is saved.
    static QRect fittedFrame(std::optional<QRect> saved, const QRect& available);
    // The visible area to fit `saved` into: that of the screen it overlaps most, else `primary`.
    static QRect screenAreaFor(std::optional<QRect> saved, const QList<QRect>& screens, const QRect& primary);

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
};

}  // namespace zuva
