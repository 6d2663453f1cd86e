/*
 * Lays out the unsaved-edits question as one column: symbol and title, message, then the three
 * buttons. The constructor builds it once, picking each text in the given language, so another
 * language needs a new view. Each button's click is turned into one value of
 * SheetUnsavedEditsAnswer and sent out through answered(); nothing here closes the view or touches
 * the document, which is left to whoever listens. sizeHint() then reads the finished layout to
 * find the height that the wrapped texts need.
 */
#include "app/ui/shell/SheetUnsavedEditsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/ui/look/SheetTextLabel.h"
#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/toolkit/ZuvaGlassButton.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit-ui/toolkit/ZuvaLanguageLayout.h"
#include "kit-ui/toolkit/ZuvaPrimaryButton.h"
#include "kit-ui/toolkit/ZuvaSymbolView.h"
#include "kit/text/ZuvaText.h"

namespace zuva {
namespace {

namespace T = ZuvaGlassTokens;

constexpr int symbolSide = 22;
constexpr int rowSpacing = 12;

}  // namespace

SheetUnsavedEditsView::SheetUnsavedEditsView(const std::string& documentTitle, ZuvaLanguage language, QWidget* parent)
    : ZuvaGroundBackground(ZuvaProductPalette::deepCyan, parent) {
    setObjectName("unsavedEditsView");
    applyZuvaLanguage(*this, language);
    const auto text = [language](const std::string& en, const std::string& tr) {
        return toQString(zuvaText(en, tr, {}, language));
    };
    // The title is the user's file name: an isolate keeps it whole inside a sentence of either direction. The
    // quotes are the template's, so that each language puts its own.
    const std::string name = "\u2068" + documentTitle + "\u2069";

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(rowSpacing);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    // Aligned to the top, so the symbol stays beside the first line when a long title wraps onto
    // more.
    titleRow->addWidget(new ZuvaSymbolView("exclamationmark.triangle.fill", T::warning, symbolSide, this), 0,
                        Qt::AlignTop);
    auto* title = makeSheetTextLabel(ZuvaKitLook::font(ZuvaTextStyle::headline), Qt::white, this);
    title->setObjectName("unsavedEditsView.title");
    title->setWordWrap(true);
    title->setText(
        text("“" + name + "” has unsaved edits", "“" + name + "” tablosunda kaydedilmemiş değişiklikler var"));
    // The stretch gives the title the rest of the row, which is the width it wraps at.
    titleRow->addWidget(title, 1);
    column->addLayout(titleRow);

    auto* message = makeSheetTextLabel(ZuvaKitLook::font(ZuvaTextStyle::callout), T::textSecondary, this);
    message->setObjectName("unsavedEditsView.message");
    message->setWordWrap(true);
    message->setText(text("Export the sheet to keep your edits, or discard them. Discarded edits cannot be "
                          "brought back.",
                          "Değişikliklerinizi korumak için tabloyu dışa aktarın ya da değişiklikleri atın. Atılan "
                          "değişiklikler geri getirilemez."));
    column->addWidget(message);
    // Takes up spare height when the view is taller than its hint, keeping the buttons at the
    // bottom edge.
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* discard = new ZuvaGlassButton(text("Discard", "Değişiklikleri At"), this);
    discard->setObjectName("unsavedEditsView.discard");
    auto* cancel = new ZuvaGlassButton(text("Cancel", "İptal"), this);
    cancel->setObjectName("unsavedEditsView.cancel");
    auto* exportFirst = new ZuvaPrimaryButton(text("Export…", "Dışa Aktar…"), this);
    exportFirst->setObjectName("unsavedEditsView.export");
    buttons->addWidget(discard);
    // The gap that holds Discard apart from the two answers that lose nothing.
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(exportFirst);
    column->addLayout(buttons);
    // The keyboard starts on the answer that keeps the edits, never on Discard.
    exportFirst->setFocus();

    connect(discard, &QAbstractButton::clicked, this, [this] { emit answered(SheetUnsavedEditsAnswer::discard); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { emit answered(SheetUnsavedEditsAnswer::cancel); });
    connect(exportFirst, &QAbstractButton::clicked, this,
            [this] { emit answered(SheetUnsavedEditsAnswer::exportFirst); });
}

// The wrapped labels make the height depend on the width, so the layout is asked for it at the
// fixed 460. The margins count in that: the message wraps at 460 - 2 * 20 = 420. A longer title
// therefore makes the view taller, not wider.
QSize SheetUnsavedEditsView::sizeHint() const {
    return {width, layout()->heightForWidth(width)};
}

}  // namespace zuva
