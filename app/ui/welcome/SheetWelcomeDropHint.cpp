/*
 * Builds a symbol and a text label in one row on a rounded panel, and rewrites the label whenever
 * the controller reports a new language. No input is handled here.
 */
#include "app/ui/welcome/SheetWelcomeDropHint.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetTextLabel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

SheetWelcomeDropHint::SheetWelcomeDropHint(SheetStudioViewModel& viewModel, QWidget* parent)
    : SheetPanel({ZuvaGlassTokens::surface1, 0, true, ZuvaGlassTokens::borderSubtle, 0.7}, parent),
      viewModel_(viewModel),
      text_(makeSheetTextLabel(ZuvaKitLook::font(ZuvaTextStyle::caption), ZuvaGlassTokens::textMuted, this)) {
    setObjectName("welcomeView.dropHint");
    // Fixed in both directions, so the panel keeps to its size hint and does not stretch with the
    // window; the hint follows the length of the text in the current language.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(6);
    // The symbol takes its size from the ascent of the label's own font, so the two stay matched
    // if the text style changes.
    row->addWidget(
        new ZuvaSymbolView("arrow.down.doc", SheetVisualStyle::accent(), QFontMetrics(text_->font()).ascent(), this));
    row->addWidget(text_);
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetWelcomeDropHint::relabel);
    // Gives the label its first text, since languageChanged fires only on later changes.
    relabel();
}

void SheetWelcomeDropHint::relabel() {
    text_->setText(toQString(zuvaText("Or drag & drop any tabular file anywhere into this window",
                                      "Veya herhangi bir tablo dosyasını bu pencereye sürükleyip bırakın", {},
                                      viewModel_.language())));
}

}  // namespace zuva
