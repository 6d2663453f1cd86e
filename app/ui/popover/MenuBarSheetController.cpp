/*
 * Turns the view model's document into a tray icon and gives that icon a popover and a context
 * menu. Document and language signals arrive queued and lead to renderStatusItem(), which takes a
 * MenuBarStatusModel and has drawIcon() paint it; clicks come in through handleStatusClick(). The
 * popover shell and the menu live as long as the controller, while the popover's content lasts
 * from one showing to the next hide. tornDown_ is the shared gate: once tearDown() sets it,
 * clicks, openings and a late tray host are ignored.
 */
#include "app/ui/popover/MenuBarSheetController.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "app/ui/popover/MenuBarSheetPopoverView.h"
#include "app/ui/popover/MenuBarTrayHostWatch.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"

namespace zuva {

namespace {

// A menu text as Qt shows it ("&" doubled so it is not a mnemonic). In a right-to-left menu a left-to-right
// title (English, where a language has no text of its own) keeps its trailing ellipsis at its end.
QString menuText(const std::string& title, Qt::LayoutDirection layout) {
    QString text = toQString(title).replace(QLatin1Char('&'), QLatin1String("&&"));
    // The menu lays its rows out right to left whatever marks lead them: an embedding keeps the text whole.
    if (layout == Qt::RightToLeft && !text.isRightToLeft()) text = QChar(0x202A) + text + QChar(0x202C);
    return text;
}

// An empty title means there is no count, so the symbol gets the whole square. Otherwise size 32
// gives the symbol the top 19.84 pixels and the badge the band from 16.64 down, painted second so
// that it covers the overlap.
QPixmap drawIconPixmap(const MenuBarStatusModel& status, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor symbolColor = SheetVisualStyle::accent();
    if (status.title.empty()) {
        ZuvaSymbols::paint(painter, status.symbolName, QRectF(0, 0, size, size), symbolColor);
        return pixmap;
    }
    // The symbol in the upper part, the count as a badge across the lower part, readable at tray sizes. Below
    // 24 pixels the badge alone fills the icon: the digits would be too small to read beside the symbol.
    const bool badgeOnly = size < 24;
    if (!badgeOnly)
        ZuvaSymbols::paint(painter, status.symbolName, QRectF(size * 0.12, 0, size * 0.76, size * 0.62), symbolColor);
    const QString badge = QString::fromUtf8(status.title.data(), static_cast<int>(status.title.size())).trimmed();
    QFont font = painter.font();
    font.setBold(true);
    // The starting size is in whole pixels: 22 gives 15 (0.72 of the icon), 32 gives 13 (0.42).
    // The loop below allows a text 18.8 pixels wide at size 22 and 28.8 at size 32, and stops at 6
    // even if the text is still wider.
    font.setPixelSize(std::max(6, static_cast<int>(size * (badgeOnly ? 0.72 : 0.42))));
    const QRectF badgeRect =
        badgeOnly ? QRectF(0.5, size * 0.14, size - 1, size * 0.72) : QRectF(0, size * 0.52, size, size * 0.48);
    // Shrink the text until it fits the badge.
    while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(badge) > badgeRect.width() - size * 0.1)
        font.setPixelSize(font.pixelSize() - 1);
    QPainterPath path;
    path.addRoundedRect(badgeRect, badgeRect.height() / 2, badgeRect.height() / 2);
    painter.fillPath(path, QColor(11, 37, 48));
    painter.setPen(QPen(symbolColor, std::max(1.0, size / 24.0)));
    painter.drawPath(path);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(badgeRect, Qt::AlignCenter, badge);
    return pixmap;
}

}  // namespace

