/*
 * Picks a base address from three sources in falling priority. resolve() takes the winner of
 * firstCandidate() and then cuts its outer slashes, while a direct caller of firstCandidate() gets
 * them kept.
 */
#include "kit/account/ZuvaServiceAddress.h"

#include <cstdlib>

#include "kit/platform/ZuvaUnicode.h"
#include "kit/platform/ZuvaUserDefaults.h"

namespace zuva {

std::string_view ZuvaServiceAddress::trimmingSlashes(std::string_view text) {
    const auto first = text.find_first_not_of('/');
    // Empty text, or slashes alone, ends here, before npos could enter the arithmetic below.
    if (first == std::string_view::npos) return {};
    // For "/a/b/" first is 1 and the last other character is at 3, so 3 characters give "a/b".
    return text.substr(first, text.find_last_not_of('/') - first + 1);
}

std::optional<std::string> ZuvaServiceAddress::firstCandidate(const std::optional<std::string>& override,
                                                              const char* environmentVariable,
                                                              std::string_view defaultsKey) {
    auto usable = [](std::string_view candidate) -> std::optional<std::string> {
        const auto trimmed = ZuvaUnicode::trimmedView(candidate);
        if (trimmed.empty()) return std::nullopt;
        // The view points into its source, so the text is copied before that goes out of scope.
        return std::string(trimmed);
    };
    // A blank source falls through to the next one instead of ending the search.
    if (override)
        if (auto result = usable(*override)) return result;
    if (const char* value = std::getenv(environmentVariable))
        if (auto result = usable(value)) return result;
    if (auto stored = ZuvaUserDefaults::standard().string(defaultsKey))
        if (auto result = usable(*stored)) return result;
    return std::nullopt;
}

std::string ZuvaServiceAddress::resolve(const std::optional<std::string>& override, const char* environmentVariable,
                                        std::string_view defaultsKey, std::string_view fallback) {
    if (auto candidate = firstCandidate(override, environmentVariable, defaultsKey))
        return std::string(trimmingSlashes(*candidate));
    return std::string(fallback);
}

}  // namespace zuva
