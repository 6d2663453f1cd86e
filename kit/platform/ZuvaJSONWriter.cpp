#include "kit/platform/ZuvaJSONWriter.h"

#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"

#include <cmath>
#include <vector>

namespace zuva {
namespace {

void appendValidQuoted(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out.push_back('"');
    std::size_t run = 0;  // start of the bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != '/') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '/': out += "\\/"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out.push_back(hex[c >> 4]);
                    out.push_back(hex[c & 0xF]);
                }
        }
    }
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

// Text that is not UTF-8 (a file name, bytes from a database) is written with U+FFFD in place of what is
// invalid, so that the output is always JSON.
void appendAnyQuoted(std::string& out, std::string_view text) {
    if (ZuvaUnicode::isValidUTF8(text))
        appendValidQuoted(out, text);
    else
        appendValidQuoted(out, ZuvaUnicode::repairedUTF8(text));
}

void appendNumber(std::string& out, const nlohmann::json& value) {
    if (value.is_number_integer()) {
        out += value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : ZuvaNumbers::integer(value.get<std::int64_t>());
    } else {
        out += ZuvaJSONWriter::number(value.get<double>());
    }
}

// A value that holds no other value; an empty object or array too.
void writeLeaf(std::string& out, const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object: out += "{}"; return;
        case nlohmann::json::value_t::array: out += "[]"; return;
        case nlohmann::json::value_t::string: appendAnyQuoted(out, value.get_ref<const std::string&>()); return;
        case nlohmann::json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: appendNumber(out, value); return;
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
        case nlohmann::json::value_t::binary: out += "null"; return;
    }
}

// Without recursion, so that a value nested however deep (parsed from outside) cannot exhaust the stack:
// the open containers are kept in a list of their own.
void write(std::string& out, const nlohmann::json& value, int indent, int depth) {
    struct Open {
        const nlohmann::json* container;
        nlohmann::json::const_iterator next;
        int depth;
    };
    std::vector<Open> open;
    const auto newline = [&](int level) {
        out.push_back('\n');
        out.append(static_cast<std::size_t>(indent * level), ' ');
    };
    const auto begin = [&](const nlohmann::json& item, int level) {
        if (!item.is_structured() || item.empty()) return writeLeaf(out, item);
        out.push_back(item.is_object() ? '{' : '[');
        open.push_back({&item, item.cbegin(), level});
    };
    begin(value, depth);
    while (!open.empty()) {
        Open& top = open.back();
        const nlohmann::json& container = *top.container;
        if (top.next == container.cend()) {
            if (indent) newline(top.depth);
            out.push_back(container.is_object() ? '}' : ']');
            open.pop_back();
            continue;
        }
        if (top.next != container.cbegin()) out.push_back(',');
        if (indent) newline(top.depth + 1);
        const auto item = top.next++;
        const int level = top.depth + 1;
        // nlohmann's object is a std::map over std::string, so iteration is already byte (code-point) order.
        if (container.is_object()) {
            appendAnyQuoted(out, item.key());
            out += indent ? " : " : ":";
        }
        begin(*item, level);  // may add to `open`; `top` is not used after this
    }
}

}  // namespace

std::string ZuvaJSONWriter::compact(const nlohmann::json& value) {
    std::string out;
    write(out, value, 0, 0);
    return out;
}

std::string ZuvaJSONWriter::pretty(const nlohmann::json& value) {
    std::string out;
    write(out, value, 2, 0);
    return out;
}

void ZuvaJSONWriter::appendCompact(std::string& out, const nlohmann::json& value) {
    write(out, value, 0, 0);
}

void ZuvaJSONWriter::appendPretty(std::string& out, const nlohmann::json& value, int depth) {
    write(out, value, 2, depth);
}

std::string ZuvaJSONWriter::quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    appendAnyQuoted(out, text);
    return out;
}

void ZuvaJSONWriter::appendQuoted(std::string& out, std::string_view text) {
    appendAnyQuoted(out, text);
}

std::string ZuvaJSONWriter::number(double value) {
    if (!std::isfinite(value)) return "null";
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return ZuvaNumbers::integer(static_cast<std::int64_t>(value));
    return ZuvaNumbers::shortest(value);
}

}  // namespace zuva
