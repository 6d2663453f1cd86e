#pragma once
// Lets an AI agent read and act on a web page that a host app shows in its web view. Everything here only
// builds text: the JavaScript sources the host evaluates in the page, the compact text a model reads of a
// snapshot, and the test that tells the host when a person must confirm an action first.
//
// Every script is one immediately invoked function, "(function() {" … "})();", whose parameters are
// upper-case constants declared first (strings only through jsonStringLiteral, numbers clamped) and which
// returns JSON.stringify of an object whose `ok` tells success. Nothing a caller passes reaches the page in
// any other way. In the page, a snapshot keeps its element references in `window.__zuvaRefMap` ("@e1",
// "@e2", …) and itself in `window.__zuvaLastSnapshot`, the base of the next difference snapshot; the
// action scripts find their targets through those references, by visible text ("text=…") or by selector.
#include <optional>
#include <string>
#include <string_view>

namespace zuva::ZuvaWebPageAgentBridge {

// Clamping ranges of the numeric parameters.
inline constexpr int minSnapshotNodes = 10, maxSnapshotNodes = 200;             // MAX_NODES
inline constexpr int minSnapshotTextChars = 400, maxSnapshotTextChars = 16000;  // MAX_TEXT
inline constexpr int minExtractedChars = 500, maxExtractedChars = 20000;        // MAX
inline constexpr int minScrollPixels = 80, maxScrollPixels = 3000;              // PX

// The JSON string literal of a text, quotes included, in the kit's JSON form ("/" as "\/", so no
// "</script>" survives). Invalid UTF-8 is replaced by U+FFFD, never refused.
std::string jsonStringLiteral(std::string_view text);

// Reading. `mode` is "all", "forms", "buttons" or "links" (any other value reads as "all"); with `diff`,
// a snapshot of the same URL as the previous one returns only what changed.
std::string snapshotScript(int maxNodes, int maxTextChars, std::string_view mode, bool diff);
// The page's text, keeping the newest (last) part when it is longer than `maxChars`.
std::string extractTextScript(int maxChars);
// The text a model reads of a snapshot script's result; anything that is not a JSON object comes back as
// it is.
std::string formatCompactSnapshot(std::string_view json);

// Acting. A target is "@e3" (or "@3"), "text=Save", or a CSS selector.
std::string inspectTargetScript(std::string_view target);
std::string clickScript(std::string_view target, std::optional<std::string_view> label = std::nullopt);
// An empty target fills the page's message composer; a target that finds nothing fails.
std::string fillScript(std::string_view target, std::string_view value,
                       std::optional<std::string_view> label = std::nullopt);
std::string pressKeyScript(std::string_view key);
// `direction` is "top", "bottom", "up" or anything else for down; `amount` is in pixels.
std::string scrollScript(std::string_view direction, int amount);

// Whether an action on that target (sending, paying, deleting, reporting and the like) needs a person's
// confirmation first.
bool isRiskyAction(std::string_view target, std::optional<std::string_view> label,
                   std::optional<std::string_view> resolvedElementText);

}  // namespace zuva::ZuvaWebPageAgentBridge
