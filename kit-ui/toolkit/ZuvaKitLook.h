#pragma once
// The kit look of every Qt program of the suite: the Fusion style, one UI font family and the design's text
// sizes. Design points are logical pixels, so fonts are sized with setPixelSize, never setPointSize: a 13-point
// body text is 13 logical pixels tall whatever the screen's DPI.
#include <QFont>
#include <QString>

#include "kit-ui/toolkit/ZuvaTextStyle.h"
#include "kit/text/ZuvaLanguage.h"

class QApplication;

namespace zuva::ZuvaKitLook {

// Fusion style (mended where a right-to-left push button with an icon would cut its text), the UI font (body size),
// labels that start at their layout's leading edge (alignLabelsToLeadingEdges) and a cut placeholder shown whole in its
// field's tooltip (zuvaShowCutPlaceholdersInToolTips) for the whole application. Call once, after creating it.
void apply(QApplication& application);

// Noto Sans when installed, else DejaVu Sans.
QString fontFamily();
// The UI font at a design size. Qt takes whole pixel sizes: a half size rounds down, so 12.5 stays below 13.
QFont font(double designSize, QFont::Weight weight = QFont::Normal);
// A text style at its size; the headline is semibold unless another weight is asked for.
QFont font(ZuvaTextStyle style);
QFont font(ZuvaTextStyle style, QFont::Weight weight);
// The design's monospaced variant (version texts, log columns): Noto Sans Mono when installed, else DejaVu Sans
// Mono, at a design size.
QFont monospacedFont(double designSize, QFont::Weight weight = QFont::Normal);

// The CJK family whose forms Han characters (and kana, hangul, full-width punctuation) take in `language`:
// Noto Sans CJK SC for zh-Hans, TC for zh-Hant, JP for ja, KR for ko; empty for every other language, whose Han
// falls back as the system's language has it. `monospaced` names the monospaced variant.
QString hanFamily(ZuvaLanguage language, bool monospaced = false);
// Every UI font, the monospaced one included, falls back to the language's CJK family (hanFamily) before the
// system's fallbacks, and every widget lays its text out again, so that text shaped before a switch takes the new
// forms too. Without that family installed, or for a language without one, the system's fallbacks stay.
void followLanguage(ZuvaLanguage language);

// Animated components jump to their end state when animations are off (the gallery renders still pictures).
bool animationsEnabled();
void setAnimationsEnabled(bool enabled);

}  // namespace zuva::ZuvaKitLook
