// A column's order against a plain one-core sort written from its rules: a stable sort of the rows through the
// standard collator (case ignored, digit runs by value), equal keys tied and kept in storage order. The columns are
// long enough that a part stops numbering its texts in a table and makes a key a row, alone or after a table, and
// hold ties, texts equal under the collator in other bytes, empty cells and numbers among texts, and some a few texts
// the short keys cannot take among many they can.
#include "core/store/SheetColumnOrder.h"

#include "core/model/SheetRowSlab.h"
#include "core/store/SheetColumnBasis.h"

#include "kit/platform/ZuvaCancellationToken.h"
#include "kit/platform/ZuvaCollation.h"
#include "kit/text/ZuvaLanguage.h"

#include "support/CancelWhileRunning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unicode/coll.h>

using namespace zuva;

namespace {

// The rows of `rows`' first column in collator order, ties in storage order, and which tie with the one before.
SheetColumnOrder plainlySorted(const SheetRows& rows) {
    std::unique_ptr<icu::Collator> collator = ZuvaCollation::ignoringCase();
    UErrorCode status = U_ZERO_ERROR;
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
    const auto compare = [&](std::uint32_t a, std::uint32_t b) {
        const std::string_view left = rows.cell(a, 0), right = rows.cell(b, 0);
        UErrorCode compared = U_ZERO_ERROR;
        return collator->compareUTF8(icu::StringPiece(left.data(), static_cast<int32_t>(left.size())),
                                     icu::StringPiece(right.data(), static_cast<int32_t>(right.size())), compared);
    };
    SheetColumnOrder order;
    order.ascending.resize(rows.rowCount());
    std::iota(order.ascending.begin(), order.ascending.end(), 0u);
    std::stable_sort(order.ascending.begin(), order.ascending.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) == UCOL_LESS; });
    order.tiedWithPrevious.assign(rows.rowCount(), false);
    for (std::size_t i = 1; i < order.ascending.size(); ++i)
        order.tiedWithPrevious[i] = compare(order.ascending[i - 1], order.ascending[i]) == UCOL_EQUAL;
    return order;
}

// The plain descending order: ties keep storage order here too, and the numbers stay ahead of the texts.
std::vector<std::uint32_t> plainlyDescending(const SheetColumnOrder& ascending) {
    std::vector<std::uint32_t> order;
    for (const auto& [first, last] : {std::pair{std::size_t{0}, ascending.numberCount},
                                      std::pair{ascending.numberCount, ascending.ascending.size()}}) {
        std::size_t end = last;
        while (end > first) {
            std::size_t start = end - 1;
            while (start > first && ascending.tiedWithPrevious[start]) --start;
            order.insert(order.end(), ascending.ascending.begin() + static_cast<std::ptrdiff_t>(start),
                         ascending.ascending.begin() + static_cast<std::ptrdiff_t>(end));
            end = start;
        }
    }
    return order;
}

struct Column {
    const char* name;
    std::function<std::string(std::size_t row)> cell;
};

// Names with a number in forms the collator finds equal: case, a composed and a decomposed "é", leading zeros.
std::string nameWithNumber(std::size_t n) {
    static const char* const forms[] = {"Jos\xC3\xA9 ", "JOS\xC3\x89 ", "jose\xCC\x81 ", "Jos\xC3\xA9 0", "Ana "};
    return forms[n % 5] + std::to_string(n / 5);
}

constexpr std::size_t rowCount = 70000;

// Names with Latin letters with diacritics and a number: equal under the collator in other bytes ("Luís", "LUÍS",
// "Luís 007"), equal at the primary level only ("Luis", "Luís", "Luïs", "Lúis", "Straße", "Strasse"), letters some
// languages weigh as their own (å, ø, ł, ñ, ı, ß).
std::string latinName(std::size_t n) {
    static const char* const forms[] = {"Lu\xC3\xADs ",
                                        "LU\xC3\x8DS ",
                                        "Luis ",
                                        "Lu\xC3\xAFs ",
                                        "L\xC3\xBAis ",
                                        "Lu\xC3\xADs 00",
                                        "\xC3\x85sa ",
                                        "Asa ",
                                        "Stra\xC3\x9F"
                                        "e ",
                                        "Strasse ",
                                        "\xC3\x98ystein ",
                                        "Oystein ",
                                        "\xC5\x81ukasz ",
                                        "Nu\xC3\xB1o ",
                                        "Nuno ",
                                        "Ka\xC4\xB1"
                                        "a "};
    return forms[n % std::size(forms)] + std::to_string(n / std::size(forms));
}

