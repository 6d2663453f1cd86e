/*
 * Turns a memory summary into the text, colour and symbol of a capsule button. Construction and
 * every later summary end in the same refresh, which rebuilds the whole model from the stored
 * summary and language and then pushes it to the button, so the model and what is shown stay in
 * step.
 */
#include "kit-ui/suite/ZuvaVirtualMemoryHeaderPill.h"

#include "kit-ui/qt/ZuvaQtString.h"
#include "kit-ui/suite/ZuvaSuiteColors.h"
#include "kit-ui/toolkit/ZuvaGlassTokens.h"
#include "kit-ui/toolkit/ZuvaKitLook.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

ZuvaVirtualMemoryHeaderPillModel ZuvaVirtualMemoryHeaderPillModel::make(const ZuvaVirtualMemorySummary& summary,
                                                                        ZuvaLanguage language) {
    ZuvaVirtualMemoryHeaderPillModel model;
    model.poolActive = summary.isZuvaMnemoVirtualExpansionActive();
    // The first match wins: critical pressure outranks active pools, and active pools outrank a
    // warning, so "warning" with pools active shows violet. Without pools, any level other than
    // these two, even an unknown one, gives cyan.
    model.color = summary.pressureLevel == "critical"  ? ZuvaGlassTokens::danger
                  : model.poolActive                   ? ZuvaSuiteColors::poolViolet
                  : summary.pressureLevel == "warning" ? ZuvaGlassTokens::warning
                                                       : ZuvaSuiteColors::swapCyan;
    model.symbol = model.poolActive ? "externaldrive.badge.timemachine" : "memorychip";
    const std::string prefix = zuvaText("VM", "Sanal Bellek", {}, language);
    const std::string badge = summary.compactBadgeText();
    // In English an empty badge gives "VM ON", and a badge "Swap 512.0 MB" gives "VM: Swap 512.0
    // MB".
    model.title = badge.empty() ? prefix + " ON" : prefix + ": " + badge;
    model.helpText = zuvaText("Virtual Memory active — click to open ZuvaMnemo",
                              "Sanal Bellek aktif — ZuvaMnemo ile yönetmek için tıklayın", {}, language);
    return model;
}

ZuvaVirtualMemoryHeaderPill::ZuvaVirtualMemoryHeaderPill(ZuvaVirtualMemorySummary summary, ZuvaLanguage language,
                                                         std::function<void()> onTap,
                                                         ZuvaSuitePresenceProvider presence, QWidget* parent)
    : ZuvaCapsuleButton({}, {}, parent), summary_(std::move(summary)), language_(language), onTap_(std::move(onTap)),
      presence_(std::move(presence)) {
    setObjectName(QStringLiteral("virtualMemoryHeaderPill"));
    connect(this, &QAbstractButton::clicked, this, [this] {
        // A given callback replaces the launch instead of preceding it. With neither a callback
        // nor a launch function the click does nothing.
        if (onTap_)
            onTap_();
        else if (presence_.launch)
            presence_.launch(ZuvaSuiteApp::zuvaMnemo);
    });
    refresh();
}

void ZuvaVirtualMemoryHeaderPill::setSummary(ZuvaVirtualMemorySummary summary) {
    summary_ = std::move(summary);
    refresh();
}

void ZuvaVirtualMemoryHeaderPill::refresh() {
    model_ = ZuvaVirtualMemoryHeaderPillModel::make(summary_, language_);
    setText(toQString(model_.title));
    setToolTip(toQString(model_.helpText));
    // The look is handed over whole each time, because colour and symbol can both change with the
    // summary; the sizes and opacities stay fixed.
    setLook({.tint = model_.color,
             .fillOpacity = 0.2,
             .borderOpacity = 0.45,
             .content = model_.color,
             .dot = true,
             .symbol = model_.symbol,
             .symbolSize = 10,
             .titleFont = ZuvaKitLook::monospacedFont(11, QFont::DemiBold),
             .horizontalInset = 9,
             .verticalInset = 4,
             .spacing = 5});
}

}  // namespace zuva
