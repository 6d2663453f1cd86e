#pragma once
// The error of every file reader.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "kit/platform/ZuvaEnum.h"
#include "kit/platform/ZuvaError.h"

namespace zuva {

enum class SheetReaderErrorCode {
    unreadableFile,
    unsupportedParquet,
    xlsxParseFailed,
    sqliteFailed,
    emptyFile,
    tooLarge,
    notTextTable,
};

template <>
struct ZuvaEnumCases<SheetReaderErrorCode> {
    static constexpr std::array cases{
        std::pair{SheetReaderErrorCode::unreadableFile, std::string_view{"unreadableFile"}},
        std::pair{SheetReaderErrorCode::unsupportedParquet, std::string_view{"unsupportedParquet"}},
        std::pair{SheetReaderErrorCode::xlsxParseFailed, std::string_view{"xlsxParseFailed"}},
        std::pair{SheetReaderErrorCode::sqliteFailed, std::string_view{"sqliteFailed"}},
        std::pair{SheetReaderErrorCode::emptyFile, std::string_view{"emptyFile"}},
        std::pair{SheetReaderErrorCode::tooLarge, std::string_view{"tooLarge"}},
        std::pair{SheetReaderErrorCode::notTextTable, std::string_view{"notTextTable"}},
    };
};

class SheetReaderError : public ZuvaCodedError<SheetReaderErrorCode> {
public:
    // The message is the description, as given.
    static SheetReaderError unreadableFile(std::string message);
    // The message is already in the user's language.
    static SheetReaderError unsupportedParquet(std::string message);
    // English messages.
    static SheetReaderError xlsxParseFailed(std::string message);
    static SheetReaderError sqliteFailed(std::string message);
    // "File contains no rows." in the current language.
    static SheetReaderError emptyFile();
    // The sheet would hold more cells than a read may lay out; the message, in the current language, names
    // the sizes.
    static SheetReaderError tooLarge(std::uint64_t rows, std::uint64_t columns, std::uint64_t maximumCells);

    // A file read as delimited text that holds binary data; the message, in the current language, names it.
    static SheetReaderError notTextTable(const std::string& fileName);

private:
    SheetReaderError(SheetReaderErrorCode code, std::string message) : ZuvaCodedError(code, std::move(message)) {}
};

}  // namespace zuva