// Printable ASCII codes, ids and e-mails: mixed case, punctuation, leading zeros, digit runs longer than the collator
// reads as one number, empty cells.
std::string asciiCode(std::size_t r) {
    static const char* const forms[] = {"SKU-", "sku-", "Sku_", "id ", "ID.", "", "user.", "a-b/"};
    std::string code = forms[r % 8];
    if (r % 11 == 0) code += std::string(r % 4, '0');
    code += std::to_string(r * 2654435761u % 100003);
    if (r % 17 == 0) code += std::string(250 + r % 9, '7') + std::to_string(r % 3);
    if (r % 5 == 0) code += "@Example.com";
    if (r % 23 == 0) code.clear();
    return code;
}

// Texts the short keys cannot take: a combining accent (equal under the collator to "Luís" and "José"), Greek
// letters, a sign.
std::string outsideText(std::size_t n) {
    static const char* const forms[] = {"Lui\xCC\x81s ", "Jose\xCC\x81 0", "\xCE\x9B\xCE\xBF\xCF\x85 ",
                                        "5 \xE2\x82\xAC ", "lu\xC3\xADs "};
    return forms[n % std::size(forms)] + std::to_string(n / std::size(forms));
}

std::vector<Column> columns() {
    return {
        {"ids, a few repeated",
         [](std::size_t r) { return "K" + std::to_string(r % 997 == 0 ? 5 : r * 7919 % 100003); }},
        {"names with a number, ties in other bytes", [](std::size_t r) { return nameWithNumber(r * 48271 % 40009); }},
        {"empty cells and numbers among texts",
         [](std::size_t r) {
             if (r % 13 == 0) return std::string();
             if (r % 7 == 0) return std::to_string(r % 300) + ".5";
             return "user" + std::to_string(r * 2654435761u % 1000003) + "@example.com";
         }},
        {"repeating, then distinct",
         [](std::size_t r) { return r < rowCount / 2 ? nameWithNumber(r % 60) : nameWithNumber(r); }},
        {"distinct, then repeating",
         [](std::size_t r) { return r < rowCount / 2 ? nameWithNumber(r) : nameWithNumber(r % 60); }},
        {"printable ASCII", asciiCode},
        {"printable ASCII but the last text",
         [](std::size_t r) { return r + 1 == rowCount ? "\xCE\xB1" + asciiCode(r) : asciiCode(r); }},
        {"names with letters, ties at every level", [](std::size_t r) { return latinName(r * 48271 % 40009); }},
        {"names with letters, repeating", [](std::size_t r) { return latinName(r * 48271 % 280); }},
        {"names with letters, empty cells and numbers among them",
         [](std::size_t r) {
             if (r % 13 == 0) return std::string();
             if (r % 7 == 0) return std::to_string(r % 300) + ".5";
             return r % 2 == 0 ? latinName(r) : asciiCode(r);
         }},
        {"one key in thousands of forms",
         [](std::size_t r) {
             // Each row's case pattern of the same letters: texts nearly all distinct, every key equal.
             std::string word = "abcdefghijklmnopq";
             for (std::size_t bit = 0; bit < word.size(); ++bit)
                 if ((r * 48271 >> bit) & 1) word[bit] = static_cast<char>(word[bit] - 'a' + 'A');
             return word;
         }},
        {"a few keys of about eight bytes in many forms",
         [](std::size_t r) {
             // Words of six to ten letters in each row's case pattern: long runs of equal keys, short and long.
             std::string word = std::string("abcdefghij").substr(0, 6 + r % 5);
             for (std::size_t bit = 0; bit < word.size(); ++bit)
                 if ((r * 48271 >> bit) & 1) word[bit] = static_cast<char>(word[bit] - 'a' + 'A');
             return word;
         }},
        {"names with letters but the last text",
         [](std::size_t r) { return r + 1 == rowCount ? "5 \xE2\x82\xAC" : latinName(r * 48271 % 40009); }},
        {"names with letters and a few others, ties among both",
         [](std::size_t r) {
             if (r % 29 == 0) return std::string();
             if (r % 31 == 0) return std::to_string(r % 300);
             return r % 19 == 0 ? outsideText(r * 48271 % 4001) : latinName(r * 48271 % 40009);
         }},
        {"names with letters and a few others, repeating",
         [](std::size_t r) { return r % 23 == 0 ? outsideText(r % 45) : latinName(r * 48271 % 280); }},
        {"printable ASCII and a few others", [](std::size_t r) { return r % 40 == 7 ? outsideText(r) : asciiCode(r); }},
        {"names with letters, one in ten others",
         [](std::size_t r) { return r % 10 == 0 ? outsideText(r * 48271 % 4001) : latinName(r * 48271 % 40009); }},
    };
}

