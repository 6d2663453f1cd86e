// The compact text a model reads of a snapshot script's result.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kit/agent/browser/ZuvaWebPageAgentBridge.h"

namespace zuva::ZuvaWebPageAgentBridge {
namespace {

// The type is checked first because `get` throws on a mismatch. Callers cannot tell an absent
// member from an empty one and treat both as nothing to show.
std::string stringMember(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::vector<std::string> stringListMember(const nlohmann::json& object, const char* name) {
    std::vector<std::string> list;
    const auto it = object.find(name);
    if (it == object.end() || !it->is_array()) return list;
    for (const auto& item : *it) {
        // A list with anything but strings in it counts as absent, like any other mistyped member.
        if (!item.is_string()) return {};
        list.push_back(item.get<std::string>());
    }
    return list;
}

// Accepts only numbers written as integers; 3.0 or "3" counts as absent, which leaves the choice
// of a default to the caller.
std::optional<std::int64_t> integerMember(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

// Only a literal true counts: 1 or "true" reads as false, so a doubtful flag leads to the full
// form.
bool isTrue(const nlohmann::json& object, const char* name) {
    const auto it = object.find(name);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

// The element lines under their heading and the text under its own, each only when there is something.
void appendSections(std::vector<std::string>& lines, const std::string& refsHeading,
                    const std::vector<std::string>& refs, const char* contentHeading, const std::string& text) {
    if (!refs.empty()) {
        // The count is that of the lines listed below it, so two references give "REFS (2):".
        lines.push_back(refsHeading + " (" + std::to_string(refs.size()) + "):");
        lines.insert(lines.end(), refs.begin(), refs.end());
    }
    if (!text.empty()) {
        lines.push_back(contentHeading);
        lines.push_back(text);
    }
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // The break depends on text already written, so an empty line at the very start would
        // vanish; both callers put a heading first.
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

}  // namespace

std::string formatCompactSnapshot(std::string_view json) {
    // With exceptions turned off, malformed input yields a discarded value, which is not an
    // object, so the next line hands the original text back.
    const nlohmann::json snapshot = nlohmann::json::parse(json, nullptr, false);
    if (!snapshot.is_object()) return std::string(json);

    std::string title = stringMember(snapshot, "title");
    if (title.empty()) title = "(untitled)";
    const std::string url = stringMember(snapshot, "url");
    const std::string heading = title + " | " + url;

    std::vector<std::string> lines;
    if (isTrue(snapshot, "isDiff")) {
        // Tested before the lists are read: an unchanged page gets this short answer whatever its
        // other members hold.
        if (isTrue(snapshot, "unchanged")) {
            return "PAGE (DIFF \u00b7 UNCHANGED): " + heading + "\nNo changes since previous snapshot.";
        }
        const std::vector<std::string> added = stringListMember(snapshot, "addedElements");
        const std::int64_t removed = integerMember(snapshot, "removedCount").value_or(0);
        const std::string addedText = stringMember(snapshot, "addedText");
        // Without a node count, the added elements are the only ones known and stand in for the
        // total. With 12 elements now, two of them new and one gone, the heading ends in "[total
        // refs: 12, +2/-1]".
        const std::int64_t total =
            integerMember(snapshot, "nodeCount").value_or(static_cast<std::int64_t>(added.size()));
        lines.push_back("PAGE (DIFF): " + heading + " [total refs: " + std::to_string(total) + ", +" +
                        std::to_string(added.size()) + "/-" + std::to_string(removed) + "]");
        appendSections(lines, "NEW REFS", added, "NEW CONTENT:", addedText);
        return joinedLines(lines);
    }

    const std::vector<std::string> elements = stringListMember(snapshot, "elements");
    const std::string text = stringMember(snapshot, "text");
    lines.push_back("PAGE: " + heading);
    appendSections(lines, "REFS", elements, "CONTENT:", text);
    return joinedLines(lines);
}

}  // namespace zuva::ZuvaWebPageAgentBridge
