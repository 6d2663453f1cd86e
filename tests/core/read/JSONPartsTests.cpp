// JSON Lines and JSON arrays read in parts side by side, and handed over part by part, against the one-pass read.
// Small parts put part edges everywhere: between CR and LF, inside escaped line breaks and braces in strings, on
// blank lines, on broken records; keys come in different orders and late, so each part finds its own columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/read/JSONArrayCuts.h"
#include "core/read/JSONSheetReader.h"
#include "core/read/ReadParts.h"
#include "core/read/TabularFileReader.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

constexpr std::size_t onePass = std::numeric_limits<std::size_t>::max();
const std::vector<std::size_t> partSizes = {1, 2, 3, 5, 7, 11, 16, 61, 256, 4096};

// The sheet as text: its headers, then each row's cells.
std::string sheetText(const SheetReadResult& result) {
    std::string text = "headers:";
    for (const auto& header : result.headers) text += "[" + header + "]";
    text += " width " + std::to_string(result.rows.columnCount());
    result.rows.forEachRow([&](std::size_t, const SheetRowView& row) {
        text += "\nrow:";
        for (std::size_t c = 0; c < row.size(); ++c) text += "[" + std::string(row[c]) + "]";
        return true;
    });
    return text;
}

// Inputs holding a NUL are std::string literals, which keep it.
using namespace std::string_literals;

struct LinesText {
    const char* name;
    std::string text;
};

const std::vector<LinesText>& linesTexts() {
    static const std::vector<LinesText> texts = {
        {"one record", "{\"a\":1}"},
        {"byte order mark", "\xEF\xBB\xBF{\"a\":1,\"b\":\"x\"}\n{\"b\":2,\"a\":3}\n{\"c\":null}\n"},
        {"CR LF and lone CR", "{\"a\":1}\r\n{\"b\":2}\r{\"a\":3,\"c\":[1,{\"d\":2}]}\r\n\r\n{\"c\":true}\r"},
        {"escaped line breaks and braces in strings",
         "{\"t\":\"a\\nb\\r\\n}{\",\"u\":\"{\\\"x\\\":1}\"}\n{\"u\":\"]\\\\\",\"t\":\"\\u000a\"}\n"},
        {"blank and white lines", "\n\n  \n\t{\"a\":1}  \n\n\r\n{\"b\":2}\n \n"},
        {"broken records at the edges",
         "{\"a\":1\n{\"b\":2}\n[1,2]\n\"text\"\n{\"c\":3,}\n{\"d\":4}}\n{\"e\":5}\nnull\n{\"f\":\"\xFF\"}\n"},
        {"keys in other orders and missing",
         "{\"z\":1,\"y\":2}\n{\"y\":3}\n{\"x\":4,\"z\":5}\n{}\n{\"w\":6,\"a\":7}\n"},
        {"records without keys first", "{}\n{}\n{\"k\":\"v\"}\n{}\n"},
        {"repeated and NUL keys", "{\"a\":1,\"a\":2}\n{\"a\\u0000\":3,\"b\":4}\n{\"b\":5,\"a\":6}\n"},
        {"nested values", "{\"o\":{\"p\":[1,2,{\"q\":\"}\\n\"}]},\"n\":-1.50e3}\n{\"n\":12345678901234567890}\n"},
        {"escapes and surrogate pairs", "{\"s\":\"\\uD834\\uDD1E \\u00e7 \\\"q\\\" \\/\"}\n{\"s\":\"\\uD834 "
                                        "alone\"}\n{\"\\u0073\":\"\\uDD1E\"}\n{\"t\":\"\\u0041\"}\n"},
        {"no record", "\n[1]\n\"x\"\n"},
    };
    return texts;
}

