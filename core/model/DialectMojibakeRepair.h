#pragma once
// Repair of Turkish text whose UTF-8 bytes were once decoded as Windows-1252. Part of DialectDetector, kept
// in the model because it is a rule over cell texts (the cleaning steps apply it to names and cells).
#include <string>
#include <string_view>

namespace zuva::DialectDetector {

// Undoes the damage ("Ä°" → "İ", "ÅŸ" → "ş", "â€™" → "’", ...); a text without the damaged lead letters
// comes back unchanged.
std::string repairTurkishMojibake(std::string_view text);

}  // namespace zuva::DialectDetector
