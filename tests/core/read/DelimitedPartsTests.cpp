// Delimited text read in parts side by side against the one-pass read. Small parts put part edges everywhere:
// inside quotes, between CR and LF, on a quote's doubling, in the middle of a multi-byte character.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "core/read/DelimitedParser.h"
#include "core/read/DelimitedRecordCuts.h"
#include "core/read/SheetReadProgress.h"
#include "core/read/SheetReaderError.h"
#include "core/read/TabularFileReader.h"
#include "kit/platform/ZuvaEnum.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using Records = std::vector<std::vector<std::string>>;

constexpr std::size_t onePass = std::numeric_limits<std::size_t>::max();
const std::vector<std::size_t> partSizes = {1, 2, 3, 5, 7, 16, 61, 256, 4096};
// Each read in parts starts threads; fewer sizes keep the whole reads quick.
const std::vector<std::size_t> readPartSizes = {1, 3, 7, 64, 4096};
const std::vector<std::size_t> handedOverPartSizes = {64, 4096};

struct HostileText {
    const char* name;
    std::string body;  // repeated until the text is long enough
};

// Inputs holding a NUL are std::string literals, which keep it.
using namespace std::string_literals;

const std::vector<HostileText>& hostileTexts() {
    static const std::vector<HostileText> texts = {
        {"plain", "id,name,amount\n1,Ali,3.5\n2,Ayşe,-4\n"},
        {"quoted line breaks", "a,\"one\ntwo\",b\n\"x\n\ny\",\"\n\",z\n"},
        {"CR LF", "a,b\r\nc,\"d\r\ne\"\r\n"},
        {"lone CR", "a,b\rc,d\r\"e\rf\"\r"},
        {"CR then a quoted LF", "a,\"b\r\"\nc,d\r"},
        {"blank lines", "\n\na,b\n\r\n\r\n\rc\n\n"},
        {"quoted empty lines", "a\n\"\"\n\"\"\r\nb\n"},
        {"doubled quotes", "\"\"\"\",\"a\"\"b\"\"\"\n\"\"\"\n\",c\n"},
        {"quote mid-field is text", "ab\"c,d\"\ne\"\nf,g\n"},
        // Counting quotes would take the first one as an opening and cut inside the quoted line break.
        {"quote mid-field before a quoted line break", "ab\"c\n\"d\ne\"\n"},
        {"text after closing quote", "\"ab\"cd\"e,f\n\"x\"\"y\"z\n"},
        {"quote after a space", "x, \"a,b\nc\",d\n"},
        {"ragged", "a,b,c,d\ne\nf,g,h,i,j,k\n,\n,,,,,,,\n"},
        {"multi-byte text", "İstanbul,\"Çağrı\nşöğüı\",ÖÜ\n€,𝄞,\"ğ\"\"ş\"\n"},
        {"tabs and semicolons", "a\tb;c\n\"d\te\"\tf\n"},
        {"quote in the last byte", "a,b\nc,\""},
        {"unquoted quote in the last byte", "a,b\nc,d\""},
        {"no line break at the end", "a,b\nc,d"},
    };
    return texts;
}

// The body repeated to at least `bytes`.
std::string repeated(const std::string& body, std::size_t bytes) {
    std::string text;
    while (text.size() < bytes) text += body;
    return text;
}

// The records of `text` parsed span by span at the given cuts.
Records recordsInParts(std::string_view text, SheetDelimiterKind delimiter, const std::vector<std::size_t>& cuts) {
    Records records;
    for (std::size_t part = 0; part + 1 < cuts.size(); ++part) {
        const Records some =
            TabularFileReader::parseDelimitedText(text.substr(cuts[part], cuts[part + 1] - cuts[part]), delimiter)
                .toVectors();
        records.insert(records.end(), some.begin(), some.end());
    }
    return records;
}

// The line breaks of the text from `from` on, one byte after another: LF, CR LF and a lone CR once each.
std::uint64_t lineBreaksFrom(std::string_view text, std::size_t from) {
    std::uint64_t count = 0;
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++count;
    return count;
}

