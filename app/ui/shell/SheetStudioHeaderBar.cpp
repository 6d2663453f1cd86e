#include "app/ui/shell/SheetStudioHeaderBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <utility>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetSpinner.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "app/ui/shell/SheetModeSwitcher.h"
#include "kit-ui/brand/ZuvaBrandMark.h"
#include "kit-ui/feedback/ZuvaVersionBadgeButton.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/settings/ZuvaCreditsHeaderPill.h"
#include "kit-ui/settings/ZuvaCreditsWidgets.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit-ui/window/ZuvaUnifiedHeaderBar.h"
#include "kit/platform/ZuvaBundle.h"
#include "kit/release/ZuvaAppVersion.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

constexpr double gearSymbolSize = 12.5;
constexpr int partSpacing = 10;
constexpr int actionSpacing = 6;

// A header action's label: its symbol and title side by side in the caption font, semibold, never squeezed.
void styleAction(ZuvaPaintedButton& button, std::string_view symbol, QColor color) {
    const QFont font = ZuvaKitLook::font(ZuvaTextStyle::caption, QFont::DemiBold);
    button.setFont(font);
    const int side = QFontMetrics(font).ascent();
    button.setIconSize(QSize(side, side));
    button.setIcon(ZuvaSymbols::icon(symbol, color));
    button.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

}  // namespace

SheetStudioHeaderBar::SheetStudioHeaderBar(SheetStudioViewModel& viewModel, ZuvaCreditsAccount& account,
                                           QWidget* parent)
    : QWidget(parent), viewModel_(viewModel) {
    setObjectName(QStringLiteral("studioHeader"));
    auto* row = new QHBoxLayout(this);
    // The header bar's padding is the row's only margin: one height with or without a document, its controls at
    // their own heights, centred on the window buttons.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(partSpacing);

    brand_ = new QWidget(this);
    auto* brandRow = new QHBoxLayout(brand_);
    brandRow->setContentsMargins(0, 0, 0, 0);
    brandRow->setSpacing(7);
    brandRow->addWidget(new ZuvaBrandMark(22, ZuvaBrandMarkStyle::currentApp(), brand_));
    // The product's name, the same in every language.
    auto* title = zuvaPlainLabel(QStringLiteral("ZuvaTable"), 14.5, QFont::Bold, Qt::white, brand_);
    title->setObjectName(QStringLiteral("headerTitle"));
    brandRow->addWidget(title);
    brand_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(brand_, 0, Qt::AlignVCenter);

    // The spinner keeps itself centred in its parent: a holder of its own size.
    loading_ = new QWidget(this);
    loading_->setObjectName(QStringLiteral("headerLoading"));
    loading_->setFixedSize(SheetSpinner::side, SheetSpinner::side);
    new SheetSpinner(Qt::white, loading_);
    row->addWidget(loading_, 0, Qt::AlignVCenter);

    // The switcher stands on the window's centre line, not the middle of the room between the brand and the
    // actions (which differ in width, and swap sides in a right-to-left window): the room is an empty slot that
    // takes the clicks of nothing, and the switcher is placed over it, pushed aside only where the room is short.
    switcherSlot_ = new QWidget(this);
    switcherSlot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    switcherSlot_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    switcherSlot_->installEventFilter(this);
    row->addWidget(switcherSlot_, 1);
    switcher_ = new SheetModeSwitcher(viewModel_, this);

    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(actionSpacing);
    credits_ = new ZuvaCreditsHeaderPill(account, SheetVisualStyle::accent(), viewModel_.language(), actions);
    actionRow->addWidget(credits_);
    openButton_ = new ZuvaGlassButton({}, actions);
    openButton_->setObjectName(QStringLiteral("headerOpen"));
    styleAction(*openButton_, "folder", ZuvaGlassTokens::textPrimary);
    connect(openButton_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::openFilePanel}); });
    actionRow->addWidget(openButton_);
    exportButton_ = new ZuvaPrimaryButton({}, actions);
    exportButton_->setObjectName(QStringLiteral("headerExport"));
    styleAction(*exportButton_, "square.and.arrow.up", zuvaBlack(0.9));
    connect(exportButton_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform(studioCommand::showExportSheet(true)); });
    actionRow->addWidget(exportButton_);
    newSheetButton_ = new ZuvaGlassButton({}, actions);
    newSheetButton_->setObjectName(QStringLiteral("headerNewSheet"));
    styleAction(*newSheetButton_, "plus", ZuvaGlassTokens::textPrimary);
    connect(newSheetButton_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform({SheetStudioCommandKind::newBlankSheet}); });
    actionRow->addWidget(newSheetButton_);
    settingsButton_ = new ZuvaGlassButton({}, actions);
    settingsButton_->setObjectName(QStringLiteral("headerSettings"));
    styleAction(*settingsButton_, "gearshape.fill", ZuvaGlassTokens::textPrimary);
    settingsButton_->setIconSize(QSize(qRound(gearSymbolSize), qRound(gearSymbolSize)));
    connect(settingsButton_, &QAbstractButton::clicked, this,
            [this] { viewModel_.perform(studioCommand::showSettingsSheet(true)); });
    actionRow->addWidget(settingsButton_);
    actions->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    row->addWidget(actions, 0, Qt::AlignVCenter);

    zuvaUnifiedHeaderBar(this, minHeight, 14, 8, zuvaBlack(0.24));

    connect(&viewModel_, &SheetStudioViewModel::documentChanged, this, &SheetStudioHeaderBar::followDocument);
    connect(&viewModel_, &SheetStudioViewModel::loadingChanged, this, &SheetStudioHeaderBar::followLoading);
    connect(&viewModel_, &SheetStudioViewModel::workingChanged, this, &SheetStudioHeaderBar::followLoading);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetStudioHeaderBar::relabel);
    relabel();
    followDocument();
    followLoading();
}