SheetRows rowsOf(const Column& column, std::size_t count) {
    std::vector<std::vector<std::string>> cells(count);
    for (std::size_t r = 0; r < count; ++r) cells[r] = {column.cell(r), "x"};
    return SheetRows::fromVectors(cells, 2);
}

}  // namespace

// Parts of 70,000, 35,000, 23,333 and 8,750 rows: some keep their table to the end, others give it up at once or
// half way; each gives the one-core order.
TEST(SheetColumnOrder, CollatedOrderInAnyPartsIsThePlainOneCoreOrder) {
    for (const Column& column : columns()) {
        const SheetRows rows = rowsOf(column, rowCount);
        const SheetColumnOrder expected = plainlySorted(rows);
        const std::vector<std::uint32_t> descending = plainlyDescending(expected);
        for (const std::size_t runs : {1u, 2u, 3u, 8u}) {
            const SheetColumnOrder order = SheetColumnOrder::make(rows, 0, SheetColumnOrder::Keys::collated, runs);
            EXPECT_EQ(order.ascending, expected.ascending) << column.name << ", " << runs << " parts";
            EXPECT_EQ(order.tiedWithPrevious, expected.tiedWithPrevious) << column.name << ", " << runs << " parts";
            EXPECT_EQ(order.numberCount, 0u);
            EXPECT_EQ(order.rows(false, nullptr, runs), descending) << column.name << ", " << runs << " parts";
        }
    }
}

// The rows descending, every row or those a search kept (any mark but 0 keeps a row; a count of rows that is no
// multiple of 8 ends in a part word), read in one part and in many: the plain one-core order, over ties in runs
// longer than a part, texts equal under the collator in other bytes, empty cells, numbers among texts (first in both
// directions with numeric keys), a column of one key, one row and none. The kept rows ascending too.
TEST(SheetColumnOrder, DescendingRowsInAnyPartsAreThePlainOneCoreOrder) {
    const std::vector<Column> cases{
        {"names with a number, ties in other bytes", [](std::size_t r) { return nameWithNumber(r * 48271 % 40009); }},
        {"empty cells and numbers among texts",
         [](std::size_t r) {
             if (r % 13 == 0) return std::string();
             if (r % 7 == 0) return std::to_string(r % 300) + ".5";
             return r % 3 == 0 ? std::string("Tie") : "user" + std::to_string(r * 2654435761u % 1000003);
         }},
        {"repeating, then distinct",
         [](std::size_t r) { return r < rowCount / 2 ? nameWithNumber(r % 6) : nameWithNumber(r); }},
        {"numbers with ties, then texts", [](std::size_t r) { return r % 5 == 0 ? "n/a" : std::to_string(r % 40); }},
        {"one key", [](std::size_t r) { return r % 2 ? "Same" : "SAME"; }},
    };
    std::mt19937 random(5);
    for (const Column& column : cases) {
        for (const std::size_t count : {rowCount, std::size_t{1001}, std::size_t{1}, std::size_t{0}}) {
            const SheetRows rows = rowsOf(column, count);
            std::vector<std::uint8_t> some(count), few(count);
            for (std::size_t r = 0; r < count; ++r) {
                some[r] = random() % 3 != 0 ? static_cast<std::uint8_t>(1 + random() % 255) : 0;
                few[r] = random() % 1000 == 0;
            }
            const std::pair<const char*, const std::vector<std::uint8_t>*> keptRows[] = {
                {"all", nullptr}, {"some", &some}, {"few", &few}};
            for (const auto keys : {SheetColumnOrder::Keys::collated, SheetColumnOrder::Keys::numeric}) {
                const SheetColumnOrder order = SheetColumnOrder::make(rows, 0, keys, 1);
                const std::vector<std::uint32_t> descending = plainlyDescending(order);
                for (const auto& [keptName, kept] : keptRows) {
                    std::vector<std::uint32_t> expected, expectedAscending;
                    for (const std::uint32_t row : descending)
                        if (!kept || (*kept)[row]) expected.push_back(row);
                    for (const std::uint32_t row : order.ascending)
                        if (!kept || (*kept)[row]) expectedAscending.push_back(row);
                    for (const std::size_t parts : {1u, 2u, 3u, 8u, 64u}) {
                        EXPECT_EQ(order.rows(false, kept, parts), expected)
                            << column.name << ", " << count << " rows, " << order.numberCount << " numbers, "
                            << keptName << " kept, " << parts << " parts";
                        EXPECT_EQ(order.rows(true, kept, parts), expectedAscending)
                            << column.name << ", " << count << " rows, " << keptName << " kept, " << parts
                            << " parts, ascending";
                    }
                }
            }
        }
    }
}

