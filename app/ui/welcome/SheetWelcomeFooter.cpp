#include "app/ui/welcome/SheetWelcomeFooter.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/controller/SheetStudioViewModel.h"
#include "app/ui/look/SheetTextLabel.h"
#include "app/ui/look/SheetVisualStyle.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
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
    row->addStretch(1);
    row->addWidget(hint_);
    connect(language_, &ZuvaLanguageMenuButton::languageSelected, this, [this](ZuvaLanguage chosen) {
        viewModel_.setLanguage(chosen);
        ZuvaLanguages::setCurrent(chosen);
    });
    connect(&viewModel_, &SheetStudioViewModel::languageChanged, this, &SheetWelcomeFooter::relabel);
    relabel();
}

void SheetWelcomeFooter::relabel() {
    language_->setLanguage(viewModel_.language());
    hint_->setText(toQString(zuvaText("Ctrl+O Open · Ctrl+N Blank Sheet · Ctrl+Shift+V Paste Clipboard",
                                      "Ctrl+O Dosya Aç · Ctrl+N Boş Tablo · Ctrl+Shift+V Panodan Yapıştır", {},
                                      viewModel_.language())));
}

}  // namespace zuva
