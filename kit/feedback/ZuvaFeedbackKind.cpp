/*
 * Maps each feedback kind to its title in the wanted language and to a fixed icon name, with
 * general as the outcome for whatever the switch does not return.
 */
#include "kit/feedback/ZuvaFeedbackKind.h"

namespace zuva {

std::string title(ZuvaFeedbackKind kind, std::optional<ZuvaLanguage> language) {
    switch (kind) {
        case ZuvaFeedbackKind::bug: return zuvaText("Bug Report", "Hata Bildirimi", {}, language);
        case ZuvaFeedbackKind::feature: return zuvaText("Feature & Improvement", "Özellik & İyileştirme", {}, language);
        case ZuvaFeedbackKind::newApp: return zuvaText("New App Idea", "Yeni Program Fikri", {}, language);
        // Breaks to the return below, so a value outside the enum also gets the general title.
        case ZuvaFeedbackKind::general: break;
    }
    return zuvaText("General Feedback", "Genel Görüş", {}, language);
}

std::string_view symbolName(ZuvaFeedbackKind kind) {
    switch (kind) {
        case ZuvaFeedbackKind::bug: return "ladybug.fill";
        case ZuvaFeedbackKind::feature: return "sparkles";
        case ZuvaFeedbackKind::newApp: return "lightbulb.fill";
        // Same pattern as in title: general and unknown values share the last return.
        case ZuvaFeedbackKind::general: break;
    }
    return "bubble.left.and.bubble.right.fill";
}

}  // namespace zuva
