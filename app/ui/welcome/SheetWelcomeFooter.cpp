/*
 * Joins a language menu and a line of shortcut hints, with the controller's language as the source
 * for both. A choice in the menu is handed to the controller, and its languageChanged signal
 * brings control back to relabel(), which updates the menu button and the hint together. A
 * language change made elsewhere takes the same path.
 */
#include "app/ui/welcome/SheetWelcomeFooter.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetTextLabel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaLanguageMenuButton.h"
#include "kit-ui/toolkit/ZuvaTextStyle.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

SheetWelcomeFooter::SheetWelcomeFooter(SheetStudioViewModel& viewModel, QWidget* parent)
    : QWidget(parent), viewModel_(viewModel), language_(new ZuvaLanguageMenuButton(viewModel.language(), this)),
      hint_(makeSheetTextLabel(SheetVisualStyle::monospacedFont(designSize(ZuvaTextStyle::caption2)),
                               ZuvaGlassTokens::textMuted, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    language_->setObjectName("welcomeView.language");
    hint_->setObjectName("welcomeView.footerHint");
    row->addWidget(language_);
    // The stretch takes up the spare width, which keeps the menu at the leading edge and the hint
    // at the trailing one.
    row->addStretch(1);
    row->addWidget(hint_);
    connect(language_, &ZuvaLanguageMenuButton::languageSelected, this, [this](ZuvaLanguage chosen) {
        // The controller is told first and the current language of ZuvaLanguages follows; this
        // handler leaves the label texts to relabel().
        viewModel_.setLanguage(chosen);
        ZuvaLanguages::setCurrent(chosen);
    });
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetWelcomeFooter::relabel);
    relabel();
}

void SheetWelcomeFooter::relabel() {
    // Sets the button as well as the hint, so it also shows a language that was not picked from
    // this menu.
    language_->setLanguage(viewModel_.language());
    // The keys of the File menu's items, named as the menu names them.
    const auto key = [](QKeyCombination combination) { return toUTF8(zuvaKeyText(QKeySequence(combination))); };
    // Key names are made from key combinations, not written out, because Qt::CTRL means the
    // Command key on macOS. They are converted to UTF-8 to be joined with the literals. These
    // combinations are separate from the menu's own, so a changed shortcut there must be changed
    // here too.
    const std::string open = key(Qt::CTRL | Qt::Key_O), blank = key(Qt::CTRL | Qt::Key_N),
                      paste = key(Qt::CTRL | Qt::SHIFT | Qt::Key_V);
    hint_->setText(toQString(zuvaText(open + " Open · " + blank + " Blank Sheet · " + paste + " Paste Clipboard",
                                      open + " Dosya Aç · " + blank + " Boş Tablo · " + paste + " Panodan Yapıştır", {},
                                      viewModel_.language())));
}

}  // namespace zuva