TEST(JSONLinesParts, EveryPartSizeGivesTheOnePassSheet) {
    for (const LinesText& input : linesTexts()) {
        // Repeated with keys that grow late, so that later parts bring columns of their own.
        std::string text;
        for (int i = 0; i < 6; ++i)
            text += input.text + "\n{\"late" + std::to_string(i) + "\":" + std::to_string(i) + "}\n";
        const std::string whole = sheetText(JSONSheetReader::parseLinesInParts(text, onePass));
        ASSERT_EQ(whole, sheetText(JSONSheetReader::parseLines(text))) << input.name;
        for (const std::size_t partBytes : partSizes)
            EXPECT_EQ(sheetText(JSONSheetReader::parseLinesInParts(text, partBytes)), whole)
                << input.name << ", parts of " << partBytes;
    }
}

// Generated records: keys drawn from a few in random orders, some missing, new ones now and then, values of
// every kind, line ends of every kind, broken lines among them.
std::string generatedLines(unsigned seed, std::size_t records) {
    std::mt19937 random(seed);
    const std::vector<std::string> values = {
        "1",    "-2.5e3",   "true",  "null",      "\"a\\nb\"",     "\"{}[]\"", "[1,{}]", "{\"x\":\"\\\"\"}",
        "\"\"", "\"İş 𝄞\"", "1e400", "\"]\\\\\"", "\"\\\\\\\"[,\""};
    const std::vector<std::string> ends = {"\n", "\r\n", "\r", "\n\n", " \n"};
    std::string text;
    for (std::size_t r = 0; r < records; ++r) {
        const std::size_t keys = random() % 5;
        text += '{';
        for (std::size_t k = 0; k < keys; ++k) {
            if (k) text += ',';
            const unsigned name = random() % 100 < 3 ? 10 + random() % 200 : random() % 6;
            text += "\"k" + std::to_string(name) + "\":" + values[random() % values.size()];
        }
        text += random() % 50 == 0 ? "" : "}";
        text += ends[random() % ends.size()];
    }
    return text;
}

TEST(JSONLinesParts, GeneratedRecordsGiveTheOnePassSheet) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::string text = generatedLines(seed, 800);
        const std::string whole = sheetText(JSONSheetReader::parseLinesInParts(text, onePass));
        for (const std::size_t partBytes : {std::size_t{1}, std::size_t{7}, std::size_t{61}, std::size_t{4096}})
            EXPECT_EQ(sheetText(JSONSheetReader::parseLinesInParts(text, partBytes)), whole)
                << "seed " << seed << ", parts of " << partBytes;
    }
}

// A file large enough to be read in parts by the file reader gives the one-pass sheet and column types, which
// are inferred from its first rows after the parts are joined.
TEST(JSONLinesParts, ALargeFileReadsAsOnePass) {
    test::TemporaryFolder directory;
    std::string text = generatedLines(7, 150000);
    text += "{\"k1\":\"last\",\"k999\":1}\n";
    const auto path = directory.path() / "records.jsonl";
    test::writeFile(path, text);
    const LoadedSheetPayload payload = TabularFileReader().readFile(path);
    const SheetReadResult whole = JSONSheetReader::parseLinesInParts(text, onePass);
    ASSERT_EQ(payload.columns.size(), whole.headers.size());
    for (std::size_t c = 0; c < whole.headers.size(); ++c) EXPECT_EQ(payload.columns[c].name, whole.headers[c]);
    EXPECT_EQ(payload.columns.back().name, "k999");
    EXPECT_TRUE(payload.rows == whole.rows);
}

// A document read: the sheet as text, or the failure's message (which holds where the text broke).
std::string documentOutcome(std::string_view text, std::size_t partBytes) {
    try {
        return sheetText(JSONSheetReader::parseDocumentInParts(text, partBytes));
    } catch (const nlohmann::json::exception& error) {
        return std::string("failed: ") + error.what();
    }
}