// Cuts at every part size give the one-pass records, and are ascending from 0 to the end; the line breaks counted
// as the cuts are found are those of one count over the text.
void expectCutsKeepTheRecords(std::string_view text, SheetDelimiterKind delimiter, const std::string& label) {
    const Records whole = TabularFileReader::parseDelimitedText(text, delimiter).toVectors();
    for (const std::size_t partBytes : partSizes) {
        std::uint64_t lineBreaks = 1234;
        const std::vector<std::size_t> cuts =
            DelimitedRecordCuts::find(text, asciiByte(delimiter), 0, partBytes, &lineBreaks);
        EXPECT_EQ(cuts, DelimitedRecordCuts::find(text, asciiByte(delimiter), 0, partBytes)) << label;
        EXPECT_EQ(lineBreaks, lineBreaksFrom(text, 0)) << label << ", parts of " << partBytes;
        ASSERT_GE(cuts.size(), 2u) << label;
        EXPECT_EQ(cuts.front(), 0u) << label;
        EXPECT_EQ(cuts.back(), text.size()) << label;
        for (std::size_t i = 1; i + 1 < cuts.size(); ++i) EXPECT_LT(cuts[i - 1], cuts[i]) << label;
        EXPECT_EQ(recordsInParts(text, delimiter, cuts), whole) << label << ", parts of " << partBytes;
    }
}

TEST(DelimitedRecordCutsTests, PartsParseIntoTheRecordsOfOnePass) {
    for (const auto& item : hostileTexts())
        expectCutsKeepTheRecords(repeated(item.body, 600), SheetDelimiterKind::comma, item.name);
    // One record longer than many parts: a quoted field holding every special byte.
    std::string huge = "a,b\n\"" + repeated("x,\n\r\"\";", 20000) + "\",c\nd,e\n";
    expectCutsKeepTheRecords(huge, SheetDelimiterKind::comma, "one huge record");
    expectCutsKeepTheRecords("a\n\"" + repeated("b\nc,", 3000), SheetDelimiterKind::comma, "unclosed quote");
    expectCutsKeepTheRecords(repeated("a\tb;c\n\"d\te\"\tf\n", 600), SheetDelimiterKind::tab, "tab");
}

TEST(DelimitedRecordCutsTests, CutsAfterTheStartKeepTheRecords) {
    // A read cuts only the text after its first records; a cut never lands before `from`.
    const std::string text = repeated("a,\"b\nc\"\r\nd,e\n", 400);
    const std::size_t from = text.find("d,e");
    const Records whole =
        TabularFileReader::parseDelimitedText(text.substr(from), SheetDelimiterKind::comma).toVectors();
    for (const std::size_t partBytes : partSizes) {
        std::uint64_t lineBreaks = 0;
        const std::vector<std::size_t> cuts = DelimitedRecordCuts::find(text, ',', from, partBytes, &lineBreaks);
        EXPECT_EQ(lineBreaks, lineBreaksFrom(text, from)) << partBytes;
        EXPECT_EQ(cuts.front(), from);
        EXPECT_EQ(recordsInParts(text, SheetDelimiterKind::comma, cuts), whole) << partBytes;
    }
    EXPECT_EQ(DelimitedRecordCuts::find(text, ',', text.size(), 7),
              (std::vector<std::size_t>{text.size(), text.size()}));
}

TEST(DelimitedRecordCutsTests, RandomTextsOfSpecialBytesKeepTheirRecords) {
    // Mostly the bytes the parser's rules are about, so that every state meets every byte.
    const std::string alphabet = "ab,,\"\"\"\n\n\r ;";
    std::mt19937 random(20251214);
    for (int round = 0; round < 3000; ++round) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, 160)(random), ' ');
        for (char& byte : text)
            byte = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        expectCutsKeepTheRecords(text, SheetDelimiterKind::comma, "random text " + std::to_string(round));
        if (HasFailure()) break;
    }
}

// Where the parser starts a record after the end of another.
struct RecordStarts {
    std::vector<std::size_t> offsets;
    void field(std::string_view) {}
    void endRecord(std::size_t next) { offsets.push_back(next); }
};

