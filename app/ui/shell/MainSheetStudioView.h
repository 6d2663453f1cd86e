#pragma once
// The studio window's content: the deep-cyan ground, the header bar (brand, loading indicator, mode switcher,
// actions), the work row (sidebar and the workspace for the controller's mode, or the welcome screen while no
// document is open), the toast layer and the drop highlight. It owns no document state: it shows the
// controller's fields and calls its actions, following each change signal on its own so a toast or a loading
// change never touches the workspaces. Workspaces are made once and switched. GUI thread only.
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <array>

#include "core/studio/SheetWorkspaceMode.h"
#include "kit-ui/toolkit/ZuvaGroundBackground.h"

class QMimeData;
class QLabel;
class QProgressBar;
class QPropertyAnimation;
class QStackedWidget;
class QVBoxLayout;

namespace zuva {

class SheetStudioViewModel;
class ZuvaGlassButton;
class ZuvaPrimaryButton;
class ZuvaToastBanner;

class MainSheetStudioView : public ZuvaGroundBackground {
    Q_OBJECT

public:
    static constexpr int headerMinHeight = 52;
    static constexpr int toastBottomPadding = 16;
    static constexpr int toastAnimationMs = 200;
    static constexpr QSize exportSheetSize{530, 290};

    explicit MainSheetStudioView(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);

    SheetStudioViewModel& viewModel() const { return viewModel_; }
    bool isDropTargeted() const { return dropTargeted_; }

    // The open sheets, or null.
    QDialog* settingsSheet() const { return settingsSheet_; }
    QDialog* exportSheet() const { return exportSheet_; }

    // Whether a drag with this MIME data may drop here: at least one local file URL.
    static bool carriesLocalFile(const QMimeData* data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildModeSwitcher();
    QWidget* buildWelcome();
    void relabel();
    void followDocument();
    void followMode();
    void followLoading();
    void followToast();
    void followRecentFiles();
    void followSheets();
    void chooseMode(SheetWorkspaceMode mode);
    void setDropTargeted(bool targeted);
    void placeOverlays();

    SheetStudioViewModel& viewModel_;
    bool dropTargeted_ = false;

    QLabel* brandTitle_ = nullptr;
    QProgressBar* loading_ = nullptr;
    QWidget* modeSwitcher_ = nullptr;
    std::array<ZuvaGlassButton*, 4> modeButtons_{};
    ZuvaGlassButton* openButton_ = nullptr;
    ZuvaPrimaryButton* exportButton_ = nullptr;
    ZuvaGlassButton* newSheetButton_ = nullptr;
    ZuvaGlassButton* settingsButton_ = nullptr;

    QStackedWidget* centre_ = nullptr;  // welcome screen or work row
    QWidget* workRow_ = nullptr;
    QStackedWidget* workspaces_ = nullptr;
    QWidget* welcome_ = nullptr;
    QLabel* welcomeTitle_ = nullptr;
    QLabel* welcomeSubtitle_ = nullptr;
    QWidget* recentFiles_ = nullptr;

    ZuvaToastBanner* toast_ = nullptr;
    QPropertyAnimation* toastAnimation_ = nullptr;
    QWidget* dropHighlight_ = nullptr;

    QPointer<QDialog> settingsSheet_;
    QPointer<QDialog> exportSheet_;
};

}  // namespace zuva
