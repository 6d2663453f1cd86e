/*
 * Puts garbled letters back by passing over the text once for each pair of a fixed table, every
 * pass working on what the passes before it left.
 */
#include "core/model/DialectMojibakeRepair.h"

#include <utility>

namespace zuva {

std::string DialectDetector::repairTurkishMojibake(std::string_view text) {
    // Every damaged sequence starts with one of these three letters.
    if (text.find("Ã") == std::string_view::npos && text.find("Ä") == std::string_view::npos &&
        text.find("Å") == std::string_view::npos)
        return std::string(text);
    static constexpr std::pair<std::string_view, std::string_view> repairs[] = {
        {"Ä°", "İ"}, {"Ä±", "ı"}, {"ÅŸ", "ş"}, {"Åž", "Ş"}, {"ÄŸ", "ğ"},  {"Äž", "Ğ"},  {"Ã§", "ç"},       {"Ã‡", "Ç"},
        {"Ã¶", "ö"}, {"Ã–", "Ö"}, {"Ã¼", "ü"}, {"Ãœ", "Ü"}, {"â€™", "’"}, {"â€œ", "“"}, {"â€\u009D", "”"}, {"â€“", "–"},
    };
    std::string result(text);
    for (const auto& [damaged, repaired] : repairs) {
        std::size_t at = result.find(damaged);
        if (at == std::string::npos) continue;
        std::string next;
        // Each repaired form is shorter in bytes than its damaged one ("Ã§" takes four, "ç" two),
        // so the output never outgrows this room.
        next.reserve(result.size());
        std::size_t from = 0;
        for (; at != std::string::npos; at = result.find(damaged, from)) {
            next.append(result, from, at - from);
            next.append(repaired);
            // The search resumes past the damaged bytes in the old text, so a replacement is not
            // searched again in the same pass.
            from = at + damaged.size();
        }
        next.append(result, from);
        result = std::move(next);
    }
    return result;
}

}  // namespace zuva