// The cuts follow the parser's quoting rules with a state machine of their own. Cut after every byte, they fall
// on exactly the record ends the parser sees: each of its records ends at a cut, and a cut it does not end a
// record at ends a line it drops as empty.
TEST(DelimitedRecordCutsTests, CutsFallWhereTheParserEndsRecords) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& item : hostileTexts()) texts.emplace_back(item.name, repeated(item.body, 200));
    const std::string alphabet = "ab,,\"\"\"\n\n\r ;";
    std::mt19937 random(20261214);
    for (int round = 0; round < 2000; ++round) {
        std::string text(std::uniform_int_distribution<std::size_t>(0, 120)(random), ' ');
        for (char& byte : text)
            byte = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        texts.emplace_back("random text " + std::to_string(round), text);
    }
    for (const auto& [name, text] : texts) {
        RecordStarts starts;
        DelimitedParser(text, ',').parse(starts);
        const std::vector<std::size_t> cuts = DelimitedRecordCuts::find(text, ',', 0, 1);
        for (const std::size_t start : starts.offsets)
            EXPECT_TRUE(start == text.size() || std::binary_search(cuts.begin(), cuts.end(), start))
                << name << ": the parser starts a record at " << start << ", where there is no cut";
        for (std::size_t i = 1; i + 1 < cuts.size(); ++i)
            if (std::find(starts.offsets.begin(), starts.offsets.end(), cuts[i]) == starts.offsets.end()) {
                const std::string_view line = std::string_view(text).substr(cuts[i - 1], cuts[i] - cuts[i - 1]);
                EXPECT_TRUE(TabularFileReader::parseDelimitedText(line, SheetDelimiterKind::comma).empty())
                    << name << ": a cut at " << cuts[i] << " ends no record the parser sees";
            }
        if (HasFailure()) break;
    }
}

// What a read gave: encoding, delimiter, headers with their types and every cell; or its error.
void appendColumns(std::string& text, const std::vector<SheetColumnSchema>& columns) {
    for (const auto& column : columns)
        text += "[" + column.name + " " + std::string(rawValue(column.inferredType)) + "]";
}

void appendRows(std::string& text, const SheetRows& rows) {
    rows.forEachRow([&](std::size_t, const SheetRowView& row) {
        text += "\nrow:";
        for (std::size_t c = 0; c < row.size(); ++c) text += "[" + std::string(row[c]) + "]";
        return true;
    });
}

std::string outcome(const std::filesystem::path& path, std::size_t partBytes) {
    try {
        const LoadedSheetPayload payload = TabularFileReader(partBytes).readFile(path);
        std::string text = std::string(rawValue(payload.metadata.encoding)) + " " +
                           std::string(rawValue(payload.metadata.delimiter)) + "\nheaders:";
        appendColumns(text, payload.columns);
        appendRows(text, payload.rows);
        return text;
    } catch (const std::exception& error) {
        return std::string("error: ") + error.what();
    }
}

// The outcome of readFile without its first line (the encoding and the delimiter, which a read in parts does
// not report).
std::string withoutMetadata(const std::string& outcome) {
    return outcome.starts_with("error: ") ? outcome : outcome.substr(outcome.find('\n') + 1);
}

// The same from the rows handed over part by part (from several threads, in any order), put back in part order;
// a text the parts refuse (not UTF-8 after all) is read whole, as a caller would.
std::string outcomeInParts(const std::filesystem::path& path, std::size_t partBytes) {
    try {
        std::vector<SheetColumnSchema> columns;
        std::mutex lock;
        std::map<std::size_t, SheetRows> parts;
        const bool read = TabularFileReader(partBytes).readInParts(
            path,
            [&](const std::vector<SheetColumnSchema>& found) {
                columns = found;
                return std::optional(std::vector<char>{});
            },
            [&](std::size_t part, const SheetRows& rows) {
                const std::lock_guard held(lock);
                EXPECT_TRUE(parts.emplace(part, rows).second) << "part " << part << " twice";
            });
        if (!read) return withoutMetadata(outcome(path, onePass));
        std::string text = "headers:";
        appendColumns(text, columns);
        std::size_t expectedPart = 0;
        for (const auto& [number, rows] : parts) {
            EXPECT_EQ(number, expectedPart++) << "parts are numbered without gaps";
            appendRows(text, rows);
        }
        return text;
    } catch (const std::exception& error) {
        return std::string("error: ") + error.what();
    }
}