// Columns of printable ASCII, of names with letters, and of such names with a few texts of other letters among them,
// sorted with the collator of every interface language, the root's and POSIX's.
TEST(SheetColumnOrder, ShortKeyOrderInEveryLanguageIsThePlainOneCoreOrder) {
    const icu::Locale before = icu::Locale::getDefault();
    std::vector<icu::Locale> locales = {icu::Locale::getRoot(), icu::Locale("en_US_POSIX")};
    for (const auto& [language, code] : ZuvaEnumCases<ZuvaLanguage>::cases) {
        UErrorCode status = U_ZERO_ERROR;
        locales.push_back(icu::Locale::forLanguageTag(std::string(code), status));
    }
    const SheetRows ascii = rowsOf({"printable ASCII", asciiCode}, 20000),
                    letters = rowsOf({"names with letters", [](std::size_t r) { return latinName(r * 48271 % 7001); }},
                                     20000),
                    others =
                        rowsOf({"names with letters and a few others",
                                [](std::size_t r) {
                                    return r % 21 == 0 ? outsideText(r * 48271 % 701) : latinName(r * 48271 % 7001);
                                }},
                               20000);
    for (const icu::Locale& locale : locales) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(locale, status);
        for (const SheetRows* rows : {&ascii, &letters, &others}) {
            const SheetColumnOrder expected = plainlySorted(*rows);
            const SheetColumnOrder order = SheetColumnOrder::make(*rows, 0, SheetColumnOrder::Keys::collated, 3);
            EXPECT_EQ(order.ascending, expected.ascending) << locale.getName();
            EXPECT_EQ(order.tiedWithPrevious, expected.tiedWithPrevious) << locale.getName();
        }
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(before, status);
}

// A token cancelled while the order is being made, at looks at it spread over the whole making (the making held at
// each while another thread cancels): each answer is no order at all, never a half-sorted one.
TEST(SheetColumnOrder, CancelledWhileMadeGivesNoOrder) {
    // Mostly texts, a few numbers: the numeric order sorts its texts last. Names with letters take the short keys.
    const SheetRows mixed = rowsOf({"mixed",
                                    [](std::size_t r) {
                                        return r % 10 == 0 ? std::to_string(r * 7919 % 1000)
                                                           : nameWithNumber(r * 48271 % 200003);
                                    }},
                                   200000),
                    letters = rowsOf({"letters", [](std::size_t r) { return latinName(r * 48271 % 200003); }}, 200000),
                    others = rowsOf(
                        {"letters and a few others",
                         [](std::size_t r) { return r % 19 == 0 ? outsideText(r) : latinName(r * 48271 % 200003); }},
                        200000);
    for (const auto& [rows, keys] :
         {std::pair{&mixed, SheetColumnOrder::Keys::numeric}, std::pair{&mixed, SheetColumnOrder::Keys::collated},
          std::pair{&letters, SheetColumnOrder::Keys::collated},
          std::pair{&others, SheetColumnOrder::Keys::collated}}) {
        const SheetColumnOrder whole = SheetColumnOrder::make(*rows, 0, keys, 8);
        const std::size_t looks = test::looksAtToken([&](const auto& token) {
            EXPECT_EQ(SheetColumnOrder::make(*rows, 0, keys, 8, token.get()).ascending, whole.ascending);
        });
        ASSERT_GT(looks, 16u);
        constexpr std::size_t steps = 16;
        for (std::size_t step = 0; step < steps; ++step) {
            const std::size_t look = 1 + (looks - 1) * step / (steps - 1);
            SCOPED_TRACE("look " + std::to_string(look) + " of " + std::to_string(looks));
            SheetColumnOrder order;
            EXPECT_TRUE(test::cancelAtLook(
                look, [&](const auto& token) { order = SheetColumnOrder::make(*rows, 0, keys, 8, token.get()); }));
            EXPECT_TRUE(order.ascending.empty());
            EXPECT_TRUE(order.tiedWithPrevious.empty());
        }
    }
}

