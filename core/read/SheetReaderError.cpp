/*
 * Builds reader errors, each pairing a code with its message. The constructor is private, so
 * callers go through these functions, which return the error and leave the throwing to the caller.
 * Some take a message the caller has worded; the others word it themselves in English and Turkish
 * and let zuvaText choose.
 */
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

// The text is chosen when the error is made, so a later change of language does not reword it.
SheetReaderError SheetReaderError::emptyFile() {
    return SheetReaderError(SheetReaderErrorCode::emptyFile,
                            zuvaText("File contains no rows.", "Dosya hiç satır içermiyor."));
}

// The numbers are written as plain digits: 300000 rows and 16384 columns show as 4915200000 cells.
SheetReaderError SheetReaderError::tooLarge(std::uint64_t rows, std::uint64_t columns, std::uint64_t maximumCells) {
    const std::string r = std::to_string(rows), c = std::to_string(columns), cells = std::to_string(rows * columns),
                      most = std::to_string(maximumCells);
    return SheetReaderError(SheetReaderErrorCode::tooLarge,
                            zuvaText("The sheet would have " + r + " rows × " + c + " columns (" + cells +
                                         " cells); at most " + most + " cells can be read.",
                                     "Tablo " + r + " satır × " + c + " sütun (" + cells + " hücre) olurdu; en fazla " +
                                         most + " hücre okunabilir."));
}

// The name goes into the message as given, so a caller that wants no folders shown passes just the
// file name.
SheetReaderError SheetReaderError::notTextTable(const std::string& fileName) {
    return SheetReaderError(SheetReaderErrorCode::notTextTable,
                            zuvaText(fileName + " is not a text table: it holds binary data.",
                                     fileName + " bir metin tablosu değil: ikili veri içeriyor."));
}

}  // namespace zuva
