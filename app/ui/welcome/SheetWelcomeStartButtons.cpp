/*
 * Offers three ways to begin a sheet, each a button that sends one command to the controller and
 * does no work of its own. The buttons are created without text; relabel() fills them in at the
 * end of construction and again on each languageChanged signal. Names, symbols and connections are
 * set once, as they do not depend on the language.
 */
#include "app/ui/welcome/SheetWelcomeStartButtons.h"

#include <QHBoxLayout>

#include "app/controller/SheetStudioViewModel.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaColor.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbols.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

// The primary button's title colour tints its symbol too.
constexpr QColor primaryLabelColor = zuvaBlack(0.9);

}  // namespace

SheetWelcomeStartButtons::SheetWelcomeStartButtons(SheetStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), openFile_(new ZuvaPrimaryButton(QString(), this)),
      newBlankSheet_(new ZuvaGlassButton(QString(), this)), paste_(new ZuvaGlassButton(QString(), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    openFile_->setObjectName("welcomeView.openFile");
    openFile_->setIcon(ZuvaSymbols::icon("folder.fill", primaryLabelColor));
    newBlankSheet_->setObjectName("welcomeView.newBlankSheet");
    newBlankSheet_->setIcon(ZuvaSymbols::icon("tablecells.badge.ellipsis", ZuvaGlassTokens::textPrimary));
    paste_->setObjectName("welcomeView.paste");
    paste_->setIcon(ZuvaSymbols::icon("doc.on.clipboard", ZuvaGlassTokens::textPrimary));
    // The casts give the list a single element type; without them the two button classes leave the
    // compiler no common type to deduce. The list's order is also the order on screen.
    for (QAbstractButton* button :
         {static_cast<QAbstractButton*>(openFile_), static_cast<QAbstractButton*>(newBlankSheet_),
          static_cast<QAbstractButton*>(paste_)}) {
        // Fixed holds a button at its size hint, so its width follows the label when the language
        // changes.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(button);
    }
    // With the controller as context object, the connection ends when either the button or the
    // controller is destroyed. The captured this stays valid for a click because the button is a
    // child of this widget.
    connect(openFile_, &QAbstractButton::clicked, &viewModel_,
            [this] { viewModel_.perform({SheetStudioCommandKind::openFilePanel}); });
    connect(newBlankSheet_, &QAbstractButton::clicked, &viewModel_,
            [this] { viewModel_.perform({SheetStudioCommandKind::newBlankSheet}); });
    connect(paste_, &QAbstractButton::clicked, &viewModel_,
            [this] { viewModel_.perform({SheetStudioCommandKind::pasteTable}); });
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetWelcomeStartButtons::relabel);
    // Needed here because the signal reports only later changes, and the buttons would otherwise
    // stay blank until the first one.
    relabel();
}

void SheetWelcomeStartButtons::relabel() {
    // Read once, so all three labels are sure to be in the same language.
    const ZuvaLanguage language = viewModel_.language();
    openFile_->setText(toQString(zuvaText("Open File…", "Dosya Aç…", {}, language)));
    newBlankSheet_->setText(toQString(zuvaText("New Blank Sheet", "Yeni Boş Tablo", {}, language)));
    paste_->setText(toQString(zuvaText("Paste from Clipboard", "Panodan Yapıştır", {}, language)));
}

}  // namespace zuva