// Random edits and steps on a column of ties, texts equal under the collator in other bytes, empty cells, numbers
// among texts: each order patched from the one before (the touched rows told, or found by comparing the cells) is
// the order made anew, for both kinds of keys, in one part and in several. The column is long enough that a part's
// search steps far on from the place before.
TEST(SheetColumnOrder, PatchedOrderIsTheOrderMadeAnew) {
    // Names in composed and decomposed forms, or names with letters only (made through the short keys).
    for (const auto& [keys, letters] :
         {std::pair{SheetColumnOrder::Keys::collated, false}, std::pair{SheetColumnOrder::Keys::numeric, false},
          std::pair{SheetColumnOrder::Keys::collated, true}}) {
        const auto cellFor = [letters = letters](std::mt19937& random) -> std::string {
            const auto name = letters ? latinName : nameWithNumber;
            switch (random() % 6) {
                case 0: return std::string();
                case 1: return std::to_string(random() % 40) + (random() % 2 ? ".5" : "");
                case 2: return name(random() % 30);  // many ties
                default: return name(random() % 100000);
            }
        };
        std::mt19937 random(letters ? 13 : keys == SheetColumnOrder::Keys::collated ? 7 : 11);
        std::vector<std::vector<std::string>> cells(17000);
        for (auto& row : cells) row = {"x", cellFor(random)};
        SheetRows rows = SheetRows::fromVectors(cells, 2);
        SheetColumnOrder order = SheetColumnOrder::make(rows, 1, keys, 3);
        for (int round = 0; round < 50; ++round) {
            const SheetRows before = rows;
            SheetRowChange change;
            std::vector<std::uint32_t> touched;
            const int kind = static_cast<int>(random() % 4);
            const std::size_t count = rows.rowCount();
            if (kind == 0) {  // cell edits
                std::vector<std::uint32_t> edited;
                for (std::size_t i = 0, edits = 1 + random() % 40; i < edits; ++i) {
                    const auto row = static_cast<std::uint32_t>(random() % count);
                    rows.setCell(row, 1, cellFor(random));
                    edited.push_back(row);
                }
                std::sort(edited.begin(), edited.end());
                edited.erase(std::unique(edited.begin(), edited.end()), edited.end());
                // A row rewritten with the text it held stays untouched when the cells are compared.
                for (const std::uint32_t row : edited)
                    if (rows.cell(row, 1) != before.cell(row, 1)) touched.push_back(row);
            } else if (kind == 1) {  // a step removing rows
                std::vector<std::size_t> removed;
                for (std::size_t i = 0, n = 1 + random() % 60; i < n; ++i) removed.push_back(random() % count);
                std::sort(removed.begin(), removed.end());
                removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
                rows.removeRows(removed);
                change = SheetRowChange::removing(removed);
            } else if (kind == 2) {  // rows inserted and some cells of the others rewritten
                std::vector<std::size_t> inserted;
                for (std::size_t i = 0, n = 1 + random() % 30; i < n; ++i) {
                    const std::size_t at = random() % (rows.rowCount() + 1);
                    const std::string text = cellFor(random);
                    const std::vector<std::string_view> row{"x", text};
                    rows.insertRow(at, row);
                    for (auto& later : inserted)
                        if (later >= at) ++later;
                    inserted.push_back(at);
                }
                std::sort(inserted.begin(), inserted.end());
                change = SheetRowChange::inserting(inserted);
                for (std::size_t i = 0; i < 20; ++i) {
                    const std::size_t row = random() % rows.rowCount();
                    if (!std::binary_search(inserted.begin(), inserted.end(), row))
                        rows.setCell(row, 1, cellFor(random));
                }
                touched = SheetColumnBasis{0, before, 1, change, std::nullopt}.touchedRows(rows, 1, 3);
            } else {  // a step rewriting rows as a cleaning step would: the same text in other case, trimmed
                for (std::size_t i = 0, n = 1 + random() % 50; i < n; ++i) {
                    const std::size_t row = random() % count;
                    std::string text(rows.cell(row, 1));
                    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    rows.setCell(row, 1, text + (random() % 2 ? " " : ""));
                }
            }
            const SheetColumnBasis basis{0, before, 1, change, std::nullopt};
            const std::vector<std::uint32_t> compared = basis.touchedRows(rows, 1, 1 + round % 3);
            if (kind == 0) {
                EXPECT_EQ(compared, touched) << "round " << round;
            }
            const SheetColumnOrder expected = SheetColumnOrder::make(rows, 1, keys, 1);
            const auto patched = SheetColumnOrder::patched(order, rows, 1, keys, change, compared, 1 + round % 3);
            ASSERT_TRUE(patched) << "round " << round;
            EXPECT_EQ(patched->ascending, expected.ascending) << "round " << round;
            EXPECT_EQ(patched->tiedWithPrevious, expected.tiedWithPrevious) << "round " << round;
            EXPECT_EQ(patched->numberCount, expected.numberCount) << "round " << round;
            order = *patched;
        }
        // Too many rows touched: a new sort costs less, and none is patched.
        const SheetRows before = rows;
        std::vector<std::uint32_t> all(rows.rowCount());
        std::iota(all.begin(), all.end(), 0u);
        EXPECT_FALSE(SheetColumnOrder::patched(order, rows, 1, keys, SheetRowChange::sameRows(), all, 3));
    }
}

