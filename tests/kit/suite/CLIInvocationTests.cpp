/*
 * Checks the translation of a suite command into a program and its argument list, without starting
 * anything. A large table pairs a command kind and its optional values with the expected call,
 * where no expected call means that the command cannot be expressed. The same table then serves as
 * the list of known kinds: a second test walks through all kinds and demands that those outside it
 * give nothing. Commands that carry a file path and a query have their own cases, because the two
 * can arrive in several forms.
 */
#include <gtest/gtest.h>

#include <set>

#include "kit/suite/ZuvaSuiteCLIBridge.h"

namespace zuva {
namespace {

using K = ZuvaSuiteCommandKind;
using A = ZuvaSuiteApp;
using Args = std::vector<std::string>;
using Text = std::optional<std::string>;
// One short name for a missing value that converts to both the optional number and the optional
// text, which keeps the table rows readable.
constexpr std::nullopt_t none = std::nullopt;

struct Row {
    K kind;
    // A process id counts only above 1: freezing accepts 2 and refuses 1, and killing a tree with
    // id 0 falls back to the name.
    std::optional<std::int32_t> pid;
    // Which text wins depends on the kind. Switching a profile prefers the payload, so "Work"
    // beats the name "Kids", while blocking a process prefers the name.
    Text name;
    // Switches read on and off from here in any letter case, such as "Enabled" or "DISABLE"; other
    // or missing text becomes "toggle". A payload of blanks counts as missing.
    Text payload;
    // Empty when a value the kind cannot do without is missing. Some kinds have a default instead:
    // snapshots are listed for "/", securing without a site covers "all", and saving without an
    // address uses the clipboard.
    std::optional<ZuvaSuiteCLIInvocation> expected;
};

// Fills the rest of the envelope with fixed values, so a result can differ only through the four
// parameters. The target app is the same for all kinds, so the app in the result has to come from
// the kind.
std::optional<ZuvaSuiteCLIInvocation> invocation(K kind, std::optional<std::int32_t> pid, Text name, Text payload) {
    // Designated initialisers must follow the order in which the struct declares its members.
    return ZuvaSuiteCLIBridge::invocation({.id = "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
                                           .timestamp = ZuvaClock::now(),
                                           .sourceApp = A::zuvaAlmanac,
                                           .targetApp = A::zuvaTable,  // not the program's owner: never used
                                           .kind = kind,
                                           .targetPID = pid,
                                           .targetName = std::move(name),
                                           .payload = std::move(payload)});
}

// Returns an optional so that it fits the expected column next to std::nullopt.
std::optional<ZuvaSuiteCLIInvocation> run(A app, Args arguments) {
    return ZuvaSuiteCLIInvocation{app, arguments};
}

// Every kind with a command-line form, with and without the values it reads.
const Row rows[] = {
    {K::mnemoSmartOffload, 9, "n", "p", run(A::zuvaMnemo, {"offload", "--mode", "gentle", "--json"})},
    {K::mnemoBalancedOffload, none, none, none, run(A::zuvaMnemo, {"offload", "--mode", "balanced", "--json"})},
    {K::mnemoThawAll, none, none, none, run(A::zuvaMnemo, {"thaw", "--all", "--json"})},
    {K::mnemoFreezePID, 4242, "Mail", none, run(A::zuvaMnemo, {"freeze", "4242", "--json", "--name", "Mail"})},
    {K::mnemoFreezePID, 2, none, "p", run(A::zuvaMnemo, {"freeze", "2", "--json"})},
    {K::mnemoFreezePID, 1, "Mail", none, std::nullopt},
    {K::mnemoFreezePID, none, "Mail", "p", std::nullopt},
    {K::reapAllFrozen, none, none, none, run(A::zuvaReap, {"kill-frozen", "--json"})},
    {K::reapProcessTree, 777, "n", "p", run(A::zuvaReap, {"kill-tree", "777", "--json"})},
    {K::reapProcessTree, 0, "Safari", "p", run(A::zuvaReap, {"kill-tree", "Safari", "--json"})},
    {K::reapProcessTree, none, none, "p", run(A::zuvaReap, {"kill-tree", "p", "--json"})},
    {K::reapProcessTree, 1, none, none, std::nullopt},
    {K::wattageToggleTopUp, none, none, "Enabled", run(A::zuvaWattage, {"topup", "on", "--json"})},
    {K::wattageToggleTopUp, none, none, "0", run(A::zuvaWattage, {"topup", "off", "--json"})},
    {K::wattageToggleTopUp, none, none, "maybe", run(A::zuvaWattage, {"topup", "toggle", "--json"})},
    {K::wattageToggleTopUp, none, "on", none, run(A::zuvaWattage, {"topup", "toggle", "--json"})},
    {K::onionNewIdentity, none, none, none, run(A::zuvaOnion, {"newnym", "--json"})},
    {K::waymarkToggleShield, none, none, "DISABLE", run(A::zuvaWaymark, {"shield", "off", "--json"})},
    {K::waymarkSwitchProfile, none, "Kids", "Work", run(A::zuvaWaymark, {"profile", "Work", "--json"})},
    {K::waymarkSwitchProfile, none, "Kids", none, run(A::zuvaWaymark, {"profile", "Kids", "--json"})},
    {K::waymarkSwitchProfile, none, none, none, std::nullopt},
    {K::cascadeRunWorkflow, none, "Backup", "p", run(A::zuvaCascade, {"run", "Backup", "--json"})},
    {K::cascadeRunWorkflow, none, none, none, run(A::zuvaCascade, {"run", "--json"})},
    {K::seekerQuickSearch, none, "n", "report 2026",
     run(A::zuvaSeeker, {"search", "report 2026", "--limit", "25", "--json"})},
    {K::seekerQuickSearch, none, none, none, std::nullopt},
    {K::lecternSaveURL, none, "Title", "https://x.test/a",
     run(A::zuvaLectern, {"save", "https://x.test/a", "--json", "--title", "Title"})},
    {K::lecternSaveURL, none, none, "https://x.test/a", run(A::zuvaLectern, {"save", "https://x.test/a", "--json"})},
    {K::lecternSaveURL, none, "Title", none, run(A::zuvaLectern, {"save", "--clipboard", "--json"})},
    {K::sibylAskPrompt, none, "n", "Why?", run(A::zuvaSibyl, {"ask", "Why?", "--json"})},
    {K::sibylAskPrompt, none, "only a name", " \t\n", std::nullopt},
    {K::sibylIndexFolder, none, none, "/home/u/Docs", run(A::zuvaSibyl, {"index", "/home/u/Docs", "--json"})},
    {K::sibylIndexFolder, none, "n", none, std::nullopt},
    {K::almanacRunQuery, none, none, "/db.sqlite::SELECT 1",
     run(A::zuvaAlmanac, {"query", "/db.sqlite", "SELECT 1", "--json"})},
    {K::innkeeperParkFolder, none, none, "/srv/site", run(A::zuvaInnkeeper, {"park", "/srv/site"})},
    {K::innkeeperParkFolder, none, "n", none, std::nullopt},
    {K::innkeeperToggleTLS, none, none, "blog.test", run(A::zuvaInnkeeper, {"secure", "blog.test"})},
    {K::innkeeperToggleTLS, none, none, "   ", run(A::zuvaInnkeeper, {"secure", "all"})},
    {K::dockyardRefresh, none, none, none, run(A::zuvaDockyard, {"status", "--json"})},
    {K::dockyardStartAll, none, none, none, run(A::zuvaDockyard, {"start-all", "--json"})},
    {K::dockyardStopAll, none, none, none, run(A::zuvaDockyard, {"stop-all", "--json"})},
    {K::dockyardPruneDangling, none, none, none, run(A::zuvaDockyard, {"prune", "--json"})},
    {K::provenanceRefresh, none, "repo", "/src/app", run(A::zuvaProvenance, {"refresh", "/src/app", "--json"})},
    {K::provenanceRefresh, none, none, none, run(A::zuvaProvenance, {"refresh", "--json"})},
    {K::provenanceGenerateAICommit, none, "repo", none, run(A::zuvaProvenance, {"ai-commit", "repo", "--json"})},
    {K::platterRefreshDrives, none, none, none, run(A::zuvaPlatter, {"list", "--json"})},
    {K::platterEjectAllExternal, none, none, none, run(A::zuvaPlatter, {"eject-all", "--json"})},
    {K::palisadeToggleLockdown, none, none, "TRUE", run(A::zuvaPalisade, {"lockdown", "on", "--json"})},
    {K::palisadeSetMode, none, "n", "strict", run(A::zuvaPalisade, {"mode", "strict", "--json"})},
    {K::palisadeSetMode, none, none, none, std::nullopt},
    {K::palisadeSwitchProfile, none, "Home", none, run(A::zuvaPalisade, {"profile", "Home", "--json"})},
    {K::palisadeBlockProcess, none, "curl", "p", run(A::zuvaPalisade, {"block", "curl", "--json"})},
    {K::palisadeBlockProcess, none, none, "wget", run(A::zuvaPalisade, {"block", "wget", "--json"})},
    {K::terrariumRefresh, none, none, none, run(A::zuvaTerrarium, {"list", "--json"})},
    {K::terrariumStartMachine, none, "Debian", "p", run(A::zuvaTerrarium, {"start", "Debian", "--headless"})},
    {K::terrariumStartMachine, none, none, none, std::nullopt},
    {K::terrariumStopMachine, none, none, "Debian", run(A::zuvaTerrarium, {"stop", "Debian"})},
    {K::terrariumCreateSnapshot, none, "Debian", "before-upgrade",
     run(A::zuvaTerrarium, {"snapshot", "Debian", "before-upgrade"})},
    {K::terrariumCreateSnapshot, none, none, "Debian", run(A::zuvaTerrarium, {"snapshot", "Debian"})},
    {K::emulsionQuickUpscale, none, "n", "/p/a.png",
     run(A::zuvaEmulsion, {"upscale", "/p/a.png", "--scale", "2", "--json"})},
    {K::emulsionRemoveBackground, none, "/p/b.png", none, run(A::zuvaEmulsion, {"remove-bg", "/p/b.png", "--json"})},
    {K::emulsionRemoveBackground, none, none, none, std::nullopt},
    {K::handsetScanDevices, none, none, none, run(A::zuvaHandset, {"scan", "--json"})},
    {K::handsetStartBackup, none, "Phone", none, run(A::zuvaHandset, {"backup", "Phone", "--json"})},
    {K::handsetExportMessages, none, none, none, run(A::zuvaHandset, {"export-messages", "--json"})},
    {K::lifelineScanSnapshots, none, "n", none, run(A::zuvaLifeline, {"snapshots", "/", "--json"})},
    {K::lifelineScanSnapshots, none, none, "/Volumes/X", run(A::zuvaLifeline, {"snapshots", "/Volumes/X", "--json"})},
    {K::tunnelSwitchTopology, none, none, "split", run(A::zuvaTunnel, {"mode", "split", "--json"})},
    {K::tunnelSwitchTopology, none, "split", none, std::nullopt},
    {K::tunnelToggleKillSwitch, none, none, none, run(A::zuvaTunnel, {"killswitch", "toggle", "--json"})},
    {K::tunnelImportURI, none, none, "vless://x", run(A::zuvaTunnel, {"import", "vless://x", "--json"})},
    {K::keepsakeRunAll, none, "n", "p", run(A::zuvaKeepsake, {"run", "--all"})},
    {K::keepsakeRunPlan, none, "Nightly", none, run(A::zuvaKeepsake, {"run", "Nightly"})},
    {K::keepsakeRunPlan, none, none, none, run(A::zuvaKeepsake, {"run", "--all"})},
    {K::hushToggleShield, none, none, "off", run(A::zuvaHush, {"shield", "off", "--json"})},
    {K::hushSyncProjectRules, none, none, none, run(A::zuvaHush, {"sync-rules", "--json"})},
    {K::choreCompleteTask, none, none, "t-42", run(A::zuvaChore, {"done", "t-42"})},
    {K::choreCompleteTask, none, "t-42", none, std::nullopt},
    {K::choreRefreshFromHush, none, none, none, run(A::zuvaChore, {"status", "--json"})},
};

// Rows with values a kind does not use, such as the "n" and "p" given to the gentle offload, show
// that these do not leak into the arguments. The order of arguments counts too, since the lists
// are compared element by element. Not all programs take --json, so a row without it is a
// deliberate expectation.
TEST(SuiteCLIInvocation, EveryKindOfTheTable) {
    // The message prints -99 or a dash for a missing value; no row uses either as a real value, so
    // a failing row can be told from its neighbours that share the kind.
    for (const auto& row : rows)
        EXPECT_EQ(invocation(row.kind, row.pid, row.name, row.payload), row.expected)
            << rawValue(row.kind) << " pid " << row.pid.value_or(-99) << " name " << row.name.value_or("-")
            << " payload " << row.payload.value_or("-");
}

// The counterpart of the table test: a kind that gains a command line without gaining a row fails
// here.
TEST(SuiteCLIInvocation, KindsOutsideTheTableHaveNone) {
    std::set<K> inTable;
    // Several rows share a kind, and the set keeps one entry for each.
    for (const auto& row : rows) inTable.insert(row.kind);
    // This kind has its cases in the test below and no row in the table, so it must be added by
    // hand or the loop would expect nothing from it.
    inTable.insert(K::tableRunSQL);
    for (K kind : allCases<K>()) {
        if (inTable.count(kind)) continue;
        // All three values are filled in, so an empty result can only come from the kind and not
        // from a missing value.
        EXPECT_EQ(invocation(kind, 4242, "name", "payload"), std::nullopt) << rawValue(kind);
    }
    // Made up of 49 kinds from the rows and the one added above. Adding the first row for a
    // further kind means raising this number.
    EXPECT_EQ(inTable.size(), 50u);
}

// The forms are tried in order. A JSON object with a path and a query wins even over a given name;
// next a name serves as the path and the whole payload as the query; last the payload is split at
// its first "::". Both sides are trimmed, and an empty one gives no call.
TEST(SuiteCLIInvocation, PathAndQuery) {
    // Shared by four cases, which shows that the different ways of passing the same path and query
    // end in the same arguments.
    const Args expected{"sql", "/data/cities.csv", "SELECT * FROM sheet", "--json"};
    // The last member is empty where no call can be built. A query alone has no path, and a name
    // alone has no query, so neither is enough.
    const std::tuple<const char*, Text, Text, std::optional<Args>> cases[] = {
        {"a JSON object with file and query", none, R"({"file": " /data/cities.csv ", "query": "SELECT * FROM sheet"})",
         expected},
        {"a JSON object with path and sql", "ignored", R"({"path":"/data/cities.csv","sql":"SELECT * FROM sheet"})",
         expected},
        {"path :: query with blanks around", none, "  /data/cities.csv  ::   SELECT * FROM sheet \n", expected},
        {"the query alone, the path in the name", " /data/cities.csv ", "SELECT * FROM sheet", expected},
        {"the query alone", none, "SELECT * FROM sheet", std::nullopt},
        {"nothing", "/data/cities.csv", none, std::nullopt},
        {"an empty side", none, "/data/cities.csv ::  ", std::nullopt},
        // A JSON object without a query falls back to splitting its text at the first "::".
        {"a JSON object naming only a path", none, R"({"path":"/d.csv","note":"x::y"})",
         Args{"sql", R"({"path":"/d.csv","note":"x)", R"(y"})", "--json"}},
        // With the path in the name, a query holding "::" stays whole.
        {"a cast in the query", "/data/db.csv", "SELECT x::int FROM sheet",
         Args{"sql", "/data/db.csv", "SELECT x::int FROM sheet", "--json"}},
        {"a string literal holding ::", "/data/db.csv", "SELECT * FROM sheet WHERE a = 'a::b'",
         Args{"sql", "/data/db.csv", "SELECT * FROM sheet WHERE a = 'a::b'", "--json"}},
        {"split at the first ::", none, "/a.csv::SELECT x::int FROM sheet",
         Args{"sql", "/a.csv", "SELECT x::int FROM sheet", "--json"}},
    };
    for (const auto& [what, name, payload, arguments] : cases) {
        const auto result = invocation(K::tableRunSQL, none, name, payload);
        // The app is added here because it is the same in all cases. Wrapping the call in an
        // optional gives both branches of the conditional a common type.
        const std::optional<ZuvaSuiteCLIInvocation> wanted =
            arguments ? std::optional(ZuvaSuiteCLIInvocation{A::zuvaTable, *arguments}) : std::nullopt;
        EXPECT_EQ(result, wanted) << what;
    }
    // The second kind that takes a path and a query follows the same rule: with the path in the
    // name, the "::" in the literal does not split the query. Only the subcommand differs, "query"
    // instead of "sql".
    EXPECT_EQ(invocation(K::almanacRunQuery, none, "/db.sqlite", "SELECT 'a::b'"),
              run(A::zuvaAlmanac, {"query", "/db.sqlite", "SELECT 'a::b'", "--json"}));
}

}  // namespace
}  // namespace zuva
