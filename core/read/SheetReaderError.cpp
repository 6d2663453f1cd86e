#include "core/read/SheetReaderError.h"

#include "kit/text/ZuvaText.h"

namespace zuva {

SheetReaderError SheetReaderError::unreadableFile(std::string message) {
    return SheetReaderError(SheetReaderErrorCode::unreadableFile, std::move(message));
}

SheetReaderError SheetReaderError::unsupportedParquet(std::string message) {
    return SheetReaderError(SheetReaderErrorCode::unsupportedParquet, std::move(message));
}

SheetReaderError SheetReaderError::xlsxParseFailed(std::string message) {
    return SheetReaderError(SheetReaderErrorCode::xlsxParseFailed, std::move(message));
}

SheetReaderError SheetReaderError::sqliteFailed(std::string message) {
    return SheetReaderError(SheetReaderErrorCode::sqliteFailed, std::move(message));
}

SheetReaderError SheetReaderError::emptyFile() {
    return SheetReaderError(SheetReaderErrorCode::emptyFile,
                            zuvaText("File contains no rows.", "Dosya hiç satır içermiyor."));
}

}  // namespace zuva
