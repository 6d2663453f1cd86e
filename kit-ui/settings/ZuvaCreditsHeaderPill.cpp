/*
 * Draws a capsule button that mirrors the credits account and opens the wallet below it. render()
 * turns the account's state and the language into texts, colours and visibility; it runs at
 * construction, on the account's changed signal, on a language change and on a new override.
 * Showing the pill asks the account for fresher data, and what arrives comes back through changed.
 * The wallet popup is built on first use, then hidden and shown again. It has no QObject parent,
 * so the pill watches it through an event filter and deletes it itself.
 */
#include "kit-ui/settings/ZuvaCreditsHeaderPill.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaCreditsUIFormatter.h"
#include "kit-ui/settings/ZuvaCreditsWalletPopover.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/settings/ZuvaLanguageAwareUIState.h"
#include "kit-ui/toolkit/ZuvaGlassShapes.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit/account/ZuvaCreditsAccountManager.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

constexpr int horizontalInset = 9;
constexpr int popupGap = 4;

}  // namespace

ZuvaCreditsHeaderPill::ZuvaCreditsHeaderPill(ZuvaCreditsAccount& account, QColor accentColor,
                                             std::optional<ZuvaLanguage> languageOverride, QWidget* parent)
    : QAbstractButton(parent), account_(account), accentColor_(accentColor), languageOverride_(languageOverride),
      languageState_(new ZuvaLanguageAwareUIState(this)) {
    setObjectName(QStringLiteral("creditsPill"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* layout = new QHBoxLayout(this);
    // 4.5 points above and below: whole pixels, the half to the bottom.
    layout->setContentsMargins(horizontalInset, 4, horizontalInset, 5);
    layout->setSpacing(5);
    dot_ = new ZuvaDot(7, T::textMuted, this);
    dot_->setObjectName(QStringLiteral("creditsPillDot"));
    label_ = zuvaPlainLabel({}, 11.5, QFont::DemiBold, T::textPrimary, this);
    label_->setObjectName(QStringLiteral("creditsPillLabel"));
    warning_ = new ZuvaSymbolView("exclamationmark.triangle.fill", T::warning, 10, this);
    warning_->setObjectName(QStringLiteral("creditsPillWarning"));
    layout->addWidget(dot_, 0, Qt::AlignVCenter);
    layout->addWidget(label_, 0, Qt::AlignVCenter);
    layout->addWidget(warning_, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, &ZuvaCreditsHeaderPill::togglePopover);
    connect(&account_, &ZuvaCreditsAccount::changed, this, &ZuvaCreditsHeaderPill::render);
    connect(languageState_, &ZuvaLanguageAwareUIState::languageRevisionChanged, this, &ZuvaCreditsHeaderPill::render);
    render();
}

ZuvaCreditsHeaderPill::~ZuvaCreditsHeaderPill() {
    // Parent ownership does not cover the popup, so it is deleted here, and the wallet goes with
    // it as its child. popup_ is null if the popup was never built or is already gone, and
    // deleting null does nothing.
    delete popup_;
}

// Without an override the current language is read afresh at each call, so there is no stored copy
// to go stale.
ZuvaLanguage ZuvaCreditsHeaderPill::language() const {
    return languageOverride_.value_or(ZuvaLanguages::current());
}

void ZuvaCreditsHeaderPill::setLanguageOverride(std::optional<ZuvaLanguage> language) {
    if (language == languageOverride_) return;
    languageOverride_ = language;
    render();
}

QColor ZuvaCreditsHeaderPill::borderColor() const {
    return border_;
}

ZuvaCreditsWalletPopover* ZuvaCreditsHeaderPill::popover() const {
    // popover_ is a plain pointer that would dangle once the popup is destroyed, so the QPointer
    // popup_ decides whether it may be used. A hidden popup still counts as existing.
    return popup_ ? popover_ : nullptr;
}

// Needs both the sign-in and a profile: 42.5 credits give "42.5 cr" in English, while an account
// signed in without a profile still reads "Credits".
QString ZuvaCreditsHeaderPill::labelText(const ZuvaCreditsAccountState& state, ZuvaLanguage language) {
    if (state.isSignedIn && state.profile)
        return toQString(ZuvaCreditsUIFormatter::balanceText(*state.profile, language));
    return zuvaCreditsText("Credits", "Kredi", language);
}

// For 42.5 credits, no e-mail and one budget warning the English text is the balance "42.5 cr", a
// middle dot, the portal host, a dash and the warning's message. Further warnings are left out.
QString ZuvaCreditsHeaderPill::tooltipText(const ZuvaCreditsAccountState& state, ZuvaLanguage language) {
    const std::string host(ZuvaCreditsAccountManager::portalHostName);
    if (!state.profile || !state.isSignedIn)
        return zuvaCreditsText("Connect your " + host + " shared credits wallet",
                               host + " ortak kredi cüzdanınızı bağlayın", language);
    // The e-mail whenever the profile carries one, even an empty one.
    std::string text = ZuvaCreditsUIFormatter::balanceText(*state.profile, language) + " \u00B7 " +
                       state.profile->email.value_or(host);
    if (!state.budgetWarnings.empty()) text += " \u2014 " + state.budgetWarnings.front().message;
    return toQString(text);
}

// One sign is enough: a low balance, a budget warning, or warning or critical health. A signed-out
// account shows no triangle, whatever else its state carries.
bool ZuvaCreditsHeaderPill::showsWarning(const ZuvaCreditsAccountState& state) {
    if (!state.isSignedIn) return false;
    return (state.profile && state.profile->lowBalance) || !state.budgetWarnings.empty() ||
           state.healthStatus == ZuvaCreditsHealthStatus::warning ||
           state.healthStatus == ZuvaCreditsHealthStatus::critical;
}

QColor ZuvaCreditsHeaderPill::borderColor(ZuvaCreditsHealthStatus status) {
    switch (status) {
        case ZuvaCreditsHealthStatus::warning: return zuvaWithOpacity(T::warning, 0.55);
        case ZuvaCreditsHealthStatus::critical: return zuvaWithOpacity(T::danger, 0.65);
        default: break;
    }
    return T::borderSubtle;
}

void ZuvaCreditsHeaderPill::render() {
    const ZuvaCreditsAccountState state = account_.state();
    const ZuvaLanguage lang = language();
    dot_->setColor(ZuvaCreditsWalletPopover::healthColor(state.healthStatus));
    label_->setText(labelText(state, lang));
    warning_->setVisible(showsWarning(state));
    // Only critical health gives the danger colour; a low balance or a budget warning alone leaves
    // the triangle in the warning colour.
    warning_->setSymbol("exclamationmark.triangle.fill",
                        state.healthStatus == ZuvaCreditsHealthStatus::critical ? T::danger : T::warning);
    border_ = borderColor(state.healthStatus);
    setToolTip(tooltipText(state, lang));
    // The text sits in a child label, so the button has none of its own to offer assistive tools.
    setAccessibleName(label_->text());
    // A wallet already built follows the pill's language even while it is hidden.
    if (popover()) popover_->setLanguageOverride(lang);
    // The width is fixed to sizeHint(), which changes with the label and the triangle, so the
    // parent layout has to ask again. update() repaints the border, which no child widget draws.
    updateGeometry();
    update();
}

// The layout's hint leaves out hidden children, so the triangle takes room only while it shows.
QSize ZuvaCreditsHeaderPill::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize();
}

void ZuvaCreditsHeaderPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painter.fillPath(ZuvaGlassShapes::capsule(bounds), T::surface2);
    // The border sits inside the edge.
    painter.setPen(QPen(border_, 1));
    // A pen 1 wide reaches 0.5 to each side of its path: on a pill 100 wide the path runs from 0.5
    // to 99.5 and the stroke covers 0 to 100, so nothing is clipped.
    painter.drawPath(ZuvaGlassShapes::capsule(bounds.adjusted(0.5, 0.5, -0.5, -0.5)));
}

