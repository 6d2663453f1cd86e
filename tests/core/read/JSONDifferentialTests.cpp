// The JSON reader against the reference reader (the first one, built on nlohmann's event parser): over
// awkward inputs, the fixtures, the fuzz seeds and generated records of every value kind, both read each
// input as a document and as lines, and must give the same headers and cells or fail the same way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/read/JSONSheetReader.h"
#include "support/TestSupport.h"
#include "tests/core/read/ReferenceJSONReader.h"

namespace zuva {
namespace {

// What a read gave: the sheet as text, or the kind of its failure.
std::string outcome(SheetReadResult (*parse)(std::string_view), std::string_view bytes) {
    // Failures come back as fixed words, so a failed read compares with another by plain string
    // equality. Only these two exception kinds are turned into text; another kind leaves the
    // function and fails the test that called it.
    try {
        const SheetReadResult result = parse(bytes);
        // Each header and cell stands in its own brackets, so an empty one still shows as [] and
        // cannot merge with its neighbour. A result with no headers and no rows gives just
        // "headers:".
        std::string text = "headers:";
        for (const auto& header : result.headers) text += "[" + header + "]";
        for (std::size_t r = 0; r < result.rows.rowCount(); ++r) {
            text += "\nrow:";
            for (std::size_t c = 0; c < result.rows.columnCount(); ++c)
                text += "[" + std::string(result.rows.cell(r, c)) + "]";
        }
        return text;
    } catch (const nlohmann::json::parse_error&) {
        // The message is dropped, so the readers may word or place a syntax error differently and
        // still agree.
        return "parse error";
    } catch (const nlohmann::json::out_of_range&) {
        // Kept apart from a syntax error: a number too large for a double, such as 1e400, must
        // fail as out of range in both readers.
        return "out of range";
    }
}

// The document outcome, once both readers agree on both forms.
std::string expectSameAsReference(std::string_view bytes, const std::string& label) {
    // Kept for the return value, so callers can ask whether the document read gave a sheet. The
    // checks below are EXPECTs, so a mismatch here does not stop the comparison as lines.
    const std::string document = outcome(JSONSheetReader::parseDocument, bytes);
    EXPECT_EQ(document, outcome(test::ReferenceJSONReader::parseDocument, bytes)) << "document: " << label;
    EXPECT_EQ(outcome(JSONSheetReader::parseLines, bytes), outcome(test::ReferenceJSONReader::parseLines, bytes))
        << "lines: " << label;
    return document;
}

bool isSheet(const std::string& outcome) {
    // A search from position 0 backwards can match only at the start. The open bracket asks for at
    // least one header, so "headers:" alone and both failure words give false.
    return outcome.rfind("headers:[", 0) == 0;
}

std::string readAll(const std::filesystem::path& path) {
    // Binary mode keeps CR LF pairs as they are on platforms that would translate them.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(JSONDifferential, AwkwardInputsReadAsTheReferenceReadsThem) {
    // Inputs holding a NUL are std::string literals, which keep it and take their length from the literal.
    using namespace std::string_literals;
    // Several inputs sit on either side of a limit: 308 nines still fit a double while 309 do not,
    // and 18446744073709551615 is the last unsigned 64-bit integer while the next one is beyond
    // it. The long bracket runs test nesting that a reader recursing once per level could run out
    // of stack on.
    const std::vector<std::string> inputs = {
        "",
        " ",
        "[]",
        "{}",
        "[{}]",
        "\xEF\xBB\xBF[{\"a\":1}]",
        "\xEF\xBB[{\"a\":1}]",
        "\xEF\xBB\xBF{\"a\":1}\n\xEF\xBB\xBF{\"a\":2}\n\xEF{\"a\":3}",
        "[{\"a\":1},{\"a\":2}] x",
        "[{\"a\":1},]",
        "[{\"a\":1,}]",
        "[{\"a\" 1}]",
        "[{\"a\":1}",
        "[{\"a\":01}]",
        "[{\"a\":-}]",
        "[{\"a\":1.}]",
        "[{\"a\":.5}]",
        "[{\"a\":1e}]",
        "[{\"a\":+1}]",
        "[{\"a\":tru}]",
        "[{\"a\":nulls}]",
        "[{\"a\":0,\"b\":-0,\"c\":-0.0,\"d\":0.0,\"e\":1E2,\"f\":1e+2,\"g\":1e-2,\"h\":1.50,\"i\":100.25}]",
        "[{\"a\":9223372036854775807,\"b\":-9223372036854775808,\"c\":-9223372036854775809}]",
        "[{\"a\":18446744073709551615,\"b\":18446744073709551616,\"c\":123456789012345678901234567890}]",
        "[{\"a\":0.1,\"b\":0.0001,\"c\":0.001,\"d\":123456789012345.6,\"e\":12345678901234.5,\"f\":1e21,\"g\":1e22}]",
        "[{\"a\":1e308,\"b\":1.7976931348623157e308,\"c\":4.9e-324,\"d\":2e-324,\"e\":1e-400,\"f\":-1e-400}]",
        "[{\"a\":1e400}]",
        "[{\"a\":" + std::string(308, '9') + "}]",
        "[{\"a\":-" + std::string(309, '9') + "}]",
        "[{\"a\":-1e400}]",
        "{\"a\":1e309}\n{\"a\":2}\n",
        "[{\"s\":\"\\u0041\\u00e9\\u20ac\\ud83d\\ude00\\/\\b\\f\\n\\r\\t\\\"\\\\\"}]",
        "[{\"s\":\"\\ud800\"}]",
        "[{\"s\":\"\\udc00\"}]",
        "[{\"s\":\"\\ud800\\u0041\"}]",
        "[{\"s\":\"\\ud800x\"}]",
        "[{\"s\":\"\\u12\"}]",
        "[{\"s\":\"\\x\"}]",
        "[{\"s\":\"a\\u0000b\",\"k\\u0000ey\":1}]",
        "[{\"s\":\"a\0b\"}]"s,
        "[{\"a\":1}]\0garbage"s,
        "[{\"a\":1}\0]"s,
        "{\"a\":1}\0 x\n{\"a\":2}\n\0"s,
        "[{\"s\":\"tab\there\"}]",
        "[{\"s\":\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\"}]",
        "[{\"s\":\"\xC0\xAF\"}]",
        "[{\"s\":\"\xED\xA0\x80\"}]",
        "[{\"s\":\"\xF4\x90\x80\x80\"}]",
        "[{\"s\":\"\xFF\"}]\n{\"s\":\"\xFF\"}",
        "[{\"s\":\"\xE2\x82\"}]",
        "{\"k\xFF\":1}\n{\"a\":[\"\xC3\"]}\n\xFF{\"a\":2}\n{\"a\":3}\xFF\n{\"a\":\"\xE2\x82\"}\r\n{\"a\":\"\x80\"}",
        "{\"a\":1}\0\xFF\n{\"a\":\"ok\"}\xC2\xA0\n\xC2\xA0\xFF\n\xEF\xBB\xBF{\"b\":\"\xF0\x9F\"}"s,
        "{\"a\":\"\xED\xA0\x80\"}\n{\"a\":\"\xF4\x90\x80\x80\"}\n{\"a\":\"\xC0\xAF\"}\n{\"\xFE\":\"\xFF\"}",
        "[{\"nested\":[1,\"two\",{\"three\":[true,false,null,{}]},[],-0,1.50,\"/\",\"\\u0000\"]}]",
        "[{\"b\":1,\"a\":2,\"b\":3}]",
        "[{\"z\":1,\"y\":2},{\"x\":3,\"y\":4,\"w\":5},{\"\":6}]",
        "[1,{\"a\":1}]",
        "[{\"a\":1},2,{\"b\":3}]",
        "[[{\"a\":1}]]",
        "{\"rows\":[{\"a\":1}],\"more\":[{\"b\":2}]}",
        "{\"meta\":{\"v\":[1,2]},\"rows\":[{\"a\":1},{\"b\":2}]}",
        "{\"mixed\":[{\"x\":1},2],\"good\":[{\"y\":3}],\"tail\":1}",
        "{\"first\":[1],\"second\":[2],\"name\":\"x\"}",
        "{\"items\":[],\"x\":1}",
        "{\"a\":\"solo\",\"b\":{\"c\":[1,{\"d\":null}]},\"c\":true}",
        "42",
        "\"text\"",
        "null",
        "{\"a\":1}\n\n  [1, 2]\n{broken\n\"text\"\n{\"a\": 9} trailing\n{\"c\": 3}\r\n{\"a\": 4}\r{\"a\": 5}",
        "\xC2\xA0{\"a\":1}\xE3\x80\x80\n\t{\"b\":2}\t\n{\"c\":\"\xE2\x80\xA8\"}",
        "{\"a\":{\"b\":1}}\n{\"a\":[1,2]}\n{\"a\":\"\\u00e9\"}",
        std::string(100000, '['),
        std::string(100000, '[') + std::string(100000, ']'),
        "[{\"deep\":" + std::string(100000, '[') + std::string(100000, ']') + "}]",
        [] {
            std::string deep = "[{\"deep\":";
            // Each turn opens one more object, which the 5000 braces below close again around the
            // innermost 1; the final "}]" closes the record and its array.
            for (int i = 0; i < 5000; ++i) deep += "{\"a\":";
            return deep + "1" + std::string(5000, '}') + "}]";
        }(),
    };
    // The label is cut to 80 bytes because some inputs run to 200,000; a shorter input is its own
    // whole label.
    for (const std::string& input : inputs) expectSameAsReference(input, input.substr(0, 80));
}

TEST(JSONDifferential, FixturesAndFuzzSeedsReadAsTheReferenceReadsThem) {
    // Counted so that folders without matching files cannot let the test pass having compared
    // nothing.
    std::size_t files = 0;
    for (const auto& folder : {test::fixturePath("lzfse"), test::fixturePath("../../fuzz/seeds/json")}) {
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const auto extension = entry.path().extension();
            if (extension != ".json" && extension != ".jsonl") continue;
            std::string bytes = readAll(entry.path());
            // The whole file is compared too, since fixtures carry no form byte. For those, the
            // comparison without the first byte is one more damaged input that both readers must
            // treat alike.
            expectSameAsReference(bytes, entry.path().string());
            // The fuzz seeds start with the byte that picks the form.
            if (!bytes.empty()) expectSameAsReference(std::string_view(bytes).substr(1), entry.path().string());
            ++files;
        }
    }
    EXPECT_GE(files, 5u);
}

// Records drawn from every value kind, with keys that come and go, in both forms.
std::string generatedValue(std::mt19937& random, int depth) {
    static const std::vector<std::string> scalars = {
        "0",
        "-0",
        "7",
        "-12",
        "1.5",
        "1.50",
        "0.001",
        "0.0001",
        "1e5",
        "1E-7",
        "2.5e+3",
        "-0.0",
        "3.14159265358979",
        "123456789012.125",
        "9007199254740993",
        "null",
        "true",
        "false",
        "\"\"",
        "\"plain\"",
        "\"quote \\\" and \\\\\"",
        "\"\\u00e7\\u011f\"",
        "\"İstanbul\"",
        "\"\\ud83d\\ude00\"",
        "\"a/b\"",
        "\"line\\nbreak\"",
        "\"\\u0000\"",
        "0.30000000000000004",
    };
    // Kinds 0 to 7 are scalars, 8 an array and 9 an object, so above depth 3 one value in five
    // nests on average. At depth 3 only scalars can be drawn, which ends the recursion after three
    // levels of containers.
    const int kind = static_cast<int>(random() % (depth < 3 ? 10 : 8));
    if (kind < 8) {
        std::string value = scalars[random() % scalars.size()];
        // One scalar in four gives way to a decimal with a whole part from -100000 to 99999 and up
        // to three digits after the point, trailing zeros included, such as -42.500.
        if (random() % 4 == 0)
            value =
                std::to_string(static_cast<int>(random() % 200000) - 100000) + "." + std::to_string(random() % 1000);
        return value;
    }
    std::string text(1, kind == 8 ? '[' : '{');
    // Zero to three entries, so empty arrays and objects occur as well.
    const int count = static_cast<int>(random() % 4);
    for (int i = 0; i < count; ++i) {
        if (i) text += random() % 2 ? "," : " , ";
        // With five names for up to three members, a nested object can repeat a key.
        if (kind == 9) text += "\"n" + std::to_string(random() % 5) + "\":";
        text += generatedValue(random, depth + 1);
    }
    return text + (kind == 8 ? ']' : '}');
}

TEST(JSONDifferential, GeneratedRecordsOfEveryValueKindReadAsTheReferenceReadsThem) {
    // A fixed seed makes the generator give the same numbers in each run, so a failing label can
    // be reproduced.
    std::mt19937 random(20261213);
    int sheets = 0;
    for (int file = 0; file < 40; ++file) {
        std::string lines, array = "[";
        const int records = 1 + static_cast<int>(random() % 30);
        for (int r = 0; r < records; ++r) {
            std::string record = "{";
            // No members gives "{}". Up to six drawn from nine keys leave some missing from a
            // record and can repeat others.
            const int members = static_cast<int>(random() % 7);
            for (int m = 0; m < members; ++m) {
                if (m) record += ",";
                record += "\"k" + std::to_string(random() % 9) + "\": " + generatedValue(random, 0);
            }
            record += "}";
            // About one line in five ends in CR LF, so both line ends are mixed within one text.
            lines += record + (random() % 5 == 0 ? "\r\n" : "\n");
            // The separator goes before each record but the first, so the array has no trailing
            // comma. Its line break also gives the read as lines something to split.
            array += (r ? ",\n" : "") + record;
        }
        array += "]";
        expectSameAsReference(lines, "lines " + std::to_string(file));
        // Only the plain array is counted as a sheet; the other two texts need only agree with the
        // reference.
        if (isSheet(expectSameAsReference(array, "array " + std::to_string(file)))) ++sheets;
        expectSameAsReference("{\"meta\":1,\"rows\":" + array + "}", "object " + std::to_string(file));
    }
    // Two readers failing alike would satisfy every comparison, so at least 30 of the 40 arrays
    // must really give headers.
    EXPECT_GE(sheets, 30);
}

TEST(JSONDifferential, NumbersOfEveryShapeReadAsTheReferenceReadsThem) {
    // Digits with the point at every place and zeros around them: the texts a shortest form keeps or changes.
    std::string record = "{";
    // Gives each number a key of its own, so no value is lost to a repeated key.
    int column = 0;
    for (const std::string digits :
         {"1", "5", "25", "125", "1001", "123456789", "100000000000001", "1234567890123456", "99999999999999999"}) {
        // The point moves from before the first digit to after the last: 25 gives 0.25, 2.5 and
        // 25.
        for (std::size_t point = 0; point <= digits.size(); ++point) {
            // The zeros go between the point and the remaining digits: 25 cut after the 2 with
            // "000" gives 2.0005.
            for (const std::string zeros : {"", "0", "000", "00000"}) {
                for (const std::string sign : {"", "-"}) {
                    const std::string whole = point == 0 ? "0" : digits.substr(0, point);
                    const std::string fraction = zeros + digits.substr(point);
                    std::string number = sign + whole;
                    // With the point after the last digit and no zeros the fraction is empty, and
                    // the point is left out because JSON does not allow "25." as a number.
                    if (!fraction.empty()) number += "." + fraction;
                    if (whole.size() > 1 && whole[0] == '0') continue;
                    // The exponents grow with the point's place: at 2 they are e14 and E-22, at 17
                    // they are e119 and E-187. All of them stay within a double's range, since one
                    // overflow would fail the whole record.
                    for (const std::string& exponent :
                         {std::string(), "e" + std::to_string(point * 7), "E-" + std::to_string(point * 11)}) {
                        if (column > 0) record += ",";
                        record += "\"c" + std::to_string(column++) + "\":" + number + exponent;
                    }
                }
            }
        }
    }
    record += "}";
    // All numbers share one record, so a single refused one would turn the outcome into a failure;
    // asking for a sheet makes sure the values themselves were compared.
    EXPECT_TRUE(isSheet(expectSameAsReference("[" + record + "]", "numbers")));
    expectSameAsReference(record, "numbers as a line");
}

}  // namespace
}  // namespace zuva