const std::vector<LinesText>& documents() {
    static const std::vector<LinesText> texts = {
        {"records", "[{\"a\":1,\"b\":\"x\"},{\"b\":2,\"c\":[1,2,{\"d\":\",\"}]},{},{\"e\":null}]"},
        {"byte order mark and white space", "\xEF\xBB\xBF \r\n[ {\"a\" : 1} ,\n\t{\"b\":2}\r\n,{\"a\":3} ]\n "},
        {"commas, brackets and escapes in strings",
         "[{\"s\":\"],[{,\\\",\"},{\"t\":\"\\\\\",\"u\":\"\\\\\\\\,]\"},{\"s\":\"\\u005d,\"}]"},
        {"keys growing late", "[{\"z\":1},{\"y\":2,\"z\":3},{\"x\":[{},[]]},{\"a\":{\"b\":[1,{\"c\":\"]\"}]}}]"},
        {"an element that is not an object", "[{\"a\":1},{\"a\":2},3,{\"a\":4}]"},
        {"nested arrays of records", "[[{\"a\":1}],{\"a\":2}]"},
        {"a trailing comma", "[{\"a\":1},{\"a\":2},]"},
        {"a missing comma", "[{\"a\":1},{\"a\":2} {\"a\":3},{\"a\":4}]"},
        {"an unclosed array", "[{\"a\":1},{\"a\":2},{\"a\":3}"},
        {"text after the array", "[{\"a\":1},{\"a\":2}] ,{\"a\":3}"},
        {"a NUL after the array", "[{\"a\":1},{\"a\":2}]\0,{\"a\":3}"s},
        {"a number out of range", "[{\"a\":1},{\"a\":1e999},{\"a\":3}]"},
        {"an unclosed string", "[{\"a\":1},{\"a\":\"x},{\"a\":3}]"},
        {"brackets that do not match", "[{\"a\":1},{\"a\":[2}],{\"a\":3}]"},
        {"an early close", "[{\"a\":1}],[{\"a\":2},{\"a\":3}]"},
        {"invalid UTF-8", "[{\"a\":1},{\"a\":\"\xFF\"},{\"a\":3}]"},
        {"escapes and surrogate pairs", "[{\"s\":\"\\uD834\\uDD1E,\\u005B\"},{\"\\u0073\":\"\\\"]\"}]"},
        {"a lone surrogate", "[{\"s\":1},{\"s\":\"\\uD834,\"},{\"s\":3}]"},
        {"an object at the top", "{\"rows\":[{\"a\":1},{\"a\":2}],\"n\":2}"},
        // An object whose first member holding an array is its last is read in parts from that array; a guess
        // of that array's end that is wrong fails the parts.
        {"an object whose last member holds the records",
         "{\"n\":2,\"meta\":{\"a\":[1,\"]\"]},\"rows\":[{\"a\":1},{\"b\":\"],\"},{\"a\":3}]}"},
        {"an object with white space", "\xEF\xBB\xBF {\"rows\" : [ {\"a\":1} ,\n{\"a\":2} ] } \n"},
        {"an object whose first array is not its last member",
         "{\"rows\":[{\"a\":1},{\"a\":2}],\"more\":[{\"b\":1},{\"b\":2}]}"},
        {"an object whose first array holds a number", "{\"tags\":[1,2],\"rows\":[{\"a\":1},{\"a\":2}]}"},
        {"an object whose records hold a number", "{\"x\":true,\"rows\":[{\"a\":1},2,{\"a\":3}]}"},
        {"an object whose records are broken", "{\"rows\":[{\"a\":1},{\"a\":},{\"a\":3}]}"},
        {"an object with text after it", "{\"rows\":[{\"a\":1},{\"a\":2}]} ]}"},
        {"an object whose records array is empty", "{\"rows\":[]}"},
    };
    return texts;
}

TEST(JSONArrayParts, EveryPartSizeGivesTheOnePassSheetOrFailure) {
    for (const LinesText& input : documents()) {
        const std::string whole = documentOutcome(input.text, onePass);
        ASSERT_EQ(whole, documentOutcome(input.text, 0)) << input.name;
        for (const std::size_t partBytes : partSizes)
            EXPECT_EQ(documentOutcome(input.text, partBytes), whole) << input.name << ", parts of " << partBytes;
    }
}

