#pragma once
// The kit look of every Qt program of the suite: the Fusion style, one UI font family and the design's text
// sizes. Design points are logical pixels, so fonts are sized with setPixelSize, never setPointSize: a 13-point
// body text is 13 logical pixels tall whatever the screen's DPI.
#include <QFont>
#include <QString>

#include "kit-ui/toolkit/ZuvaTextStyle.h"

class QApplication;

namespace zuva::ZuvaKitLook {

// Fusion style, the UI font (body size), labels that start at their layout's leading edge
// (alignLabelsToLeadingEdges) and a cut placeholder shown whole in its field's tooltip
// (zuvaShowCutPlaceholdersInToolTips) for the whole application. Call once, after creating it.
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

// Animated components jump to their end state when animations are off (the gallery renders still pictures).
bool animationsEnabled();
void setAnimationsEnabled(bool enabled);

}  // namespace zuva::ZuvaKitLook
