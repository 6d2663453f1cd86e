// The argument vector of every command kind that a sibling's command-line program carries out.
#include <nlohmann/json.hpp>

#include "kit/platform/ZuvaNumbers.h"
#include "kit/platform/ZuvaUnicode.h"
#include "kit/suite/ZuvaSuiteCLIBridge.h"

namespace zuva {
namespace {

using Arguments = std::vector<std::string>;
using Text = std::optional<std::string>;

// The envelope's three values as the table reads them.
struct Values {
    // Both texts come from present(), so each is either absent or trimmed and non-empty;
    // pathAndQuery depends on that when it looks at the first character.
    Text payload;  // P
    Text name;     // N
    std::optional<std::int32_t> pid;

    // This and the next method differ only in which text wins when both are given; with neither,
    // the result is none and `required` refuses the command.
    Text payloadElseName() const { return payload ? payload : name; }
    Text nameElsePayload() const { return name ? name : payload; }
    // Leaves out 1, the init process, as well as 0 and negative numbers, which POSIX kill() takes
    // as process groups or as every process it may signal.
    bool hasUsablePID() const { return pid && *pid >= 2; }
};

// Folds "missing" and "blank" into one case, so the table tests only for a value: "  a.db "
// becomes "a.db", and "  " becomes none.
Text present(const Text& value) {
    if (!value) return std::nullopt;
    std::string trimmed = ZuvaUnicode::trimmed(*value);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

// The payload as a switch position: "on", "off", or "toggle" for anything else and for none.
std::string toggleAction(const Text& payload) {
    if (!payload) return "toggle";
    const std::string word = ZuvaUnicode::lowercased(*payload);
    // Only whole words match, after lower-casing: "Enabled" gives "on", while "on please" gives
    // "toggle".
    for (const char* on : {"on", "enable", "enabled", "true", "1"})
        if (word == on) return "on";
    for (const char* off : {"off", "disable", "disabled", "false", "0"})
        if (word == off) return "off";
    return "toggle";
}

// Reads a text under either of two key names, `first` having precedence. A value that is not a
// string counts as missing, but an empty string is returned as it is, so the caller checks for
// emptiness.
std::optional<std::string> stringMember(const nlohmann::json& object, const char* first, const char* second) {
    for (const char* key : {first, second}) {
        const auto found = object.find(key);
        if (found != object.end() && found->is_string()) return ZuvaUnicode::trimmed(found->get<std::string>());
    }
    return std::nullopt;
}

// A database file and the query to run on it, from the payload and the target name.
std::optional<std::pair<std::string, std::string>> pathAndQuery(const Values& values) {
    if (!values.payload) return std::nullopt;
    const std::string& payload = *values.payload;
    // Three forms are tried in turn: a JSON object, the target name as path, and "path::query".
    // For example {"file":"a.db","sql":"select 1"} gives "a.db" and "select 1". A payload that
    // begins with a brace but does not parse, or lacks a path or query, is not refused here; it
    // goes on to the other forms.
    if (payload.front() == '{') {
        const auto json = nlohmann::json::parse(payload, nullptr, false);
        if (json.is_object()) {
            const auto path = stringMember(json, "path", "file");
            const auto query = stringMember(json, "sql", "query");
            if (path && query && !path->empty() && !query->empty()) return std::pair{*path, *query};
        }
    }
    // With a target name the name is the path and the whole payload the query: splitting at "::" first would cut
    // a query holding "::" (a string 'a::b', a cast x::int) into a wrong path and query.
    if (values.name) return std::pair{*values.name, payload};
    // Only the first "::" separates, so the query may hold more: "a.db::select x::int" gives
    // "a.db" and "select x::int".
    const auto separator = payload.find("::");
    if (separator == std::string::npos) return std::nullopt;
    std::string path = ZuvaUnicode::trimmed(std::string_view(payload).substr(0, separator));
    std::string query = ZuvaUnicode::trimmed(std::string_view(payload).substr(separator + 2));
    // "::select 1" has no path and "a.db::" no query; both are refused.
    if (path.empty() || query.empty()) return std::nullopt;
    return std::pair{std::move(path), std::move(query)};
}

// Builds the vector of one kind; none when the kind has no command-line form or lacks a required value.
std::optional<ZuvaSuiteCLIInvocation> build(ZuvaSuiteCommandKind kind, const Values& v) {
    using K = ZuvaSuiteCommandKind;
    using A = ZuvaSuiteApp;
    const auto with = [](A app, Arguments arguments) { return ZuvaSuiteCLIInvocation{app, std::move(arguments)}; };
    // `first`, the required value, then `rest`; none without the value.
    const auto required = [&](A app, std::string first, const Text& value,
                              Arguments rest) -> std::optional<ZuvaSuiteCLIInvocation> {
        if (!value) return std::nullopt;
        // The value is one element however many blanks it holds, so "my file" reaches the program
        // as a single argument.
        Arguments arguments{std::move(first), *value};
        arguments.insert(arguments.end(), rest.begin(), rest.end());
        return with(app, std::move(arguments));
    };
    // `first`, the value when there is one, then "--json".
    const auto optionalThenJSON = [&](A app, std::string first, const Text& value) {
        // "run" with the value "nightly" gives run, nightly, --json; without a value it gives run,
        // --json, and the sibling picks the default.
        Arguments arguments{std::move(first)};
        if (value) arguments.push_back(*value);
        arguments.push_back("--json");
        return with(app, std::move(arguments));
    };
    // For the commands that take a database: "sql" with "a.db" and "select 1" gives sql, a.db,
    // select 1, --json.
    const auto query = [&](A app, std::string command) -> std::optional<ZuvaSuiteCLIInvocation> {
        const auto parsed = pathAndQuery(v);
        if (!parsed) return std::nullopt;
        return with(app, {std::move(command), parsed->first, parsed->second, "--json"});
    };

    // Each case names the app whose program runs, so the envelope's own target plays no part. A
    // kind without a case here ends at the default and has no command-line run. Argument order and
    // flags are what the siblings parse; change them only together with the sibling concerned.
    switch (kind) {
        case K::mnemoSmartOffload: return with(A::zuvaMnemo, {"offload", "--mode", "gentle", "--json"});
        case K::mnemoBalancedOffload: return with(A::zuvaMnemo, {"offload", "--mode", "balanced", "--json"});
        case K::mnemoThawAll: return with(A::zuvaMnemo, {"thaw", "--all", "--json"});
        case K::mnemoFreezePID: {
            // The PID alone identifies the process; the name is an optional extra and cannot
            // replace it. PID 4321 with the name "worker" gives freeze, 4321, --json, --name,
            // worker.
            if (!v.hasUsablePID()) return std::nullopt;
            Arguments arguments{"freeze", ZuvaNumbers::integer(*v.pid), "--json"};
            if (v.name) arguments.insert(arguments.end(), {"--name", *v.name});
            return with(A::zuvaMnemo, std::move(arguments));
        }
        case K::reapAllFrozen: return with(A::zuvaReap, {"kill-frozen", "--json"});
        case K::reapProcessTree:
            // A usable PID wins over any text, being the exact choice. With PID 1 and the name
            // "worker" the PID is passed over and the vector is kill-tree, worker, --json.
            if (v.hasUsablePID()) return with(A::zuvaReap, {"kill-tree", ZuvaNumbers::integer(*v.pid), "--json"});
            return required(A::zuvaReap, "kill-tree", v.nameElsePayload(), {"--json"});
        case K::wattageToggleTopUp: return with(A::zuvaWattage, {"topup", toggleAction(v.payload), "--json"});
        case K::onionNewIdentity: return with(A::zuvaOnion, {"newnym", "--json"});
        case K::waymarkToggleShield: return with(A::zuvaWaymark, {"shield", toggleAction(v.payload), "--json"});
        case K::waymarkSwitchProfile: return required(A::zuvaWaymark, "profile", v.payloadElseName(), {"--json"});
        case K::cascadeRunWorkflow: return optionalThenJSON(A::zuvaCascade, "run", v.nameElsePayload());
        case K::seekerQuickSearch:
            return required(A::zuvaSeeker, "search", v.payloadElseName(), {"--limit", "25", "--json"});
        case K::lecternSaveURL: {
            // Without a payload the sibling is told to read the clipboard, and a target name is
            // then left out; it serves as a title only next to a payload.
            if (!v.payload) return with(A::zuvaLectern, {"save", "--clipboard", "--json"});
            Arguments arguments{"save", *v.payload, "--json"};
            if (v.name) arguments.insert(arguments.end(), {"--title", *v.name});
            return with(A::zuvaLectern, std::move(arguments));
        }
        // Only the payload counts for this and the next kind: a target name alone yields no
        // command.
        case K::sibylAskPrompt: return required(A::zuvaSibyl, "ask", v.payload, {"--json"});
        case K::sibylIndexFolder: return required(A::zuvaSibyl, "index", v.payload, {"--json"});
        case K::almanacRunQuery: return query(A::zuvaAlmanac, "query");
        case K::innkeeperParkFolder: return required(A::zuvaInnkeeper, "park", v.payload, {});
        // No payload means all sites, passed as the word "all".
        case K::innkeeperToggleTLS: return with(A::zuvaInnkeeper, {"secure", v.payload.value_or("all")});
        case K::dockyardRefresh: return with(A::zuvaDockyard, {"status", "--json"});
        case K::dockyardStartAll: return with(A::zuvaDockyard, {"start-all", "--json"});
        case K::dockyardStopAll: return with(A::zuvaDockyard, {"stop-all", "--json"});
        case K::dockyardPruneDangling: return with(A::zuvaDockyard, {"prune", "--json"});
        case K::provenanceRefresh: return optionalThenJSON(A::zuvaProvenance, "refresh", v.payloadElseName());
        case K::provenanceGenerateAICommit:
            return optionalThenJSON(A::zuvaProvenance, "ai-commit", v.payloadElseName());
        case K::platterRefreshDrives: return with(A::zuvaPlatter, {"list", "--json"});
        case K::platterEjectAllExternal: return with(A::zuvaPlatter, {"eject-all", "--json"});
        case K::tableRunSQL: return query(A::zuvaTable, "sql");
        case K::palisadeToggleLockdown: return with(A::zuvaPalisade, {"lockdown", toggleAction(v.payload), "--json"});
        case K::palisadeSetMode: return required(A::zuvaPalisade, "mode", v.payloadElseName(), {"--json"});
        case K::palisadeSwitchProfile: return required(A::zuvaPalisade, "profile", v.payloadElseName(), {"--json"});
        // The target name comes first here, unlike in the two cases above, where the payload does.
        case K::palisadeBlockProcess: return required(A::zuvaPalisade, "block", v.nameElsePayload(), {"--json"});
        case K::terrariumRefresh: return with(A::zuvaTerrarium, {"list", "--json"});
        case K::terrariumStartMachine: return required(A::zuvaTerrarium, "start", v.nameElsePayload(), {"--headless"});
        case K::terrariumStopMachine: return required(A::zuvaTerrarium, "stop", v.nameElsePayload(), {});
        case K::terrariumCreateSnapshot:
            // With both texts the name is the machine and the payload follows it: "vm1" and
            // "before-update" give snapshot, vm1, before-update. With the payload alone, that is
            // already the machine, and adding it again would pass it twice.
            return required(A::zuvaTerrarium, "snapshot", v.nameElsePayload(),
                            v.name && v.payload ? Arguments{*v.payload} : Arguments{});
        case K::emulsionQuickUpscale:
            return required(A::zuvaEmulsion, "upscale", v.payloadElseName(), {"--scale", "2", "--json"});
        case K::emulsionRemoveBackground:
            return required(A::zuvaEmulsion, "remove-bg", v.payloadElseName(), {"--json"});
        case K::handsetScanDevices: return with(A::zuvaHandset, {"scan", "--json"});
        case K::handsetStartBackup: return optionalThenJSON(A::zuvaHandset, "backup", v.payloadElseName());
        case K::handsetExportMessages: return optionalThenJSON(A::zuvaHandset, "export-messages", v.payloadElseName());
        // Falls back to the root folder when no volume or path is given.
        case K::lifelineScanSnapshots: return with(A::zuvaLifeline, {"snapshots", v.payload.value_or("/"), "--json"});
        case K::tunnelSwitchTopology: return required(A::zuvaTunnel, "mode", v.payload, {"--json"});
        case K::tunnelToggleKillSwitch: return with(A::zuvaTunnel, {"killswitch", toggleAction(v.payload), "--json"});
        case K::tunnelImportURI: return required(A::zuvaTunnel, "import", v.payload, {"--json"});
        case K::keepsakeRunAll: return with(A::zuvaKeepsake, {"run", "--all"});
        case K::keepsakeRunPlan:
            // With neither payload nor name the vector is the same as for keepsakeRunAll.
            if (const auto plan = v.payloadElseName()) return with(A::zuvaKeepsake, {"run", *plan});
            return with(A::zuvaKeepsake, {"run", "--all"});
        case K::hushToggleShield: return with(A::zuvaHush, {"shield", toggleAction(v.payload), "--json"});
        case K::hushSyncProjectRules: return with(A::zuvaHush, {"sync-rules", "--json"});
        // The task must be in the payload; a target name is not used in its place.
        case K::choreCompleteTask: return required(A::zuvaChore, "done", v.payload, {});
        case K::choreRefreshFromHush: return with(A::zuvaChore, {"status", "--json"});
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<ZuvaSuiteCLIInvocation> ZuvaSuiteCLIBridge::invocation(const ZuvaSuiteCommandEnvelope& envelope) {
    // Payload and name have the same type, so swapping them here would compile and quietly
    // exchange their roles; keep the order of the fields in Values. The PID goes through
    // unchecked, and the cases that use it test it with hasUsablePID().
    return build(envelope.kind, Values{present(envelope.payload), present(envelope.targetName), envelope.targetPID});
}

}  // namespace zuva