// The offsets after the commas between the top-level array's elements, walked byte by byte.
std::set<std::size_t> elementEnds(std::string_view text) {
    std::set<std::size_t> ends;
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char byte = text[at];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (byte == '\\')
                escaped = true;
            else if (byte == '"')
                inString = false;
        } else if (byte == '"') {
            inString = true;
        } else if (byte == '[' || byte == '{') {
            ++depth;
        } else if (byte == ']' || byte == '}') {
            --depth;
        } else if (byte == ',' && depth == 1) {
            ends.insert(at + 1);
        }
    }
    return ends;
}

TEST(JSONArrayParts, CutsFollowCommasBetweenElementsOnly) {
    for (const LinesText& input : documents()) {
        if (!nlohmann::json::accept(input.text)) continue;
        const std::set<std::size_t> ends = elementEnds(input.text);
        for (const std::size_t partBytes : partSizes) {
            const std::vector<std::size_t> cuts = JSONArrayCuts::find(input.text, partBytes);
            ASSERT_GE(cuts.size(), 2U);
            EXPECT_EQ(cuts.front(), 0U);
            EXPECT_EQ(cuts.back(), input.text.size());
            for (std::size_t i = 1; i + 1 < cuts.size(); ++i)
                EXPECT_TRUE(ends.contains(cuts[i])) << input.name << ", parts of " << partBytes << ", cut " << cuts[i];
            // An element end past the first nominal part makes a cut.
            if (!ends.empty() && *ends.rbegin() > partBytes) {
                EXPECT_GT(cuts.size(), 2U) << input.name << ", parts of " << partBytes;
            }
            // Cut again from an element end on, the text gives element ends after it.
            for (const std::size_t from : ends) {
                const std::vector<std::size_t> later = JSONArrayCuts::find(input.text, partBytes, from);
                ASSERT_GE(later.size(), 2U);
                EXPECT_EQ(later.front(), from);
                EXPECT_EQ(later.back(), input.text.size());
                for (std::size_t i = 1; i + 1 < later.size(); ++i)
                    EXPECT_TRUE(ends.contains(later[i]) && later[i] > from)
                        << input.name << ", parts of " << partBytes << " from " << from << ", cut " << later[i];
            }
        }
    }
}

// An array of generated records, one or several a line.
std::string generatedDocument(unsigned seed) {
    std::string text = "[";
    for (std::size_t r = 0; r < 600; ++r) {
        const std::string record = generatedLines(seed * 1000 + static_cast<unsigned>(r), 1);
        // Only whole records: a broken one would fail the document in every read alike.
        if (!nlohmann::json::accept(record) || record.find("1e400") != std::string::npos) continue;
        text += (text.size() == 1 ? "" : r % 3 ? "," : ",\n") + record.substr(0, record.find_last_of('}') + 1);
    }
    return text + "]";
}

TEST(JSONArrayParts, GeneratedRecordsGiveTheOnePassSheet) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::string text = generatedDocument(seed);
        const std::string whole = documentOutcome(text, onePass);
        ASSERT_EQ(whole.rfind("headers:[", 0), 0U) << whole.substr(0, 200);
        const std::set<std::size_t> ends = elementEnds(text);
        for (const std::size_t partBytes : {std::size_t{1}, std::size_t{7}, std::size_t{61}, std::size_t{4096}}) {
            EXPECT_EQ(documentOutcome(text, partBytes), whole) << "seed " << seed << ", parts of " << partBytes;
            const std::vector<std::size_t> cuts = JSONArrayCuts::find(text, partBytes);
            // About one part per partBytes, or per element where elements are longer.
            EXPECT_GE(cuts.size() - 1, std::min(ends.size(), text.size() / partBytes) / 4)
                << "seed " << seed << ", parts of " << partBytes;
            for (std::size_t i = 1; i + 1 < cuts.size(); ++i)
                EXPECT_TRUE(ends.contains(cuts[i])) << "seed " << seed << ", parts of " << partBytes;
        }
    }
}

