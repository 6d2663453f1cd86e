#pragma once
// The sidebar's texts that are more than a caption: the row counts, the title's tooltip, the column header and
// the four facts of the loaded file. Pure, so the rules are tested without a widget.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/model/SheetDocumentMetadata.h"
#include "kit/text/ZuvaLanguage.h"

namespace zuva::SheetSidebarText {

// "1,250 / 48,000": both counts grouped by the default locale; a left-to-right isolate in a right-to-left
// language, so the visible count is read first there too.
QString rowCounts(std::size_t visible, std::size_t total, ZuvaLanguage language);
// The source file's path, or the title of a sheet that has none.
std::string titleTooltip(const SheetDocumentMetadata& metadata);
// "COLUMNS (12)" / "SÜTUNLAR (12)": the count is never grouped.
std::string columnsHeader(std::size_t count, ZuvaLanguage language);

// "—" below one byte, else the byte formatter's text.
std::string sizeFact(std::int64_t bytes);
// "—" unless above zero, else whole milliseconds rounded: 12.6 gives "13 ms".
std::string loadFact(double milliseconds);
// The encoding's short label, the same in every language.
std::string encodingFact(SheetEncodingKind encoding);
// The delimiter's name in `language`; the tab shows a backslash and a t.
std::string delimiterFact(SheetDelimiterKind delimiter, ZuvaLanguage language);

}  // namespace zuva::SheetSidebarText
