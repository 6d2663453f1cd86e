#include "core/read/XLSXPartStream.h"

#include <algorithm>

#include "core/read/SheetReaderError.h"
#include "kit/process/ZuvaProcessRunner.h"

namespace zuva {

XLSXPartStream XLSXPartStream::read(const std::filesystem::path& archive, const std::string& member,
                                    XLSXEventParser& parser, const std::filesystem::path& file, std::uint64_t limit,
                                    const SheetReadProgress* progress) {
    XLSXPartStream part;
    bool tooLarge = false;
    // Inflated XML is commonly about ten times its compressed size; the guess only sizes reservations.
    const auto archiveBytes = static_cast<std::uint64_t>(std::filesystem::file_size(archive));
    parser.begin(static_cast<std::size_t>(std::min(limit, archiveBytes * 10)));
    // A password given, even an empty one, keeps unzip from asking for one on the controlling terminal, where a
    // read started from a shell would wait on the user's keys: an encrypted member simply fails to extract.
    const ZuvaProcessResult result =
        ZuvaProcessRunner::stream(unzipPath, {"-P", "", "-p", archive.string(), member}, [&](std::string_view chunk) {
            if (progress && progress->isCancelled()) return false;
            part.bytes += chunk.size();
            if (part.bytes > limit) {
                tooLarge = true;
                return false;
            }
            return parser.feed(chunk);
        });
    if (progress) progress->stopIfCancelled();
    const std::string where = member + " of " + file.filename().string();
    if (tooLarge)
        throw SheetReaderError::xlsxParseFailed(where + " inflates to more than " + std::to_string(limit) + " bytes.");
    part.exitCode = result.exitCode;
    if (part.exitCode == 0 && part.bytes > 0) parser.finish();
    if (!parser.errorText().empty())
        throw SheetReaderError::xlsxParseFailed(where + " is not well-formed XML (" + parser.errorText() + ").");
    return part;
}

}  // namespace zuva