class DelimitedRowsReaderTests : public ::testing::Test {
protected:
    // Reads the bytes in one pass and in parts of every size; all must agree.
    void expectPartsReadAsOnePass(std::string_view bytes, const std::string& label,
                                  const std::string& fileName = "sheet.csv") {
        const auto path = folder / fileName;
        test::writeFile(path, bytes);
        const std::string expected = outcome(path, onePass);
        for (const std::size_t partBytes : readPartSizes)
            EXPECT_EQ(outcome(path, partBytes), expected) << label << ", parts of " << partBytes;
        // Handed over part by part, the rows are the same. Each part handed over is a sheet of its own, so parts of a
        // few bytes would make thousands of them: parts of a few records and of many.
        for (const std::size_t partBytes : handedOverPartSizes)
            EXPECT_EQ(outcomeInParts(path, partBytes), withoutMetadata(expected))
                << label << ", handed over in parts of " << partBytes;
    }

    test::TemporaryFolder folder;
};

TEST_F(DelimitedRowsReaderTests, HostileTextsReadAsInOnePass) {
    // Long enough that records past the first 200 (which fix the width) are read in parts.
    for (const auto& item : hostileTexts()) {
        expectPartsReadAsOnePass(repeated(item.body, 8000), item.name);
        expectPartsReadAsOnePass("\xEF\xBB\xBF" + repeated(item.body, 8000), std::string(item.name) + " after a BOM");
    }
    expectPartsReadAsOnePass(repeated("a,b\n", 2000) + "\"" + repeated("x,\n\r\"\";", 20000) + "\",c\nd,e\n",
                             "one huge record");
    expectPartsReadAsOnePass(repeated("a,b\n", 2000) + "c,\"" + repeated("d\ne,", 500), "unclosed quote");
    expectPartsReadAsOnePass(repeated("a,b\n", 80000) + "c,\0d\n"s + repeated("e,f\n", 300), "a NUL past the start");
    expectPartsReadAsOnePass(repeated("ad\tşehir\n", 2000), "tab-separated", "sheet.tsv");
}

TEST_F(DelimitedRowsReaderTests, ReadingInPartsStopsWhereItCannotGoOn) {
    struct Case {
        const char* name;
        std::string fileName;
        std::string bytes;
        bool begins;      // whether begin() is called
        bool goesOn;      // what begin() answers
        bool readsWhole;  // the result
    };
    const std::string body = repeated("id,name\n1,Ayşe\n", 400000);
    const std::vector<Case> cases = {
        {"read through", "sheet.csv", body, true, true, true},
        {"stopped by begin", "sheet.csv", body, true, false, false},
        {"read whole only", "sheet.xlsx", "{\"a\":1}\n", false, true, false},
        // The start reads as UTF-8; a byte far after it is not, and the whole read decodes the text instead.
        {"not UTF-8 after the start", "sheet.csv", body + "2,\xFF\n" + body, true, true, false},
    };
    for (const auto& item : cases) {
        const auto path = folder / item.fileName;
        test::writeFile(path, item.bytes);
        for (const std::size_t partBytes : {std::size_t{0}, std::size_t{4096}}) {
            bool begun = false;
            std::atomic<std::size_t> parts = 0;
            const bool read = TabularFileReader(partBytes).readInParts(
                path,
                [&](const std::vector<SheetColumnSchema>&) {
                    begun = true;
                    return item.goesOn ? std::optional(std::vector<char>{}) : std::nullopt;
                },
                [&](std::size_t, const SheetRows&) { ++parts; });
            EXPECT_EQ(begun, item.begins) << item.name;
            EXPECT_EQ(read, item.readsWhole) << item.name;
            if (!item.goesOn) {
                EXPECT_EQ(parts.load(), 0u) << item.name;
            }
            if (item.readsWhole) {
                EXPECT_GT(parts.load(), partBytes == 0 ? 1u : 10u) << item.name;
            }
        }
    }
    // A NUL far from the start fails the read as the whole read fails.
    const auto path = folder / "sheet.csv";
    test::writeFile(path, body + "2,\0\n"s + body);
    EXPECT_THROW(TabularFileReader().readInParts(
                     path, [](const std::vector<SheetColumnSchema>&) { return std::optional(std::vector<char>{}); },
                     [](std::size_t, const SheetRows&) {}),
                 SheetReaderError);
}