void ZuvaCreditsHeaderPill::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    account_.refreshIfStale(ZuvaCreditsWalletPopover::staleSeconds);
}

void ZuvaCreditsHeaderPill::togglePopover() {
    if (popup_ && popup_->isVisible()) {
        popup_->hide();
        return;
    }
    openPopover();
}

void ZuvaCreditsHeaderPill::openPopover() {
    if (!popup_) {
        auto* popup = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
        popup->setObjectName(QStringLiteral("walletPopup"));
        // Only the wallet's rounded panel is drawn: clear around it where the window system composites, and cut
        // to its shape (see eventFilter) where it does not.
        popup->setAttribute(Qt::WA_TranslucentBackground);
        // The click that closes the popup on the pill must not open it again.
        popup->setAttribute(Qt::WA_NoMouseReplay);
        auto* layout = new QVBoxLayout(popup);
        layout->setContentsMargins(0, 0, 0, 0);
        // Ties the popup to the wallet's size hint: a wallet that grows or shrinks resizes the
        // window, and that Resize event renews the mask.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        popover_ = new ZuvaCreditsWalletPopover(account_, accentColor_, language(), popup);
        layout->addWidget(popover_);
        popup->installEventFilter(this);
        // eventFilter() compares against popup_, so it is set before the sizing below.
        popup_ = popup;
    }
    // A window without a parent inherits no direction from the pill, so it is copied at each
    // opening.
    popup_->setLayoutDirection(layoutDirection());
    popover_->setLanguageOverride(language());
    // Has to come before the placing, which uses the popup's width.
    popup_->adjustSize();
    // Under the pill, its leading edge on the pill's, kept on the pill's screen.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // Left to right the offset is 0. Right to left, a pill 90 wide and a popup 320 wide give 90 -
    // 320 = -230, which lines up their right edges.
    QPoint origin = mapToGlobal(QPoint(rightToLeft ? width() - popup_->width() : 0, height() + popupGap));
    if (const QScreen* where = screen()) {
        const QRect available = where->availableGeometry();
        // On a screen from 0 to 1919 a popup 320 wide starts at 1599 at most. The inner max keeps
        // the upper bound from falling below the lower one, which std::clamp forbids, when the
        // popup is wider than the screen.
        origin.setX(
            std::clamp(origin.x(), available.left(), std::max(available.left(), available.right() - popup_->width())));
    }
    popup_->move(origin);
    popoverPresented_ = true;
    popup_->show();
}

bool ZuvaCreditsHeaderPill::eventFilter(QObject* watched, QEvent* event) {
    // Covers a close by the toggle as well as one by a click elsewhere, which does not pass
    // through togglePopover().
    if (watched == popup_ && event->type() == QEvent::Hide) popoverPresented_ = false;
    if (watched == popup_ && event->type() == QEvent::Resize) {
        const QPainterPath shape =
            ZuvaGlassShapes::roundedRect(QRectF(popup_->rect()), ZuvaCreditsWalletPopover::cornerRadius);
        popup_->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    return QAbstractButton::eventFilter(watched, event);
}

}  // namespace zuva