// The menu's four actions must exist before retitleMenu() writes to them. renderStatusItem() then
// fills status_ and drawnRevision_ even without a tray, and installTrayIcon() calls it again once
// there is an icon to paint.
MenuBarSheetController::MenuBarSheetController(SheetStudioViewModel& viewModel, std::function<void()> onOpenStudio,
                                               QObject* parent)
    : QObject(parent), viewModel_(viewModel), onOpenStudio_(std::move(onOpenStudio)) {
    auto* popover = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popover->setObjectName("trayPopover");
    popover->setFixedSize(popoverSize);
    // The click that closes the popover is not replayed on the tray icon, so a second click only closes it.
    popover->setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(0, 0, 0, 0);
    popover->installEventFilter(this);
    popover_ = popover;

    menu_ = new QMenu(popover);
    menu_->setObjectName("trayMenu");
    SheetVisualStyle::applyGlassMenuLook(*menu_);
    QPointer<MenuBarSheetController> self(this);
    const auto studio = [self] {
        if (self && self->onOpenStudio_) self->onOpenStudio_();
    };
    openAction_ = menu_->addAction(QString(), this, [this, studio] {
        studio();
        viewModel_.perform({SheetStudioCommandKind::openFilePanel});
    });
    openAction_->setObjectName("trayMenuOpen");
    newAction_ = menu_->addAction(QString(), this, [this, studio] {
        studio();
        viewModel_.perform({SheetStudioCommandKind::newBlankSheet});
    });
    newAction_->setObjectName("trayMenuNew");
    menu_->addSeparator();
    studioAction_ = menu_->addAction(QString(), this, studio);
    studioAction_->setObjectName("trayMenuStudio");
    quitAction_ = menu_->addAction(QString(), this, [this] {
        emit quitChosen();
        QCoreApplication::quit();
    });
    quitAction_->setObjectName("trayMenuQuit");
    quitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(menu_, &QMenu::aboutToShow, this, &MenuBarSheetController::retitleMenu);
    retitleMenu();

    bindViewModel();
    renderStatusItem();
    if (!installTrayIcon()) {
        // The panel may start after the studio (at login it often does): the item appears with its host.
        hostWatch_ = new MenuBarTrayHostWatch(this);
        // A failed install leaves the watch in place for its next signal. After a success it goes
        // through deleteLater(), because this code runs inside the watch's own signal and must not
        // destroy the sender there.
        connect(hostWatch_, &MenuBarTrayHostWatch::hostAppeared, this, [this] {
            if (tornDown_ || !installTrayIcon()) return;
            viewModel_.logger().info("A tray appeared: the tray item is shown", "lifecycle");
            hostWatch_->deleteLater();
            hostWatch_ = nullptr;
        });
    }
}

// The popover has no parent, so it is deleted here, and the menu goes with it as its child.
// tearDown() comes first so that hiding and its clean-up run while the members are still alive.
MenuBarSheetController::~MenuBarSheetController() {
    tearDown();
    delete popover_.data();
}

bool MenuBarSheetController::trayAvailable() {
    // Qt is asked only once a tray is there: asked earlier, it would never use a status-notifier host.
    return MenuBarTrayHostWatch::trayPresent() && QSystemTrayIcon::isSystemTrayAvailable();
}

bool MenuBarSheetController::installTrayIcon() {
    if (trayIcon_) return true;
    if (!trayAvailable()) return false;
    trayIcon_ = std::make_unique<QSystemTrayIcon>();
    trayIcon_->setObjectName("trayIcon");
    connect(trayIcon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // The signal carries a reason but no keys. The platform is asked for them at this moment,
        // since the click landed on the desktop's panel and Qt's own last-seen key state could be
        // stale.
        handleStatusClick(reason, QGuiApplication::queryKeyboardModifiers());
    });
    renderStatusItem();
    trayIcon_->show();
    return true;
}

void MenuBarSheetController::bindViewModel() {
    // Queued, so a redraw runs after the change is complete and once per change.
    subscriptions_.push_back(connect(
        &viewModel_, &SheetStudioViewModel::documentChanged, this,
        [this] {
            // When several changes queue up, the first delivery already draws the newest state.
            // With revisions 7, 8 and 9 waiting, the first call draws 9 and the other two find it
            // drawn and do nothing.
            if (viewModel_.shown().revision != drawnRevision_) renderStatusItem();
        },
        Qt::QueuedConnection));
    subscriptions_.push_back(connect(
        &viewModel_, &SheetStudioViewModel::languageChanged, this,
        [this] {
            retitleMenu();
            renderStatusItem();
        },
        Qt::QueuedConnection));
}

// Revision and status are recorded before the icon is looked for, so status() is current without a
// tray too.
void MenuBarSheetController::renderStatusItem() {
    drawnRevision_ = viewModel_.shown().revision;
    status_ = MenuBarStatusModel::of(viewModel_);
    if (!trayIcon_) return;
    trayIcon_->setIcon(drawIcon(status_));
    trayIcon_->setToolTip(toQString(status_.tooltip));
}

QIcon MenuBarSheetController::drawIcon(const MenuBarStatusModel& status) {
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) icon.addPixmap(drawIconPixmap(status, size));
    return icon;
}

// Relies on the order of menuTitles(): open, new, studio, quit. Texts and menu direction change
// together because menuText() wraps left-to-right titles to suit that same direction.
void MenuBarSheetController::retitleMenu() {
    const auto titles = MenuBarStatusModel::menuTitles(viewModel_.language());
    const Qt::LayoutDirection layout = zuvaLayoutDirection(viewModel_.language());
    openAction_->setText(menuText(titles[0], layout));
    newAction_->setText(menuText(titles[1], layout));
    studioAction_->setText(menuText(titles[2], layout));
    quitAction_->setText(menuText(titles[3], layout));
    menu_->setLayoutDirection(layout);
}

