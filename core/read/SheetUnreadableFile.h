#pragma once
// Why a file could not be opened, worded for the user: which file (by its name) and the reason, in the studio's
// and the tool's language. Every reader's open goes through here, so a missing file never shows as the C++
// library's "filesystem error: …" text.
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "kit/text/ZuvaLanguage.h"

namespace zuva {

// `language` none: the current language.
std::string unreadableFileText(const std::filesystem::path& file, std::error_code reason,
                               std::optional<ZuvaLanguage> language = std::nullopt);
// Throws SheetReaderError::unreadableFile with that text in the current language.
[[noreturn]] void throwUnreadableFile(const std::filesystem::path& file, std::error_code reason);

}  // namespace zuva
