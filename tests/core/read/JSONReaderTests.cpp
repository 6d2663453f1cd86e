/*
 * Exercises the JSON readers end to end: a test writes literal text to a temporary file, reads it
 * back as a sheet, and compares column names, cell text, metadata or the error thrown. Two forms
 * are covered, a whole JSON document and one record per line, and they differ in strictness: a
 * document fails as a whole on bad syntax, while the line form drops the bad line and goes on.
 * Most tests go through readSheet with the file name's extension telling the forms apart; the
 * memory test calls the two JSONSheetReader functions directly so that it can pass a progress
 * object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "core/read/JSONSheetReader.h"
#include "core/read/SheetReaderError.h"
#include "support/ReaderTestSupport.h"
#include "support/TestSupport.h"

namespace zuva {
namespace {

using namespace test;

// How many bytes of the mappings of `file` in this process are resident (from /proc/self/smaps); none when the file
// is not mapped.
std::optional<std::size_t> residentMappedBytes(const std::filesystem::path& file) {
    // The kernel lists mappings by resolved path, so a path through a symbolic link would never
    // match without canonical().
    const std::string wanted = std::filesystem::canonical(file).string();
    std::ifstream smaps("/proc/self/smaps");
    std::optional<std::size_t> resident;
    // Says whether the mapping being listed belongs to the file. It is set at a mapping's first
    // line and holds for the attribute lines that follow, up to the next mapping.
    bool inFile = false;
    for (std::string line; std::getline(smaps, line);) {
        std::istringstream fields(line);
        std::string first, second, name;
        fields >> first >> second;
        if (first == "Rss:") {
            // The value is in kB, so "Rss: 12 kB" adds 12288 bytes. Dereferencing is sound because
            // inFile only becomes true together with resident being set. A file mapped in several
            // pieces has its pieces summed.
            if (inFile) *resident += std::strtoull(second.c_str(), nullptr, 10) * 1024;
        } else if (first.find('-') != std::string::npos && !first.ends_with(':')) {
            // A mapping's first line: addresses, permissions, offset, device, inode, then the path.
            std::string skipped;
            // Skips offset, device and inode; the address range and permissions are already in
            // first and second.
            fields >> skipped >> skipped >> skipped;
            // Takes the rest of the line, since a path may contain spaces. An anonymous mapping
            // has nothing here, which leaves name empty and ends the match.
            std::getline(fields >> std::ws, name);
            inFile = name == wanted;
            // Zero differs from no value: the file is mapped but none of its pages are resident.
            if (inFile && !resident) resident = 0;
        }
    }
    return resident;
}

// Fixes the environment to English before each test body runs, because some tests compare message
// text.
class JSONReaderTest : public ::testing::Test {
protected:
    // The extension matters: the same empty text is a parse error as "bad.json" but an emptyFile
    // error as "empty.jsonl". Loops reuse one name, so each case has to be read before the next is
    // written.
    std::filesystem::path write(const std::string& name, std::string_view contents) {
        const auto path = folder / name;
        test::writeFile(path, contents);
        return path;
    }
    test::ScopedHome home;
    test::ScopedEnvironment language{"LANGUAGE", "en"};
    test::ScopedEnvironment lcAll{"LC_ALL", "en_US.UTF-8"};
    test::TemporaryFolder folder;
};

TEST_F(JSONReaderTest, ArrayOfObjectsGivesColumnsInOrderOfFirstAppearance) {
    const auto payload = readSheet(write("people.json", R"([
        {"z": 1, "a": "x"},
        {"a": "y", "b": true, "n": null},
        {"z": 2.5, "obj": {"k": "v"}, "nested": [1, 2], "b": false}
    ])"));
    // Keys that first appear in the same record are sorted: the first record writes z before a,
    // yet gives a, z. The third adds nested before obj. A key whose value is null still makes a
    // column, n, and its cells look the same as those of a missing key.
    EXPECT_EQ(columnNames(payload), (Names{"a", "z", "b", "n", "nested", "obj"}));
    EXPECT_EQ(cells(payload), (Rows{{"x", "1", "", "", "", ""},
                                    {"y", "", "true", "", "", ""},
                                    {"", "2.5", "false", "", "[1,2]", R"({"k":"v"})"}}));
    EXPECT_EQ(payload.metadata.format, SheetFormatKind::json);
    EXPECT_EQ(payload.metadata.title, "people.json");
}

TEST_F(JSONReaderTest, NumbersReadBackAsTheSameNumber) {
    // Under a decimal comma, formatting or parsing that follows the C locale would turn 2.5 into
    // "2,5" or stop at the point.
    const test::ScopedLocale commaDecimals({"de_DE.UTF-8", "tr_TR.UTF-8"});
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, and 18446744073709551615 is the
    // largest unsigned 64-bit value. The integers beyond it must keep all their digits, also
    // inside a nested array, so they cannot pass through a double.
    const auto payload = readSheet(write("numbers.json", R"([{"v": 2.5}, {"v": 0.1}, {"v": 1e-05}, {"v": 1.0},
        {"v": -7}, {"v": 9007199254740993}, {"v": 18446744073709551615}, {"v": 123456.789},
        {"v": 18446744073709551616}, {"v": -123456789012345678901234567890}, {"v": [98765432109876543210987]}])"));
    EXPECT_EQ(cells(payload), (Rows{{"2.5"},
                                    {"0.1"},
                                    {"1e-05"},
                                    {"1"},
                                    {"-7"},
                                    {"9007199254740993"},
                                    {"18446744073709551615"},
                                    {"123456.789"},
                                    {"18446744073709551616"},
                                    {"-123456789012345678901234567890"},
                                    {"[98765432109876543210987]"}}));
}

TEST_F(JSONReaderTest, NestedValuesAreCompactJSONText) {
    const auto payload =
        readSheet(write("nested.json", R"([{"x": [ "a\"b", null, true, {"k" : [ ] }, 0.5 ], "y": {}}])"));
    const Rows rows = cells(payload);
    // Stops the test here on a wrong row count, as the lines below index rows[0].
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], R"(["a\"b",null,true,{"k":[]},0.5])");
    EXPECT_EQ(rows[0][1], "{}");
    // The text is JSON that reads back to the same value.
    EXPECT_EQ(nlohmann::json::parse(rows[0][0]), nlohmann::json::parse(R"(["a\"b",null,true,{"k":[]},0.5])"));
}

TEST_F(JSONReaderTest, TopLevelObjectChoosesItsArrayOfObjectsOrIsTheRecord) {
    struct Case {
        std::string json;
        Names columns;
        Rows rows;
    };
    // In order: an array of objects is chosen over a plain object beside it; an array of numbers
    // is no candidate, so the object itself becomes the single row; "mixed" is passed over for its
    // one non-object element, although it comes first; without any array the object is the row.
    const std::vector<Case> cases = {
        {R"({"meta": {"v": 1}, "rows": [{"b": 1}, {"a": 2}]})", {"b", "a"}, {{"1", ""}, {"", "2"}}},
        {R"({"b": [1, 2], "a": "x"})", {"a", "b"}, {{"x", "[1,2]"}}},
        {R"({"mixed": [{"x": 1}, 2], "good": [{"y": 3}]})", {"y"}, {{"3"}}},
        {R"({"name": "solo", "size": 3})", {"name", "size"}, {{"solo", "3"}}},
    };
    for (const auto& c : cases) {
        const auto payload = readSheet(write("object.json", c.json));
        EXPECT_EQ(columnNames(payload), c.columns) << c.json;
        EXPECT_EQ(cells(payload), c.rows) << c.json;
    }
}

TEST_F(JSONReaderTest, DocumentsWithoutRecordsAreEmpty) {
    // One non-object element spoils a whole array, so [{"a": 1}, 2] yields no row at all. An
    // object whose array is empty counts as empty too, instead of becoming a one-row record with
    // x.
    for (const std::string json : {"[]", "[1, 2]", "[{}, {}]", R"([{"a": 1}, 2])", R"({"items": [], "x": 1})"}) {
        try {
            readSheet(write("empty.json", json));
            ADD_FAILURE() << json << " was read";
        } catch (const SheetReaderError& error) {
            EXPECT_EQ(error.code(), SheetReaderErrorCode::emptyFile) << json;
            EXPECT_STREQ(error.what(), "File contains no rows.");
        }
    }
}

TEST_F(JSONReaderTest, SyntaxErrorsAndScalarsAreParseErrors) {
    // The scalars 42 and "text" are valid JSON but get the same exception type as broken text.
    for (const std::string json : {"42", "\"text\"", R"([{"a": 1})", R"([{"a": 1}] x)", ""}) {
        EXPECT_THROW(readSheet(write("bad.json", json)), nlohmann::json::parse_error) << json;
    }
}

TEST_F(JSONReaderTest, LinesSkipBlankBrokenAndNonObjectLines) {
    // Four records survive. The line with "trailing" is dropped whole although it starts with a
    // valid object, so 9 appears nowhere. The last three records end in CR LF, a lone CR and the
    // end of the file.
    const auto payload =
        readSheet(write("events.jsonl", "{\"b\": 1, \"a\": 2}\n\n  [1, 2]\n{broken\n\"text\"\n{\"a\": 9} trailing\n"
                                        "{\"c\": 3}\r\n{\"a\": 4}\r{\"a\": 5}"));
    EXPECT_EQ(columnNames(payload), (Names{"a", "b", "c"}));
    EXPECT_EQ(cells(payload), (Rows{{"2", "1", ""}, {"", "", "3"}, {"4", "", ""}, {"5", "", ""}}));
    EXPECT_EQ(payload.metadata.format, SheetFormatKind::jsonl);
}

// Thousands of records of one shape (several chunks of rows), a broken line among them, then records with
// keys of their own: the earlier rows gain the new columns empty, in both forms.
TEST_F(JSONReaderTest, NewKeysAfterLongRunsOfOneShapeWidenTheEarlierRows) {
    constexpr int run = 2500;
    std::string lines, array = "[";
    const auto add = [&](const std::string& record) {
        lines += record + "\n";
        // The array starts as "[", so a size above 1 means a record is already there and a comma
        // is due.
        array += (array.size() > 1 ? "," : "") + record;
    };
    for (int r = 0; r < run; ++r) {
        add(R"({"id":)" + std::to_string(r) + R"(,"name":"n)" + std::to_string(r) + "\"}");
        // Goes to the line form only, since it would make the document unreadable; both forms
        // therefore expect the same 2502 rows.
        if (r == 1500) lines += "{\"id\": 1, broken\n";
    }
    add(R"({"zeta":[1,{"a":null}],"id":-1,"extra":"e"})");
    add(R"({"name":"last"})");
    array += "]";
    for (const auto& [name, text] : {std::pair{"long.jsonl", lines}, std::pair{"long.json", array}}) {
        const auto payload = readSheet(write(name, text));
        EXPECT_EQ(columnNames(payload), (Names{"id", "name", "extra", "zeta"})) << name;
        const Rows rows = cells(payload);
        ASSERT_EQ(rows.size(), std::size_t{run + 2}) << name;
        EXPECT_EQ(rows[0], (std::vector<std::string>{"0", "n0", "", ""})) << name;
        EXPECT_EQ(rows[run - 1], (std::vector<std::string>{"2499", "n2499", "", ""})) << name;
        EXPECT_EQ(rows[run], (std::vector<std::string>{"-1", "", "e", R"([1,{"a":null}])"})) << name;
        EXPECT_EQ(rows[run + 1], (std::vector<std::string>{"", "last", "", ""})) << name;
    }
}

TEST_F(JSONReaderTest, LinesSplitOnlyAtLineFeedsAndCarriageReturns) {
    // U+2028, U+2029 and U+0085 may stand raw inside JSON strings; they do not end a record.
    const std::string separators = "\u2028|\u2029|\u0085";
    // Splitting at any of the three characters would cut the first record into invalid pieces and
    // leave only "c".
    const auto payload = readSheet(write("text.ndjson", "{\"t\": \"a" + separators + "b\"}\n{\"t\": \"c\"}\n"));
    EXPECT_EQ(cells(payload), (Rows{{"a" + separators + "b"}, {"c"}}));
}

TEST_F(JSONReaderTest, LinesReplaceInvalidUTF8) {
    // The literal is split after \xFF because a hex escape takes every hex digit that follows, and
    // b is one. The bad byte becomes U+FFFD and the record is kept.
    const auto payload = readSheet(write("bytes.jsonl", "{\"t\": \"a\xFF"
                                                        "b\"}\n"));
    EXPECT_EQ(cells(payload), (Rows{{"a\uFFFDb"}}));
}

TEST_F(JSONReaderTest, LinesOfOnlyEmptyObjectsAreEmpty) {
    // The last text holds only unusable lines: they are skipped without a parse error, so the read
    // ends as emptyFile, like a file with no text.
    for (const std::string text : {"{}\n{}\n", "", "\n\n", "[1]\nnot json\n"}) {
        try {
            readSheet(write("empty.jsonl", text));
            ADD_FAILURE() << text << " was read";
        } catch (const SheetReaderError& error) {
            EXPECT_EQ(error.code(), SheetReaderErrorCode::emptyFile);
        }
    }
}

// The file's pages come as the read reaches them, not all as the file is mapped: that would hold the process's memory
// map for as long, and every other thread that maps memory meanwhile (the GUI thread while it paints) would wait.
TEST_F(JSONReaderTest, ReadsBringTheFilesPagesInAsTheyReachThem) {
    constexpr std::size_t records = 50'000;
    std::string lines, array = "[";
    for (std::size_t i = 0; i < records; ++i) {
        const std::string record = R"({"id":)" + std::to_string(i) + R"(,"name":"customer )" +
                                   std::to_string(i * 7919) + R"(","city":"Lisbon","amount":)" +
                                   std::to_string(i % 1000) + ".25}";
        lines += record + "\n";
        array += (i == 0 ? "" : ",\n") + record;
    }
    array += "]";
    using Read = SheetReadResult (*)(const std::filesystem::path&, const SheetReadProgress*);
    // Both readers share one signature, so a function pointer lets the same checks run on each.
    // The text members refer to the strings above, which must outlive the table.
    const struct {
        const char* name;
        const std::string& text;
        Read read;
    } cases[] = {{"records.jsonl", lines, JSONSheetReader::readLines},
                 {"records.json", array, JSONSheetReader::readDocument}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = write(c.name, c.text);
        // The first look comes once the file is mapped, before any of it is read; later ones may come from several
        // threads.
        std::once_flag first;
        // Stays without a value if the file is not mapped at the first look, or if no look ever
        // happens; the assertion below catches both.
        std::optional<std::size_t> residentAtFirstLook;
        SheetReadProgress progress;
        // Only the first look counts, because later ones rightly find resident pages. The callback
        // has to be set before the read starts, and the once_flag is made anew for each case as it
        // cannot be reset.
        progress.onEachLookForTesting(
            [&] { std::call_once(first, [&] { residentAtFirstLook = residentMappedBytes(path); }); });
        const SheetReadResult result = c.read(path, &progress);
        EXPECT_EQ(result.rows.rowCount(), records);
        ASSERT_TRUE(residentAtFirstLook.has_value()) << "the file was not mapped";
        // Zero is possible even though the file was just written: Rss counts pages present in this
        // process's mapping, not those in the system's page cache. Populating the mapping up front
        // would show here.
        EXPECT_EQ(*residentAtFirstLook, 0u) << "of " << c.text.size() << " bytes";
    }
}

TEST_F(JSONReaderTest, EmptyFileTextFollowsTheLanguage) {
    // Overrides the fixture's English settings for this body only. The input "[]" also gives the
    // English message in an earlier test, so language is the only difference.
    test::ScopedEnvironment turkish{"LANGUAGE", "tr"};
    test::ScopedEnvironment turkishLocale{"LC_ALL", "tr_TR.UTF-8"};
    EXPECT_EQ(test::thrownMessage([&] { readSheet(write("empty.json", "[]")); }), "Dosya hiç satır içermiyor.");
}

}  // namespace
}  // namespace zuva