// A step rewriting a large share of a long column (many rows placed, each part's search stepping far on from the
// place before), one writing a single text into as many cells (all placed at one position, or among the ties of one
// number), one writing a few texts there (equal under the collator in other bytes, or at its primary level only, or
// with no short key), one writing texts of three beginnings (three large groups at three positions), ones writing
// texts and numbers that go before every kept row and after every one (a part's places found at the first row or
// past the last), and one rewriting the first rows of a run of ties in a short column, patched in one part and in
// many, more parts than rows among them: the order made anew. Runs of ties cross the parts' borders, and in some
// parts every row is rewritten.
TEST(SheetColumnOrder, PatchedOrderOfManyTouchedRowsInManyPartsIsTheOrderMadeAnew) {
    struct Case {
        const char* name;
        std::size_t rows;       // random cells, or `cells` when 0
        std::size_t rewritten;  // of the random cells, one in so many
        SheetColumnOrder::Keys keys;
        std::vector<std::string> cells;
        std::vector<std::pair<std::size_t, std::string>> rewrites;
        std::vector<std::string> written;  // the texts of the rewritten random cells, one at random, when given
    };
    // The kept row of the run "x" follows rewritten ones only: it ties with none kept before it. Ill-formed bytes
    // compare as U+FFFD does.
    const std::vector<Case> cases{
        {"long column, collated", 140000, 10, SheetColumnOrder::Keys::collated, {}, {}, {}},
        {"long column, numeric", 140000, 9, SheetColumnOrder::Keys::numeric, {}, {}, {}},
        {"one text written, collated", 140000, 10, SheetColumnOrder::Keys::collated, {}, {}, {"zzzz"}},
        {"one number written", 140000, 10, SheetColumnOrder::Keys::numeric, {}, {}, {"7"}},
        {"texts alike written, collated",
         140000,
         5,
         SheetColumnOrder::Keys::collated,
         {},
         {},
         {"zzzz 1", "ZZZZ 1", "zzzz 01", "zz\xC5\xBAz 1", "zzz\xC3\xA9 2", "zzze 2", "zzzz 10", "zzzz 9", "zzzz;"}},
        {"names rewritten alike, collated",  // three large groups, each of them placed side by side with the others
         140000,
         5,
         SheetColumnOrder::Keys::collated,
         {},
         {},
         {"B; 1", "B; 22", "b; 3", "K; 1", "K; 7", "k; 20", "U; 5", "U; 10", "u; 9"}},
        {"texts at both ends written, collated",  // each part's places begin at the first row or past the last
         140000,
         10,
         SheetColumnOrder::Keys::collated,
         {},
         {},
         {"", "!", "zzzz", "ZZZZ"}},
        {"numbers and texts at both ends written",
         140000,
         10,
         SheetColumnOrder::Keys::numeric,
         {},
         {},
         {"-1000000", "-1000000.0", "", "\xFF"}},
        {"texts without short keys written, collated",
         140000,
         10,
         SheetColumnOrder::Keys::collated,
         {},
         {},
         {"zzzz \xCE\xA9 1", "ZZZZ \xCF\x89 1", "zzzz 1", "zzzz \xCE\xA9 01", "zzzz 2"}},
        {"short column",
         0,
         0,
         SheetColumnOrder::Keys::collated,
         {"A 1", "x", "X", "x", "b", "x", "", "\xFFz", "a\xC3(", "x\xE2\x82"},
         {{1, "z 9"}, {2, "a 0"}, {6, "x"}, {7, "b\xFF"}},
         {}}};
    for (const Case& c : cases) {
        std::mt19937 random(static_cast<unsigned>(c.rows + c.rewritten));
        const auto cellFor = [&](std::size_t row) -> std::string {
            switch (random() % 5) {
                case 0: return std::string();
                case 1: return std::to_string(random() % 40);
                case 2: return "Tie";  // a run of ties longer than a part, rows rewritten inside it too
                case 3: return row % 2 ? "tie" : "TIE";
                default: return nameWithNumber(random() % 200000);
            }
        };
        std::vector<std::vector<std::string>> cells;
        for (const std::string& cell : c.cells) cells.push_back({"x", cell});
        for (std::size_t row = 0; row < c.rows; ++row) cells.push_back({"x", cellFor(row)});
        SheetRows rows = SheetRows::fromVectors(cells, 2);
        const SheetColumnOrder order = SheetColumnOrder::make(rows, 1, c.keys, 1);
        const SheetRows before = rows;
        for (const auto& [row, text] : c.rewrites) rows.setCell(row, 1, text);
        // Every row of a block in the middle, then one in `rewritten` elsewhere, as a regex over ids would.
        for (std::size_t row = 0; row < c.rows; ++row)
            if ((row >= c.rows / 2 && row < c.rows / 2 + c.rows / 200) || random() % (c.rewritten * 2) == 0)
                rows.setCell(row, 1,
                             c.written.empty() ? cellFor(row) + (random() % 2 ? ";" : "")
                                               : c.written[random() % c.written.size()]);
        const std::vector<std::uint32_t> touched =
            SheetColumnBasis{0, before, 1, SheetRowChange::sameRows(), std::nullopt}.touchedRows(rows, 1, 3);
        const SheetColumnOrder expected = SheetColumnOrder::make(rows, 1, c.keys, 1);
        for (const std::size_t parts : {1, 2, 5, 8, 64}) {
            const auto patched =
                SheetColumnOrder::patched(order, rows, 1, c.keys, SheetRowChange::sameRows(), touched, parts);
            ASSERT_TRUE(patched) << c.name << ", " << parts << " parts";
            EXPECT_EQ(patched->ascending, expected.ascending) << c.name << ", " << parts << " parts";
            EXPECT_EQ(patched->tiedWithPrevious, expected.tiedWithPrevious) << c.name << ", " << parts << " parts";
            EXPECT_EQ(patched->numberCount, expected.numberCount) << c.name << ", " << parts << " parts";
        }
    }
}