// The records handed over part by part (every column asked for), put back in part order as a sheet under the
// columns settled once every record is read, each row with the cells of the first records' columns (`width` of
// them), the only ones laid out; "read whole" when the hand-over declines, for the whole read to answer. Unless
// `settles`, later keys make the records come again under every column.
std::string handedOverOutcome(bool document, std::string_view text, std::size_t partBytes, std::size_t firstRows,
                              std::vector<char> asked = {}, bool settles = true) {
    std::vector<std::string> headers;
    std::size_t width = 0;
    std::mutex lock;
    std::map<std::size_t, SheetRows> parts;
    const auto hand = document ? JSONSheetReader::handDocumentOver : JSONSheetReader::handLinesOver;
    const bool handed = hand(
        text, nullptr, firstRows, partBytes,
        [&](const SheetReadResult& head) {
            EXPECT_TRUE(headers.empty() || head.headers.size() > width) << "again only under more columns";
            headers = head.headers;
            width = headers.size();
            parts.clear();
            return std::optional(asked);
        },
        [&](std::size_t part, const SheetRows& rows) {
            const std::lock_guard held(lock);
            EXPECT_TRUE(parts.emplace(part, rows).second) << "part " << part << " twice";
        },
        [&](const std::vector<std::string>& columns) {
            EXPECT_GT(columns.size(), width) << "settled only for keys the head lacks";
            if (settles) headers = columns;
            return settles;
        });
    if (!handed) return "read whole";
    std::string sheet = "headers:";
    for (const auto& header : headers) sheet += "[" + header + "]";
    sheet += " width " + std::to_string(width);
    std::size_t expectedPart = 0;
    for (const auto& [number, rows] : parts) {
        EXPECT_EQ(number, expectedPart++) << "parts are numbered without gaps";
        rows.forEachRow([&](std::size_t, const SheetRowView& row) {
            EXPECT_EQ(row.size(), width);
            sheet += "\nrow:";
            for (std::size_t c = 0; c < row.size(); ++c) sheet += "[" + std::string(row[c]) + "]";
            return true;
        });
    }
    return sheet;
}

// The one-pass sheet as handedOverOutcome() writes what was handed over: every header, the cells of the first
// `width` columns.
std::string firstColumnsText(const SheetReadResult& whole, std::size_t width) {
    std::string text = "headers:";
    for (const auto& header : whole.headers) text += "[" + header + "]";
    text += " width " + std::to_string(width);
    whole.rows.forEachRow([&](std::size_t, const SheetRowView& row) {
        text += "\nrow:";
        for (std::size_t c = 0; c < width; ++c) text += "[" + std::string(row[c]) + "]";
        return true;
    });
    return text;
}

const std::vector<std::size_t> handedPartSizes = {1, 7, 61, 4096};

TEST(JSONLinesParts, RecordsHandedOverAreThoseOfOnePass) {
    for (const LinesText& input : linesTexts()) {
        // Every key is in the first repetition, which the head holds; the text runs well past the head.
        std::string text;
        while (text.size() < 16384) text += input.text + "\n";
        const std::string whole = sheetText(JSONSheetReader::parseLinesInParts(text, onePass));
        const bool hasKeys = whole.rfind("headers:[", 0) == 0;
        for (const std::size_t partBytes : handedPartSizes) {
            EXPECT_EQ(handedOverOutcome(false, text, partBytes, 12), hasKeys ? whole : "read whole")
                << input.name << ", parts of " << partBytes;
            // A key first met after the head is settled among the columns once every record is read (a head of
            // no records reads on to the end).
            const std::string late = text + "{\"late\":1}\n";
            const SheetReadResult lateWhole = JSONSheetReader::parseLinesInParts(late, onePass);
            EXPECT_EQ(handedOverOutcome(false, late, partBytes, 12),
                      firstColumnsText(lateWhole, lateWhole.headers.size() - (hasKeys ? 1 : 0)))
                << input.name << ", parts of " << partBytes;
        }
    }
    // Generated lines, their keys all in the first few records.
    for (unsigned seed = 1; seed <= 3; ++seed) {
        std::string text = "{\"k0\":0,\"k1\":1,\"k2\":2,\"k3\":3,\"k4\":4,\"k5\":5}\n";
        for (const std::string& line : std::vector<std::string>{generatedLines(seed, 900)})
            for (std::size_t at = 0; at < line.size();) {
                // Only lines without the rare keys (of two digits or more).
                const std::size_t end = std::min(line.size(), line.find_first_of("\r\n", at) + 1);
                const std::string_view one = std::string_view(line).substr(at, end - at);
                bool rare = false;
                for (std::size_t k = one.find("\"k"); k != std::string_view::npos; k = one.find("\"k", k + 1))
                    rare = rare || (k + 3 < one.size() && std::isdigit(static_cast<unsigned char>(one[k + 3])));
                if (!rare) text += one;
                at = end;
            }
        const std::string whole = sheetText(JSONSheetReader::parseLinesInParts(text, onePass));
        for (const std::size_t partBytes : handedPartSizes)
            EXPECT_EQ(handedOverOutcome(false, text, partBytes, 5), whole)
                << "seed " << seed << ", parts of " << partBytes;
    }
}