QPoint MenuBarSheetController::popoverPosition(const QRect& icon, const QPoint& pointer, const QRect& screen) {
    const QSize size = popoverSize;
    QPoint position;
    if (icon.isValid() && !icon.isEmpty()) {
        // QRect::bottom() is the last row inside the icon, hence the + 1. A 24-pixel icon at
        // (1000, 0) has its centre at x 1011 and its bottom at 23, so the popover goes to (841,
        // 28). With the icon's top at 1056 on a screen 1080 high, y would be 1084 and the popover
        // would end at 1268, so it moves to 1056 - 4 - 184 = 868.
        position = QPoint(icon.center().x() - size.width() / 2, icon.bottom() + 1 + popoverGap);
        // A panel at the bottom of the screen: open above the icon.
        if (position.y() + size.height() > screen.bottom() + 1) position.setY(icon.top() - popoverGap - size.height());
    } else {
        position = QPoint(pointer.x() - size.width() / 2, pointer.y() + popoverGap);
        if (position.y() + size.height() > screen.bottom() + 1) position.setY(pointer.y() - popoverGap - size.height());
    }
    // On a screen spanning 0 to 1919, an x of 1730 is pulled back to 1580. The inner std::max
    // keeps the bounds in order on a screen smaller than the popover, where std::clamp would be
    // undefined; the left and top edges then win.
    position.setX(std::clamp(position.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
    position.setY(std::clamp(position.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    return position;
}

void MenuBarSheetController::showPopover() {
    if (tornDown_ || !popover_ || popover_->isVisible()) return;
    if (!popoverContent_) {
        QPointer<MenuBarSheetController> self(this);
        // Closing schedules this view's deletion while its own callback is still running. The
        // deletion waits for the event loop, so the callback can go on to open the studio.
        auto* content = new MenuBarSheetPopoverView(
            viewModel_,
            [self] {
                if (!self) return;
                self->closePopover();
                if (self->onOpenStudio_) self->onOpenStudio_();
            },
            popover_);
        popover_->layout()->addWidget(content);
        popoverContent_ = content;
    }
    const QRect icon = trayIcon_ ? trayIcon_->geometry() : QRect();
    const QPoint pointer = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(icon.isValid() ? icon.center() : pointer);
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), popoverSize);
    popover_->move(popoverPosition(icon, pointer, area));
    popover_->show();
    popover_->raise();
    popover_->activateWindow();
}

void MenuBarSheetController::closePopover() {
    if (popover_ && popover_->isVisible()) popover_->hide();
}

bool MenuBarSheetController::isPopoverShown() const {
    return popover_ && popover_->isVisible();
}

void MenuBarSheetController::popoverDidClose() {
    // The next opening builds a fresh view. Later, since a button of the view may be what closed it.
    if (popoverContent_) popoverContent_->deleteLater();
    popoverContent_ = nullptr;
}

// Qt hides a popup by itself on a click outside it, without closePopover(). Watching for Hide
// brings both ways of closing to popoverDidClose(), and the event is still passed on.
bool MenuBarSheetController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == popover_ && event->type() == QEvent::Hide) popoverDidClose();
    return QObject::eventFilter(watched, event);
}

// The titles are refreshed here because a queued language change may not have been delivered yet.
void MenuBarSheetController::showContextMenu() {
    retitleMenu();
    menu_->popup(QCursor::pos());
}

void MenuBarSheetController::handleStatusClick(QSystemTrayIcon::ActivationReason reason,
                                               Qt::KeyboardModifiers modifiers) {
    if (tornDown_) return;
    switch (reason) {
        case QSystemTrayIcon::Context:
            closePopover();
            showContextMenu();
            return;
        case QSystemTrayIcon::Trigger:
        case QSystemTrayIcon::DoubleClick:
            if (modifiers & Qt::ControlModifier) {
                closePopover();
                showContextMenu();
            } else if (isPopoverShown()) {
                closePopover();
            } else {
                showPopover();
            }
            return;
        default: return;
    }
}

void MenuBarSheetController::tearDown() {
    if (tornDown_) return;
    tornDown_ = true;
    closePopover();
    if (menu_) menu_->hide();
    // Disconnecting stops new signals, but a queued call already posted can still arrive.
    // renderStatusItem() then finds no icon and only updates status_.
    for (const auto& subscription : subscriptions_) disconnect(subscription);
    subscriptions_.clear();
    delete hostWatch_;
    hostWatch_ = nullptr;
    if (trayIcon_) {
        trayIcon_->hide();
        trayIcon_.reset();
    }
}

}  // namespace zuva