namespace {

// `rows` after a cleaning step on `column` as the engine makes it: per chunk, sparse cells of the rows `rewrite`
// gives a text (chunks without one shared).
SheetRows afterStep(const SheetRows& rows, std::size_t column,
                    const std::function<std::optional<std::string>(std::size_t row)>& rewrite) {
    SheetRows result(rows.columnCount());
    std::shared_ptr<SheetRowSlab> slab;
    const auto& starts = rows.chunkStarts();
    for (std::size_t chunk = 0; chunk < starts.size(); ++chunk) {
        const std::size_t size = (chunk + 1 < starts.size() ? starts[chunk + 1] : rows.rowCount()) - starts[chunk];
        std::vector<std::shared_ptr<const SheetColumnCells>> replaced(rows.columnCount());
        std::shared_ptr<SheetColumnCells> cells;
        for (std::size_t row = 0; row < size; ++row)
            if (const auto text = rewrite(starts[chunk] + row)) {
                if (!cells) cells = SheetColumnCells::sparse(size);
                cells->append(row, *text);
            }
        if (cells) {
            cells->pack(slab);
            replaced[column] = std::move(cells);
        }
        result.appendChunkReplacingColumns(rows, chunk, std::move(replaced));
    }
    return result;
}

}  // namespace

// The rows a step rewrote in a column, found chunk by chunk where no row came or went (a sparse step's own cells
// read alone), are those whose cell differs, in any parts: over plain chunks, over an earlier step's cells of the
// column or of another one, a step on another column, a chunk written anew, a chunk rewritten whole, and layers
// enough to be written whole. A cell written with its own text is not touched.
TEST(SheetColumnOrder, TouchedRowsOfAStepAreTheRowsWhoseCellDiffers) {
    using Step = std::pair<std::size_t, std::function<std::optional<std::string>(std::size_t)>>;
    const auto every = [](std::size_t n, std::size_t column, std::string suffix) -> Step {
        return {column, [n, suffix](std::size_t row) -> std::optional<std::string> {
                    if (row % n != 0) return std::nullopt;
                    return "c" + std::to_string(row % 97) + suffix;
                }};
    };
    const Step sameText = {1, [](std::size_t row) -> std::optional<std::string> {
                               if (row % 11 != 0) return std::nullopt;
                               return "c" + std::to_string(row % 97);
                           }};
    const Step firstChunk = {1, [](std::size_t row) -> std::optional<std::string> {
                                 if (row >= 1024) return std::nullopt;
                                 return "whole" + std::to_string(row % 3);
                             }};
    struct Case {
        const char* name;
        std::vector<Step> steps;  // the last one is the step whose rows are looked for
        bool editAfter = false;   // a cell of column 1 edited after the steps (its chunk written anew)
        bool touchesNone = false;
    };
    std::vector<Step> layers;
    for (std::size_t layer = 0; layer < 10; ++layer) layers.push_back(every(3 + layer, 1, ";" + std::to_string(layer)));
    const std::vector<Case> cases{
        {"over plain chunks", {every(7, 1, ";")}},
        {"a cell written with its own text", {sameText}, false, true},
        {"over the column's earlier cells", {every(7, 1, ";"), every(5, 1, "!")}},
        {"over another column's cells", {every(7, 0, ";"), every(5, 1, "!")}},
        {"on another column", {every(7, 1, ";"), every(5, 0, "!")}, false, true},
        {"a chunk written anew", {every(7, 1, ";"), every(5, 1, "!")}, true},
        {"a chunk rewritten whole", {every(7, 1, ";"), firstChunk}},
        {"layers enough to be written whole", layers},
    };
    std::vector<std::vector<std::string>> cells(5000);
    for (std::size_t row = 0; row < cells.size(); ++row)
        cells[row] = {"k" + std::to_string(row % 13), "c" + std::to_string(row % 97)};
    const SheetRows start = SheetRows::fromVectors(cells, 2);
    ASSERT_GT(start.chunkStarts().size(), 4u);
    for (const Case& c : cases) {
        SheetRows before = start, after = start;
        for (const auto& [column, rewrite] : c.steps) {
            before = after;
            after = afterStep(after, column, rewrite);
        }
        if (c.editAfter) after.setCell(2100, 1, "edited");
        std::vector<std::uint32_t> expected;
        for (std::size_t row = 0; row < after.rowCount(); ++row)
            if (before.cell(row, 1) != after.cell(row, 1)) expected.push_back(static_cast<std::uint32_t>(row));
        EXPECT_EQ(expected.empty(), c.touchesNone) << c.name;
        for (const std::size_t parts : {1, 3, 64}) {
            const SheetColumnBasis basis{0, before, 1, SheetRowChange::sameRows(), std::nullopt};
            EXPECT_EQ(basis.touchedRows(after, 1, parts), expected) << c.name << ", " << parts << " parts";
        }
    }
}
