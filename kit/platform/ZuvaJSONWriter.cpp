#include "kit/platform/ZuvaJSONWriter.h"

#include "kit/platform/ZuvaNumbers.h"

#include <cmath>

namespace zuva {
namespace {

void appendQuoted(std::string& out, std::string_view text) {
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

void appendNumber(std::string& out, const nlohmann::json& value) {
    if (value.is_number_integer()) {
        out += value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : ZuvaNumbers::integer(value.get<std::int64_t>());
    } else {
        out += ZuvaJSONWriter::number(value.get<double>());
    }
}

void write(std::string& out, const nlohmann::json& value, int indent, int depth) {
    const auto newline = [&](int level) {
        out.push_back('\n');
        out.append(static_cast<std::size_t>(indent * level), ' ');
    };
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out.push_back('{');
            bool first = true;
            // nlohmann's object is a std::map over std::string, so iteration is already byte (code-point) order.
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out.push_back(',');
                first = false;
                if (indent) newline(depth + 1);
                appendQuoted(out, it.key());
                out += indent ? " : " : ":";
                write(out, it.value(), indent, depth + 1);
            }
            if (indent) newline(depth);
            out.push_back('}');
            return;
        }
        case nlohmann::json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out.push_back('[');
            bool first = true;
            for (const auto& element : value) {
                if (!first) out.push_back(',');
                first = false;
                if (indent) newline(depth + 1);
                write(out, element, indent, depth + 1);
            }
            if (indent) newline(depth);
            out.push_back(']');
            return;
        }
        case nlohmann::json::value_t::string: appendQuoted(out, value.get_ref<const std::string&>()); return;
        case nlohmann::json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float: appendNumber(out, value); return;
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
        case nlohmann::json::value_t::binary: out += "null"; return;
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
    appendQuoted(out, text);
    return out;
}

std::string ZuvaJSONWriter::number(double value) {
    if (!std::isfinite(value)) return "null";
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        return ZuvaNumbers::integer(static_cast<std::int64_t>(value));
    return ZuvaNumbers::shortest(value);
}

}  // namespace zuva
