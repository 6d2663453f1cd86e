/*
 * Decides whether a row is shown for a chosen chip and search text. Queries and row fields go
 * through the same foldedText(), so a plain substring search ignores case and Unicode composition.
 * matches() folds the query and delegates to matchesFolded(), which applies the chip first and
 * then searches the fields.
 */
#include "kit-ui/settings/ZuvaUnifiedModelRowItem.h"

#include "kit/platform/ZuvaUnicode.h"
#include "kit/text/ZuvaText.h"

namespace zuva {

std::string title(ZuvaAIModelFilterCategory category, std::optional<ZuvaLanguage> language) {
    using C = ZuvaAIModelFilterCategory;
    switch (category) {
        case C::all: return zuvaText("All", "Tümü", {}, language);
        case C::velquorix: return "Velquorix";
        case C::cloud: return zuvaText("Cloud", "Bulut", {}, language);
        case C::local: return zuvaText("Local", "Yerel", {}, language);
        case C::installed: return zuvaText("Installed", "Yüklü", {}, language);
        case C::reasoning: return zuvaText("Reasoning", "Akıl Yürütme", {}, language);
        case C::vision: return zuvaText("Vision", "Görsel", {}, language);
    }
    // Reached for a value outside the enum, which gets an empty label; passes() rejects such a
    // value likewise.
    return {};
}

bool ZuvaUnifiedModelRowItem::passes(ZuvaAIModelFilterCategory category) const {
    using C = ZuvaAIModelFilterCategory;
    switch (category) {
        case C::all: return true;
        case C::velquorix: return isVelquorixManaged;
        // Managed rows leave isLocal false, so they pass this chip as well as their own.
        case C::cloud: return !isLocal;
        case C::local: return isLocal;
        case C::installed: return isInstalledLocally;
        case C::reasoning: return supportsReasoning;
        case C::vision: return supportsVision;
    }
    return false;
}

std::string foldedText(std::string_view text) {
    if (ZuvaUnicode::isASCII(text)) {
        std::string result(text);
        for (char& c : result) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return result;
    }
    return ZuvaUnicode::lowercased(ZuvaUnicode::nfc(text));
}

std::string foldedModelQuery(std::string_view query) {
    // A query of nothing but whitespace becomes empty and so filters nothing out.
    return foldedText(ZuvaUnicode::trimmedView(query));
}

namespace {
// Folds the field but not the query, which must arrive folded: an upper-case letter in it would
// find nothing.
bool contains(std::string_view field, std::string_view foldedQuery) {
    return foldedText(field).find(foldedQuery) != std::string::npos;
}
}  // namespace

bool matchesFolded(const ZuvaUnifiedModelRowItem& row, ZuvaAIModelFilterCategory category,
                   std::string_view foldedQuery) {
    if (!row.passes(category)) return false;
    if (foldedQuery.empty()) return true;
    // Each field is searched by itself, so a query cannot match across the end of one and the
    // start of the next.
    for (const std::string* field :
         {&row.displayName, &row.apiModelId, &row.vendor, &row.providerId, &row.summaryText}) {
        if (contains(*field, foldedQuery)) return true;
    }
    for (const auto& tag : row.tags) {
        if (contains(tag, foldedQuery)) return true;
    }
    return false;
}

bool ZuvaUnifiedModelRowItem::matches(ZuvaAIModelFilterCategory category, std::string_view query) const {
    return matchesFolded(*this, category, foldedModelQuery(query));
}

}  // namespace zuva