TEST(JSONArrayParts, RecordsHandedOverAreThoseOfOnePass) {
    for (const LinesText& input : documents()) {
        // The elements repeated inside the one array, where the text is an array.
        const std::string_view body(input.text);
        const std::size_t open = body.find('['), close = body.rfind(']');
        std::string text(input.text);
        if (open != std::string_view::npos && close != std::string_view::npos && open < close &&
            body.substr(0, open).find('{') == std::string_view::npos) {
            const std::string elements(body.substr(open + 1, close - open - 1));
            text = std::string(body.substr(0, open + 1)) + elements;
            for (int i = 0; i < 30; ++i) text += "," + elements;
            text += body.substr(close);
        }
        const std::string whole = documentOutcome(text, onePass);
        const bool hasKeys = whole.rfind("headers:[", 0) == 0;
        const std::size_t first = text.find_first_not_of("\xEF\xBB\xBF \t\r\n");
        const std::string_view name = input.name;
        const bool opensArray = (first != std::string::npos && text[first] == '[') ||
                                name == "an object whose last member holds the records" ||
                                name == "an object with white space";
        for (const std::size_t partBytes : handedPartSizes) {
            // A document that fails, or whose top level is no array of objects, is left to the whole read.
            const std::string handed = handedOverOutcome(true, text, partBytes, 12);
            EXPECT_EQ(handed, hasKeys && opensArray ? whole : "read whole") << input.name << ", parts of " << partBytes;
        }
    }
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const std::string text = generatedDocument(seed);
        const std::string whole = documentOutcome(text, onePass);
        for (const std::size_t partBytes : handedPartSizes) {
            // The rare keys come late, settled among the columns as one pass gives them.
            const std::string handed = handedOverOutcome(true, text, partBytes, 5);
            const std::size_t width = std::stoul(handed.substr(handed.find(" width ") + 7));
            EXPECT_EQ(handed, firstColumnsText(JSONSheetReader::parseDocumentInParts(text, onePass), width))
                << "seed " << seed << ", parts of " << partBytes;
            EXPECT_EQ(handedOverOutcome(true, text, partBytes, 1000), whole)
                << "seed " << seed << ", parts of " << partBytes;
        }
    }
}

// Records of the keys b, a and c, members missing and in other orders, with records bringing keys the first ones
// lack put in at the places given (as a share of the records; 1 for after the last one).
std::vector<std::string> recordsWithLateKeys(const std::vector<std::pair<double, std::string>>& late) {
    const std::vector<std::string> values = {
        "1",           "-2.5e3", "true",           "false", "null",
        "\"x,]}\\n\"", "[1,{}]", "{\"o\":[null]}", "\"\"",  "12345678901234567890"};
    std::vector<std::string> records;
    for (std::size_t r = 0; r < 240; ++r) {
        const std::string b = "\"b\":" + values[r % values.size()], a = "\"a\":" + values[(r * 7) % values.size()];
        const std::string c = "\"c\":\"" + std::to_string(r) + "\"";
        records.push_back(r % 3 == 0   ? "{" + b + "," + a + "," + c + "}"
                          : r % 3 == 1 ? "{" + c + "," + a + "}"
                                       : "{" + a + "," + b + "," + c + "}");
    }
    for (auto at = late.rbegin(); at != late.rend(); ++at)
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(at->first * static_cast<double>(records.size())),
                       at->second);
    return records;
}