TEST_F(DelimitedRowsReaderTests, PartsLeaveTheColumnsNotAskedForEmpty) {
    const auto path = folder / "sheet.csv";
    test::writeFile(path, "id,name,city\n" + repeated("1,Ayşe,\"İz,mir\"\n", 300000));
    std::atomic<std::size_t> rows = 0, cut = 0;
    TabularFileReader(4096).readInParts(
        path,
        [](const std::vector<SheetColumnSchema>&) {
            return std::optional(std::vector<char>{0, 1, 0});
        },
        [&](std::size_t part, const SheetRows& partRows) {
            partRows.forEachRow([&](std::size_t, const SheetRowView& row) {
                ++rows;
                // The first rows are the ones the columns' types come from: whole. Later rows end after the last
                // column asked for.
                const bool whole = part == 0;
                const auto cell = [&](std::size_t c) { return c < row.size() ? row[c] : std::string_view{}; };
                if (cell(0) != (whole ? "1" : "") || cell(1) != "Ayşe" || cell(2) != (whole ? "İz,mir" : "") ||
                    row.size() != (whole ? 3u : 2u))
                    ++cut;
                return true;
            });
        });
    EXPECT_EQ(rows.load(), 300000u / std::string("1,Ayşe,\"İz,mir\"\n").size() + 1);
    EXPECT_EQ(cut.load(), 0u);
}

TEST_F(DelimitedRowsReaderTests, FixturesReadAsInOnePass) {
    // Each file as it is, and repeated past the first 200 records so that parts are read too.
    std::size_t files = 0;
    for (const auto& folderPath : {test::fixturePath(""), test::fixturePath("../../examples"),
                                   test::fixturePath("../../fuzz/seeds/delimited")}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folderPath)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".csv" && extension != ".tsv")) continue;
            const std::string bytes = test::readFile(entry.path());
            const std::string name = "sheet" + extension.string();
            expectPartsReadAsOnePass(bytes, entry.path().string(), name);
            expectPartsReadAsOnePass(repeated(bytes, 30000), entry.path().string() + " repeated", name);
            ++files;
        }
    }
    EXPECT_GE(files, 7u);
}

TEST_F(DelimitedRowsReaderTests, ProgressCountsEveryByteOfTheTextOnce) {
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t textBytes;  // what the parse gets through: the decoded text without its byte order mark
    };
    const std::string body = repeated("id,name\n1,\"a\nb\"\r\n", 60000);
    const std::vector<Case> cases = {
        {"plain", body, body.size()},
        {"after a BOM", "\xEF\xBB\xBF" + body, body.size()},
        {"no line break at the end", body + "2,c", body.size() + 3},
    };
    for (const auto& item : cases) {
        const auto path = folder / "sheet.csv";
        test::writeFile(path, item.bytes);
        for (const std::size_t partBytes : {onePass, std::size_t{4096}, std::size_t{64}}) {
            SheetReadProgress progress;
            EXPECT_EQ(progress.fraction(), std::nullopt);
            TabularFileReader(partBytes).readFile(path, std::nullopt, std::nullopt, std::nullopt, &progress);
            EXPECT_EQ(progress.total(), item.textBytes) << item.name << ", parts of " << partBytes;
            EXPECT_EQ(progress.done(), item.textBytes) << item.name << ", parts of " << partBytes;
            EXPECT_EQ(progress.fraction(), 1.0) << item.name << ", parts of " << partBytes;
        }
    }
    // Other formats do not say how far they are.
    const auto json = folder / "sheet.jsonl";
    test::writeFile(json, "{\"a\":1}\n{\"a\":2}\n");
    SheetReadProgress progress;
    TabularFileReader().readFile(json, std::nullopt, std::nullopt, std::nullopt, &progress);
    EXPECT_EQ(progress.fraction(), std::nullopt);
}

}  // namespace
}  // namespace zuva
