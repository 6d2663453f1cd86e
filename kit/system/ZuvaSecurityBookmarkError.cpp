/*
 * Builds the message of a bookmark error from its code and path, then hands both code and message
 * to the coded error base class.
 */
#include "kit/system/ZuvaSecurityBookmarkError.h"

#include "kit/text/ZuvaText.h"

#include <fmt/format.h>

namespace zuva {
namespace {

std::string describe(ZuvaSecurityBookmarkErrorCode code, const std::filesystem::path& path) {
    switch (code) {
        case ZuvaSecurityBookmarkErrorCode::fileNotFound: break;
    }
    // The format string is only known at run time, hence fmt::runtime; each translation must keep
    // its single {} for the file name.
    return fmt::format(fmt::runtime(zuvaText("The file “{}” couldn’t be opened because there is no such file.",
                                             "“{}” dosyası böyle bir dosya olmadığından açılamadı.")),
                       path.filename().string());
}

}  // namespace

ZuvaSecurityBookmarkError::ZuvaSecurityBookmarkError(ZuvaSecurityBookmarkErrorCode code,
                                                     const std::filesystem::path& path)
    : ZuvaCodedError<ZuvaSecurityBookmarkErrorCode>(code, describe(code, path)) {}

}  // namespace zuva