const std::vector<std::pair<const char*, std::vector<std::pair<double, std::string>>>>& lateKeyCases() {
    static const std::vector<std::pair<const char*, std::vector<std::pair<double, std::string>>>> cases = {
        {"in a middle part", {{0.5, "{\"a\":1,\"late\":\"x\"}"}}},
        {"in the last record", {{1.0, "{\"c\":\"end\",\"z\":[1,2],\"y\":{\"k\":null}}"}}},
        // A second column of a name in another case: a read gives both, SQL refuses them.
        {"twins differing in case", {{0.4, "{\"A\":1}"}, {0.8, "{\"B\":true,\"a\":2}"}}},
        // Every kind of value under the later keys, and a key two parts bring keeps its first place.
        {"every value kind, met again later",
         {{0.3, "{\"n\":null,\"t\":true,\"f\":false,\"s\":\"s\",\"i\":-7,\"r\":1.5e300,\"l\":[],\"o\":{}}"},
          {0.6, "{\"s\":\"again\",\"e\":\"\"}"},
          {0.9, "{\"e\":1,\"d\":2,\"s\":3}"}}},
        {"keys new to many records", {{0.35, "{\"m1\":1}"}, {0.36, "{\"m0\":1,\"m2\":2}"}, {0.7, "{\"m3\":1}"}}},
    };
    return cases;
}

// Keys the first records lack, wherever they come, are settled among the columns in the order one pass gives, and
// every record handed over is the one-pass row under the first records' columns, or, handed over again, under
// them all: JSON Lines and arrays, parts of every size.
TEST(JSONLinesParts, LateKeysSettleAsOnePassGivesThem) {
    for (const auto& [name, late] : lateKeyCases()) {
        const std::vector<std::string> records = recordsWithLateKeys(late);
        std::string lines, array = "[";
        for (std::size_t r = 0; r < records.size(); ++r) {
            lines += records[r] + (r % 4 ? "\n" : "\r\n");
            array += (r ? (r % 5 ? "," : ",\n") : "") + records[r];
        }
        array += "]";
        // The same records in an object's last member, after others that hold brackets.
        const std::string object = "{\"meta\":{\"tags\":[1,\"]\",{}]},\"count\":240,\"rows\":" + array + "}\n";
        array += "\n";
        for (const std::string* form : std::vector<const std::string*>{&lines, &array, &object}) {
            const bool document = form != &lines;
            const std::string& text = *form;
            const SheetReadResult whole = document ? JSONSheetReader::parseDocumentInParts(text, onePass)
                                                   : JSONSheetReader::parseLinesInParts(text, onePass);
            ASSERT_GT(whole.headers.size(), 3U) << name;
            for (const std::size_t partBytes : handedPartSizes) {
                const std::string handed = handedOverOutcome(document, text, partBytes, 12);
                // Parts of 4 KiB make a head that may hold the first later keys.
                const std::size_t width = std::stoul(handed.substr(handed.find(" width ") + 7));
                EXPECT_TRUE(width == 3 || partBytes == 4096) << name << ", parts of " << partBytes;
                EXPECT_EQ(handed, firstColumnsText(whole, width))
                    << name << ", " << text.substr(0, 3) << ", parts of " << partBytes;
                // A taker the first columns do not serve gets every record again under all of them.
                EXPECT_EQ(handedOverOutcome(document, text, partBytes, 12, {}, false), sheetText(whole))
                    << name << ", " << text.substr(0, 3) << ", parts of " << partBytes << ", again";
                const SheetReadResult inParts = document ? JSONSheetReader::parseDocumentInParts(text, partBytes)
                                                         : JSONSheetReader::parseLinesInParts(text, partBytes);
                EXPECT_EQ(sheetText(inParts), sheetText(whole))
                    << name << ", " << text.substr(0, 3) << ", parts of " << partBytes;
            }
        }
    }
}

