/*
 * Declares the error thrown when a bookmark cannot be made, with a code callers can test.
 */
#pragma once
#include "kit/platform/ZuvaError.h"

#include <filesystem>

namespace zuva {

enum class ZuvaSecurityBookmarkErrorCode { fileNotFound };

class ZuvaSecurityBookmarkError : public ZuvaCodedError<ZuvaSecurityBookmarkErrorCode> {
public:
    ZuvaSecurityBookmarkError(ZuvaSecurityBookmarkErrorCode code, const std::filesystem::path& path);
};

}  // namespace zuva
