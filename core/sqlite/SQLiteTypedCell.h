#pragma once
// What one sheet cell is to SQLite, by its column's type: an empty cell is NULL; an integer column's whole
// number is an integer, a decimal column's number (DialectDetector::parseNumericValue) a double; every other
// cell is text. The copied table binds this value; the in-place table returns it (after the column's affinity).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/model/DialectNumberReading.h"
#include "core/model/SheetColumnType.h"
#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva {

// The SQL engine and the export bind two cells differently, on purpose. The engine's table is what a query
// sees: text is a C string there (up to its first NUL, as the query itself is read), and a whole number may
// stand between any Unicode spaces. The export is the user's file: a text cell is stored byte for byte, and
// an integer cell is trimmed only of spaces and tabs, the rule of the SQL script export, whose literal is
// that trimmed text, so that the SQLite file and the script hold the same values.
struct SQLiteBindingRules {
    ZuvaTrimSet integerTrim;
    bool textEndsAtNUL;

    static const SQLiteBindingRules query;
    static const SQLiteBindingRules file;
};

struct SQLiteTypedCell {
    enum class Kind { null, integer, real, text };

    Kind kind = Kind::null;
    std::int64_t integer = 0;
    double real = 0;
    std::string_view text;

    // Inline: it runs for every cell a query reads.
    static SQLiteTypedCell of(SheetColumnType type, std::string_view cell, SQLiteBindingRules rules) {
        SQLiteTypedCell typed;
        if (cell.empty()) return typed;
        if (type == SheetColumnType::integer) {
            if (wholeNumber(cell, rules.integerTrim, typed.integer)) {
                typed.kind = Kind::integer;
                return typed;
            }
        } else if (type == SheetColumnType::decimal) {
            // Most cells are plain decimals, read here without the general reading's call.
            if (DialectDetector::readPlainDecimal(cell, typed.real)) {
                typed.kind = Kind::real;
                return typed;
            }
            if (const auto value = DialectDetector::parseOtherNumericValue(cell)) {
                typed.kind = Kind::real;
                typed.real = *value;
                return typed;
            }
        }
        typed.kind = Kind::text;
        typed.text = cell;
        if (rules.textEndsAtNUL)
            if (const void* nul = std::memchr(cell.data(), 0, cell.size()))
                typed.text = cell.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - cell.data()));
        return typed;
    }

    // Whether two values are the very same: of one kind, and the same integer, the same real bit for bit, or the
    // same bytes.
    static bool identical(const SQLiteTypedCell& a, const SQLiteTypedCell& b) {
        if (a.kind != b.kind) return false;
        switch (a.kind) {
            case Kind::null: return true;
            case Kind::integer: return a.integer == b.integer;
            case Kind::real: return std::bit_cast<std::uint64_t>(a.real) == std::bit_cast<std::uint64_t>(b.real);
            case Kind::text: return a.text == b.text;
        }
        return false;
    }

private:
    // The cell as a whole number once the rules' spaces around it are gone, into `number`. Not an optional: copied,
    // it goes through memory, and its load waits for every store before it.
    static bool wholeNumber(std::string_view cell, ZuvaTrimSet trim, std::int64_t& number) {
        // Visible ASCII at both ends needs no trimming under any set.
        const auto visible = [](unsigned char byte) { return byte > 0x20 && byte < 0x80; };
        if (!visible(static_cast<unsigned char>(cell.front())) || !visible(static_cast<unsigned char>(cell.back())))
            cell = ZuvaUnicode::trimmedView(cell, trim);
        if (cell.empty()) return false;
        // Up to 18 digits, after a minus or not, read here: no such number overflows, and it reads as parseInt64
        // reads it.
        if (cell.size() <= 18) {
            const bool negative = cell.front() == '-';
            std::int64_t digits = 0;
            std::size_t at = negative ? 1 : 0;
            for (; at < cell.size() && cell[at] >= '0' && cell[at] <= '9'; ++at)
                digits = digits * 10 + (cell[at] - '0');
            if (at == cell.size() && at > (negative ? 1u : 0u)) {
                number = negative ? -digits : digits;
                return true;
            }
        }
        const auto parsed = ZuvaNumbers::parseInt64(cell);
        number = parsed.value_or(0);
        return parsed.has_value();
    }
};

}  // namespace zuva