QWidget* SheetStudioHeaderBar::makeVersionBadge() {
    // No logger given: the app's shared one, whose logs view the user may clear.
    return new ZuvaVersionBadgeButton(std::string(SheetStudioViewModel::appName),
                                      ZuvaAppVersion::current(ZuvaBundle::main(), "1.0.0", "100"), nullptr,
                                      ZuvaProductPalette::deepCyan, viewModel_.language(), false, true, brand_);
}

void SheetStudioHeaderBar::relabel() {
    const ZuvaLanguage language = viewModel_.language();
    auto text = [language](std::string_view en, std::string_view tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    openButton_->setText(text("Open", "Aç"));
    exportButton_->setText(text("Export", "Dışa Aktar"));
    newSheetButton_->setText(text("New Sheet", "Boş Tablo"));
    settingsButton_->setToolTip(text("Settings", "Ayarlar"));
    settingsButton_->setAccessibleName(settingsButton_->toolTip());
    credits_->setLanguageOverride(language);
    // The badge takes its language when made: a new one in its place, after the title.
    if (!versionBadge_ || badgeLanguage_ != language) {
        delete versionBadge_;
        badgeLanguage_ = language;
        versionBadge_ = makeVersionBadge();
        brand_->layout()->addWidget(versionBadge_);
    }
    for (QWidget* button : {static_cast<QWidget*>(openButton_), static_cast<QWidget*>(exportButton_),
                            static_cast<QWidget*>(newSheetButton_)})
        button->updateGeometry();
    // The switcher follows the language on its own (before this): its new width reserves its room.
    fitToWidth();
}

void SheetStudioHeaderBar::reserveSwitcherRoom() {
    switcherSlot_->setMinimumWidth(switcher_->isHidden() ? 0 : switcher_->sizeHint().width());
    placeSwitcher();
}

std::array<ZuvaPaintedButton*, 3> SheetStudioHeaderBar::titledActions() const {
    return {openButton_, exportButton_, newSheetButton_};
}

int SheetStudioHeaderBar::actionsWidth(bool compact) const {
    int width = credits_->sizeHint().width() + settingsButton_->sizeHint().width();
    int shown = 2;
    for (const ZuvaPaintedButton* button : titledActions()) {
        if (button->isHidden()) continue;
        width += button->sizeHintWithTitle(!compact).width();
        ++shown;
    }
    return width + actionSpacing * (shown - 1);
}

// The switcher stands on the window's centre line with the brand (and the spinner, whose room counts while it is
// hidden, so the switcher does not change as work starts and ends) on one side and the actions on the other. The
// first of these that fits is taken: everything titled, the actions compact, the switcher compact, both compact.
// Each choice is made from the widths with and without titles, never from the current ones, so it does not flip
// as its own change is laid out.
void SheetStudioHeaderBar::fitToWidth() {
    bool compactActions = false;
    bool compactSwitcher = false;
    if (!switcher_->isHidden()) {
        const int centre = mapFrom(window(), QPoint(window()->width() / 2, 0)).x();
        const QRect inside = contentsRect();
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const int brandRoom = rightToLeft ? inside.right() + 1 - centre : centre - inside.left();
        const int actionsRoom = rightToLeft ? centre - inside.left() : inside.right() + 1 - centre;
        const int brandSide = brand_->sizeHint().width() + loading_->width() + 2 * partSpacing;
        const auto fits = [&](bool actions, bool switcher) {
            const int half = (switcher_->widthFor(switcher) + 1) / 2;
            return brandSide + half <= brandRoom && actionsWidth(actions) + partSpacing + half <= actionsRoom;
        };
        const std::pair<bool, bool> choices[] = {{false, false}, {true, false}, {false, true}, {true, true}};
        const auto* chosen = std::find_if(std::begin(choices), std::end(choices),
                                          [&](const auto& choice) { return fits(choice.first, choice.second); });
        if (chosen == std::end(choices)) chosen = std::end(choices) - 1;
        compactActions = chosen->first;
        compactSwitcher = chosen->second;
    }
    for (ZuvaPaintedButton* button : titledActions()) {
        button->setTitleShown(!compactActions);
        button->setToolTip(compactActions ? button->text() : QString());
    }
    switcher_->setCompact(compactSwitcher);
    reserveSwitcherRoom();
}

void SheetStudioHeaderBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitToWidth();
}

void SheetStudioHeaderBar::placeSwitcher() {
    const QSize size = switcher_->sizeHint();
    const QRect room = switcherSlot_->geometry();
    const int centre = mapFrom(window(), QPoint(window()->width() / 2, 0)).x();
    const int left =
        std::clamp(centre - size.width() / 2, room.left(), std::max(room.left(), room.right() + 1 - size.width()));
    switcher_->setGeometry(left, room.top() + (room.height() - size.height()) / 2, size.width(), size.height());
}

bool SheetStudioHeaderBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == switcherSlot_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) placeSwitcher();
    return QWidget::eventFilter(watched, event);
}

void SheetStudioHeaderBar::followDocument() {
    const bool open = !viewModel_.shown().columns.empty();
    switcher_->setVisible(open);
    exportButton_->setVisible(open);
    newSheetButton_->setVisible(!open);
    fitToWidth();
}

void SheetStudioHeaderBar::followLoading() {
    // Also while whole-sheet work (a projection, pivot, cleaning step or export) runs off the GUI thread.
    loading_->setVisible(viewModel_.openInFlight().isLoading() || viewModel_.isWorking());
}

}  // namespace zuva