// A taker that has rows enough still learns the columns every record gives, and where it refuses them gets the
// records again under them all; a document that fails after the rows it took leaves the answer to the whole read.
TEST(JSONLinesParts, RowsEnoughStillReadsTheKeysToTheEnd) {
    const std::vector<std::string> records = recordsWithLateKeys(lateKeyCases()[3].second);
    std::string lines, array = "[";
    for (std::size_t r = 0; r < records.size(); ++r) {
        lines += records[r] + "\n";
        array += (r ? "," : "") + records[r];
    }
    const std::string broken = array + ",{\"a\":}]";
    array += "]";
    const struct {
        const char* name;
        bool document;
        const std::string& text;
        bool settles;
        bool handed;
        std::size_t takes;  // of part 0, each after a begin()
    } cases[] = {
        {"lines", false, lines, true, true, 1},
        {"array", true, array, true, true, 1},
        {"array whose last element is broken", true, broken, true, false, 1},
        {"lines, settling refused", false, lines, false, true, 2},
        {"array, settling refused", true, array, false, true, 2},
    };
    const SheetReadResult whole = JSONSheetReader::parseLinesInParts(lines, onePass);
    for (const auto& c : cases)
        for (const std::size_t partBytes : handedPartSizes) {
            std::vector<std::string> settled, begun;
            std::size_t taken = 0;
            const auto hand = c.document ? JSONSheetReader::handDocumentOver : JSONSheetReader::handLinesOver;
            const bool handed = hand(
                c.text, nullptr, 12, partBytes,
                [&](const SheetReadResult& head) {
                    begun = head.headers;
                    return std::optional(std::vector<char>());
                },
                [&](std::size_t part, const SheetRows&) {
                    EXPECT_EQ(part, 0U) << "no part is handed over after the taker had enough";
                    ++taken;
                    throw ReadParts::RowsEnough();
                },
                [&](const std::vector<std::string>& columns) {
                    settled = columns;
                    return c.settles;
                });
            EXPECT_EQ(handed, c.handed) << c.name << ", parts of " << partBytes;
            EXPECT_EQ(taken, c.takes) << c.name << ", parts of " << partBytes;
            if (c.handed) {
                EXPECT_EQ(settled, whole.headers) << c.name << ", parts of " << partBytes;
            }
            if (c.takes == 2) {
                EXPECT_EQ(begun, whole.headers) << c.name << ", parts of " << partBytes;
            }
        }
}

// Only the columns asked for are laid out after the head; the head's rows, which the columns' types come from,
// come whole.
TEST(JSONLinesParts, PartsLeaveTheColumnsNotAskedForEmpty) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "{\"a\":1,\"b\":\"x\\\"y\",\"c\":[{\"d\":\"}\"}]}\n";
    const std::string onlyB = handedOverOutcome(false, text, 256, 10, {0, 1, 0});
    // The head ends at the first line break past its bytes, holding at least the records asked for.
    const std::string cut = "\nrow:[][x\"y][]";
    const std::size_t firstCut = onlyB.find(cut);
    ASSERT_NE(firstCut, std::string::npos) << onlyB.substr(0, 300);
    const auto headRows = static_cast<std::size_t>(
        std::count(onlyB.begin(), onlyB.begin() + static_cast<std::ptrdiff_t>(firstCut), '\n'));
    EXPECT_GE(headRows, 10u);
    std::string wanted = "headers:[a][b][c] width 3";
    for (std::size_t row = 0; row < 300; ++row) wanted += row < headRows ? "\nrow:[1][x\"y][[{\"d\":\"}\"}]]" : cut;
    EXPECT_EQ(onlyB, wanted);
}

}  // namespace
}  // namespace zuva
