#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "kit/agent/browser/ZuvaWebPageAgentBridge.h"

namespace zuva {
namespace {

namespace bridge = ZuvaWebPageAgentBridge;

// The literal of a constant the script declares ("  const NAME = literal;").
std::string constantIn(const std::string& script, const std::string& name) {
    const std::string head = "\n  const " + name + " = ";
    const auto start = script.find(head);
    if (start == std::string::npos) return "<missing>";
    const auto end = script.find(";\n", start);
    return script.substr(start + head.size(), end - start - head.size());
}

// The names of the upper-case constants declared right after the opening line, in order.
std::vector<std::string> leadingConstants(const std::string& script) {
    std::vector<std::string> names;
    std::size_t at = script.find('\n') + 1;
    while (script.compare(at, 8, "  const ") == 0) {
        const auto nameEnd = script.find(' ', at + 8);
        const std::string name = script.substr(at + 8, nameEnd - at - 8);
        if (name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") != std::string::npos) break;
        names.push_back(name);
        at = script.find('\n', at) + 1;
    }
    return names;
}

TEST(PageScriptForm, NumbersAreClamped) {
    struct Case {
        std::string script, name, literal;
    };
    const Case cases[] = {
        {bridge::snapshotScript(5, 100, "all", false), "MAX_NODES", "10"},
        {bridge::snapshotScript(5, 100, "all", false), "MAX_TEXT", "400"},
        {bridge::snapshotScript(500, 50000, "all", false), "MAX_NODES", "200"},
        {bridge::snapshotScript(500, 50000, "all", false), "MAX_TEXT", "16000"},
        {bridge::snapshotScript(60, 4000, "all", false), "MAX_NODES", "60"},
        {bridge::snapshotScript(60, 4000, "all", false), "MAX_TEXT", "4000"},
        {bridge::snapshotScript(INT_MIN, INT_MAX, "all", false), "MAX_NODES", "10"},
        {bridge::snapshotScript(INT_MIN, INT_MAX, "all", false), "MAX_TEXT", "16000"},
        {bridge::extractTextScript(0), "MAX", "500"},
        {bridge::extractTextScript(99999), "MAX", "20000"},
        {bridge::extractTextScript(1200), "MAX", "1200"},
        {bridge::scrollScript("down", 10), "PX", "80"},
        {bridge::scrollScript("down", 10000), "PX", "3000"},
        {bridge::scrollScript("down", 640), "PX", "640"},
        {bridge::scrollScript("down", -5), "PX", "80"},
    };
    for (const auto& [script, name, literal] : cases) EXPECT_EQ(constantIn(script, name), literal) << name;
}

TEST(PageScriptForm, StringLiterals) {
    const std::pair<std::string, std::string> cases[] = {
        {"", R"("")"},
        {"Save", R"("Save")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(C:\path)", R"("C:\\path")"},
        {"line\nbreak\r\ttab", R"("line\nbreak\r\ttab")"},
        {std::string("nul\0end", 7), R"("nul\u0000end")"},
        {"</script><script>alert(1)</script>", R"("<\/script><script>alert(1)<\/script>")"},
        {"Türkçe ğüşıöç", "\"Türkçe ğüşıöç\""},
        {"bad \xff byte", "\"bad \xEF\xBF\xBD byte\""},  // repaired, not refused
        {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\""},
    };
    for (const auto& [text, literal] : cases) EXPECT_EQ(bridge::jsonStringLiteral(text), literal) << text;
}

// A string that tries to end its literal and run code stays one literal on its constant's line.
TEST(PageScriptForm, StringsCannotBreakOut) {
    const std::string attack = "\"); window.hacked = 1; (\"\n</script>";
    const std::string script = bridge::fillScript("#name", attack, "label\"};x");
    EXPECT_EQ(constantIn(script, "VALUE"), bridge::jsonStringLiteral(attack));
    EXPECT_EQ(constantIn(script, "VALUE"), R"("\"); window.hacked = 1; (\"\n<\/script>")");
    EXPECT_EQ(constantIn(script, "BADGE"), R"("label\"};x")");
    EXPECT_EQ(script.find("</script>"), std::string::npos);
}

TEST(PageScriptForm, EveryScriptIsOneInvokedFunctionWithItsConstantsFirst) {
    struct Case {
        std::string script;
        std::vector<std::string> constants;
    };
    const Case cases[] = {
        {bridge::snapshotScript(60, 4000, "forms", true), {"MAX_NODES", "MAX_TEXT", "MODE", "DIFF"}},
        {bridge::extractTextScript(4000), {"MAX"}},
        {bridge::inspectTargetScript("@e1"), {"TARGET"}},
        {bridge::clickScript("@e1"), {"TARGET", "BADGE"}},
        {bridge::fillScript("@e1", "x"), {"TARGET", "VALUE", "BADGE"}},
        {bridge::pressKeyScript("Enter"), {"KEY"}},
        {bridge::scrollScript("up", 200), {"DIR", "PX"}},
    };
    for (const auto& [script, constants] : cases) {
        EXPECT_TRUE(script.starts_with("(function() {\n")) << script.substr(0, 40);
        EXPECT_TRUE(script.ends_with("})();"));
        EXPECT_EQ(leadingConstants(script), constants);
        EXPECT_NE(script.find("return JSON.stringify({ ok: true"), std::string::npos);
    }
}

TEST(PageScriptForm, ParameterForms) {
    const std::string snapshot = bridge::snapshotScript(60, 4000, "Forms", true);
    EXPECT_EQ(constantIn(snapshot, "MODE"), R"("Forms")");  // the case is the caller's
    EXPECT_EQ(constantIn(snapshot, "DIFF"), "true");
    EXPECT_EQ(constantIn(bridge::snapshotScript(60, 4000, "all", false), "DIFF"), "false");

    EXPECT_EQ(constantIn(bridge::scrollScript("Down", 300), "DIR"), R"("down")");
    EXPECT_EQ(constantIn(bridge::scrollScript("TOP", 300), "DIR"), R"("top")");

    EXPECT_EQ(constantIn(bridge::clickScript("@e2"), "BADGE"), R"("")");
    EXPECT_EQ(constantIn(bridge::clickScript("@e2", "Send"), "BADGE"), R"("Send")");
    EXPECT_EQ(constantIn(bridge::fillScript("@e2", "hi"), "BADGE"), R"("Draft")");
    EXPECT_EQ(constantIn(bridge::fillScript("@e2", "hi", "Reply"), "BADGE"), R"("Reply")");
    EXPECT_EQ(constantIn(bridge::inspectTargetScript("text=Save"), "TARGET"), R"("text=Save")");
    EXPECT_EQ(constantIn(bridge::pressKeyScript("Escape"), "KEY"), R"("Escape")");
}

}  // namespace
}  // namespace zuva
