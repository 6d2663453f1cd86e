#pragma once
// The studio window's content: the deep-cyan ground, the header bar, the work row (sidebar and the workspace for
// the controller's mode, or the welcome screen while no document is open), the toast layer and the drop
// highlight. It owns no document state: it shows the controller's fields and calls its actions, following each
// change signal on its own so a toast or a loading change never touches the workspaces. Workspaces are made once
// and switched. The layout follows the controller's language, right to left for Arabic. GUI thread only.
#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "kit-ui/toolkit/ZuvaGroundBackground.h"

class QLabel;
class QStackedWidget;
class QVariantAnimation;

namespace zuva {

class SheetStudioHeaderBar;
class SheetStudioViewModel;
class ZuvaCreditsAccount;
class ZuvaToastBanner;

class MainSheetStudioView : public ZuvaGroundBackground {
    Q_OBJECT

public:
    static constexpr int toastBottomPadding = 16;
    // Between a workspace's content and a toast resting in the lane it gives up.
    static constexpr int toastLaneGap = 8;
    static constexpr int toastAnimationMs = 200;

    // The credits pill shows the shared credits account.
    explicit MainSheetStudioView(SheetStudioViewModel& viewModel, QWidget* parent = nullptr);
    // The credits pill shows `account`, which must outlive the view.
    MainSheetStudioView(SheetStudioViewModel& viewModel, ZuvaCreditsAccount& account, QWidget* parent = nullptr);
    ~MainSheetStudioView() override;

    SheetStudioViewModel& viewModel() const { return viewModel_; }
    ZuvaCreditsAccount& creditsAccount() const { return account_; }
    SheetStudioHeaderBar* header() const { return header_; }
    bool isDropTargeted() const { return dropTargeted_; }
    // Where the drop highlight's outline runs (the centre of its stroke), in the view's coordinates.
    QRectF dropOutline() const;
    static constexpr qreal dropOutlineWidth = 2.5;

    // The open sheets, or null.
    QDialog* settingsSheet() const { return settingsSheet_; }
    QDialog* exportSheet() const { return exportSheet_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainSheetStudioView(SheetStudioViewModel& viewModel, std::unique_ptr<ZuvaCreditsAccount> ownAccount,
                        ZuvaCreditsAccount* account, QWidget* parent);
    QWidget* buildWelcome();
    void relabel();
    void followDocument();
    void followMode();
    void followToast();
    void followSheets();
    void followLoading();
    void setDropTargeted(bool targeted);
    void placeOverlays();
    void placeToast();
    // The height of the bar shown along the bottom edge (the grid's footer, the welcome screen's), else 0.
    int bottomBarHeight() const;

    SheetStudioViewModel& viewModel_;
    // Made for the view when none was given; outlives every child (see the destructor).
    std::unique_ptr<ZuvaCreditsAccount> ownAccount_;
    ZuvaCreditsAccount& account_;
    bool dropTargeted_ = false;

    SheetStudioHeaderBar* header_ = nullptr;
    QStackedWidget* centre_ = nullptr;  // welcome screen or work row
    QWidget* workRow_ = nullptr;
    QStackedWidget* workspaces_ = nullptr;
    QWidget* welcome_ = nullptr;
    QWidget* welcomeBlock_ = nullptr;  // the welcome screen's centred block, which the loading card replaces
    QWidget* loadingOverlay_ = nullptr;
    QLabel* welcomeTitle_ = nullptr;
    QLabel* welcomeSubtitle_ = nullptr;

    // The toast layer: the banner in a holder that slides and fades, painting the banner's shadow.
    QWidget* toastLayer_ = nullptr;
    ZuvaToastBanner* toast_ = nullptr;
    QVariantAnimation* toastAnimation_ = nullptr;
    qreal toastProgress_ = 0;  // 0 gone … 1 in place
    QWidget* dropHighlight_ = nullptr;
    std::vector<QWidget*> bottomBars_;  // the bars along the bottom edge, which the overlays keep clear of

    QPointer<QDialog> settingsSheet_;
    QPointer<QDialog> exportSheet_;
};

}  // namespace zuva
