/*
 * Names the text styles and gives their sizes through a function usable in constant expressions.
 */
#pragma once
// The design's text styles and their sizes in design points (logical pixels).
namespace zuva {

enum class ZuvaTextStyle {
    largeTitle,   // 26
    title,        // 22
    title2,       // 17
    title3,       // 15
    headline,     // 13, semibold
    body,         // 13
    callout,      // 12
    subheadline,  // 11
    footnote,     // 10
    caption,      // 10
    caption2,     // 10
};

// Gives the size alone: headline and body both return 13, so the caller has to choose the weight
// itself.
constexpr double designSize(ZuvaTextStyle style) {
    switch (style) {
        case ZuvaTextStyle::largeTitle: return 26;
        case ZuvaTextStyle::title: return 22;
        case ZuvaTextStyle::title2: return 17;
        case ZuvaTextStyle::title3: return 15;
        case ZuvaTextStyle::headline:
        case ZuvaTextStyle::body: return 13;
        case ZuvaTextStyle::callout: return 12;
        case ZuvaTextStyle::subheadline: return 11;
        case ZuvaTextStyle::footnote:
        case ZuvaTextStyle::caption:
        case ZuvaTextStyle::caption2: return 10;
    }
    // Reached only by a value outside the enumerators, such as a cast integer; it gets the body
    // size.
    return 13;
}

}  // namespace zuva
