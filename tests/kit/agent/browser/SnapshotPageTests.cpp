// Snapshot and text-extraction scripts run in headless Chromium over small fixture pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/agent/browser/ZuvaWebPageAgentBridge.h"
#include "support/HeadlessBrowserPage.h"

namespace zuva {
namespace {

namespace bridge = ZuvaWebPageAgentBridge;
using test::HeadlessBrowserPage;
using Lines = std::vector<std::string>;

// The separator depends on whether the text so far is empty, not on the index, so leading empty
// lines would leave no newline behind. No lines give an empty string.
std::string joined(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Numbered lines of page text: "<prefix> 001 says hello", …
Lines numberedLines(const std::string& prefix, int count) {
    Lines lines;
    // Zero padding to three digits keeps the lines equally long up to 999, so text lengths follow
    // from the count: forty "Line" rows are 40 * 19 characters plus 39 newlines, 799 in total.
    for (int i = 1; i <= count; ++i)
        lines.push_back(prefix + " " +
                        std::string(i < 10    ? "00"
                                    : i < 100 ? "0"
                                              : "") +
                        std::to_string(i) + " says hello");
    return lines;
}

// The lines go in without HTML escaping, so they must hold no markup characters. One paragraph per
// line makes the page's visible text equal to joined(lines).
std::string htmlParagraphs(const Lines& lines) {
    std::string html;
    for (const std::string& line : lines) html += "<p>" + line + "</p>";
    return html;
}

// Nineteen controls, of which fourteen should be listed: the four invisible or tiny buttons at the
// top and the 20px button without any name drop out. The order matters, since the expected refs
// follow it. The script stands after the form because x-card must exist before a shadow root can
// be attached.
constexpr const char* controlsFixture = R"HTML(
<main><h1>Orders</h1><p>Three   orders
  are waiting.</p></main>
<form id="controls">
  <button id="save" type="button">Save</button>
  <button style="display:none">Hidden display</button>
  <button style="visibility:hidden">Hidden visibility</button>
  <button style="opacity:0">Transparent</button>
  <button style="width:1px;height:1px;padding:0;border:0;overflow:hidden">Tiny</button>
  <input type="password" value="hunter2">
  <input type="password">
  <input placeholder="Your   name">
  <a href="#home" aria-label="Go
     home">H</a>
  <a href="#about" title="About us">i</a>
  <div contenteditable="true" style="min-height:20px"></div>
  <select><option>One</option><option selected>Two</option></select>
  <button type="button" disabled>Archive</button>
  <div role="button" aria-disabled="true">Merge</div>
  <button type="button">0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789</button>
  <button type="button" data-testid="icon-close" style="width:20px;height:20px"></button>
  <button type="button" style="width:20px;height:20px"></button>
  <button type="submit">Submit</button>
  <x-card></x-card>
</form>
<script>
  document.querySelector('x-card').attachShadow({ mode: 'open' }).innerHTML = '<button>Shadow action</button>';
</script>
)HTML";

// Scripts are handed over before load() and their results are read after it. They share one page,
// so each sees the window state and DOM that the earlier ones left.
TEST(SnapshotPage, FullFormModesAndLimits) {
    HeadlessBrowserPage page(controlsFixture, "Order desk");
    const auto full = page.evaluate(bridge::snapshotScript(60, 4000, "all", false));
    // Reads the globals left by the full snapshot, so it has to stay ahead of the forms snapshot,
    // which numbers its own refs from @e1. The two lines counted at the end are the heading and
    // the paragraph.
    const auto mapped = page.evaluate(
        "[window.__zuvaRefMap instanceof Map, window.__zuvaRefMap.size, window.__zuvaRefMap.get('@e1').id,"
        " window.__zuvaRefMap.get('@e14').textContent, window.__zuvaLastSnapshot.lines.length]");
    const auto forms = page.evaluate(bridge::snapshotScript(60, 4000, "forms", false));
    const auto buttons = page.evaluate(bridge::snapshotScript(60, 4000, "buttons", false));
    const auto links = page.evaluate(bridge::snapshotScript(60, 4000, "links", false));
    // An unknown mode is expected to give the same list as "all".
    const auto other = page.evaluate(bridge::snapshotScript(60, 4000, "everything", false));
    // A limit of 3 lies below the smallest one used: ten elements are expected back.
    const auto capped = page.evaluate(bridge::snapshotScript(3, 4000, "all", false));
    page.load();

    // Names come out with runs of whitespace folded to one space. An aria-label or title wins over
    // the link's own text, so "H" becomes "Go home". A filled password shows four bullets whatever
    // its length, here for seven characters, and an empty one shows no val. The select's name
    // joins its options while val holds the chosen one. Both the disabled attribute and
    // aria-disabled mark a control as disabled.
    const Lines allLines{
        "@e1 [button] \"Save\"",
        "@e2 [input:password] val=\"\u2022\u2022\u2022\u2022\"",
        "@e3 [input:password]",
        "@e4 [input] \"Your name\"",
        "@e5 [a] \"Go home\"",
        "@e6 [a] \"About us\"",
        "@e7 [textbox]",
        "@e8 [select] \"One Two\" val=\"Two\"",
        "@e9 [button] \"Archive\" (disabled)",
        "@e10 [button] \"Merge\" (disabled)",
        "@e11 [button] "
        "\"012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789\u2026\"",
        "@e12 [button] \"icon-close\"",
        "@e13 [button] \"Submit\"",
        "@e14 [button] \"Shadow action\"",
    };
    const auto snapshot = page.json(full);
    EXPECT_EQ(snapshot["ok"], true);
    EXPECT_EQ(snapshot["isDiff"], false);
    EXPECT_EQ(snapshot["title"], "Order desk");
    EXPECT_TRUE(snapshot["url"].get<std::string>().starts_with("file://"));
    EXPECT_EQ(snapshot["nodeCount"], 14);
    EXPECT_EQ(snapshot["elements"].get<Lines>(), allLines);
    // Only the main element's text is expected here; button labels appear in the elements list
    // instead.
    EXPECT_EQ(snapshot["text"], "Orders\nThree orders are waiting.");
    EXPECT_EQ(page.json(mapped), nlohmann::json::parse(R"([true, 14, "save", "Shadow action", 2])"));

    // Refs are numbered afresh in each mode. Of the buttons only the one with an explicit
    // type="submit" counts as a form control: the shadow button has no type attribute and stays
    // out, although HTML treats such a button as submit.
    EXPECT_EQ(page.json(forms)["elements"].get<Lines>(),
              (Lines{"@e1 [input:password] val=\"\u2022\u2022\u2022\u2022\"", "@e2 [input:password]",
                     "@e3 [input] \"Your name\"", "@e4 [textbox]", "@e5 [select] \"One Two\" val=\"Two\"",
                     "@e6 [button] \"Submit\""}));
    // A div with role="button" counts as a button too. substr(5) strips "@e11 " from the long
    // entry so that its new number can be put in front.
    EXPECT_EQ(page.json(buttons)["elements"].get<Lines>(),
              (Lines{"@e1 [button] \"Save\"", "@e2 [button] \"Archive\" (disabled)",
                     "@e3 [button] \"Merge\" (disabled)", "@e4 " + allLines[10].substr(5),
                     "@e5 [button] \"icon-close\"", "@e6 [button] \"Submit\"", "@e7 [button] \"Shadow action\""}));
    EXPECT_EQ(page.json(links)["elements"].get<Lines>(), (Lines{"@e1 [a] \"Go home\"", "@e2 [a] \"About us\""}));
    EXPECT_EQ(page.json(other)["elements"].get<Lines>(), allLines);
    const auto cappedSnapshot = page.json(capped);
    EXPECT_EQ(cappedSnapshot["nodeCount"], 10);
    // The cap keeps the first controls in page order, so the refs match those of the full list.
    EXPECT_EQ(cappedSnapshot["elements"].get<Lines>(), Lines(allLines.begin(), allLines.begin() + 10));
}

// Each shadow root is found only by walking the one above it; the walk stops once 40 roots are known.
TEST(SnapshotPage, ShadowRootsStopAtForty) {
    HeadlessBrowserPage page(R"(<div id="top"></div>
        <script>
          let host = document.getElementById('top');
          for (let level = 1; level <= 45; level++) {
            const root = host.attachShadow({ mode: 'open' });
            root.innerHTML = '<button>Level ' + level + '</button><div></div>';
            host = root.lastElementChild;
          }
        </script>)");
    // The element limit of 200 is well above the 45 levels, so only the limit on roots can shorten
    // the list.
    const auto snapshot = page.evaluate(bridge::snapshotScript(200, 4000, "buttons", false));
    page.load();

    Lines expected;
    // The document takes one of the 40 places, which leaves 39 for shadow roots: the button of
    // level 39 is the last one listed.
    for (int level = 1; level <= 39; ++level)
        expected.push_back("@e" + std::to_string(level) + " [button] \"Level " + std::to_string(level) + "\"");
    EXPECT_EQ(page.json(snapshot)["elements"].get<Lines>(), expected);
}

TEST(SnapshotPage, PageTextIsCutAtTheLimit) {
    const Lines lines = numberedLines("Line", 40);
    HeadlessBrowserPage page("<main>" + htmlParagraphs(lines) + "</main><p>Outside the main part</p>", "Long");
    // A text limit of 100 is raised to 400, as the expected cut below shows.
    const auto cut = page.evaluate(bridge::snapshotScript(60, 100, "all", false));
    const auto whole = page.evaluate(bridge::snapshotScript(60, 16000, "all", false));
    page.load();

    const std::string text = joined(lines);
    // Without more than 400 characters there would be nothing to cut, and the next check would
    // fail for a reason unrelated to the script.
    ASSERT_GT(text.size(), 400u);
    // The beginning is kept, and the marker comes on top of the 400 characters instead of counting
    // towards them.
    EXPECT_EQ(page.json(cut)["text"], text.substr(0, 400) + "\n\u2026[truncated]");
    // The paragraph after the main element must be missing even when the limit leaves room for it.
    EXPECT_EQ(page.json(whole)["text"], text);
}

// One script runs five times on a changing page, each run compared with the snapshot stored by the
// run before. The edits between runs must keep their order, because each expectation covers just
// the latest step.
TEST(SnapshotPage, DifferenceForms) {
    HeadlessBrowserPage page(R"(<main><p>First message</p></main>
        <div id="bar"><button>Alpha</button><button>Beta</button><button id="gamma">Gamma</button></div>)",
                             "Chat");
    const std::string diff = bridge::snapshotScript(60, 4000, "all", true);
    // Nothing is stored yet, so even a request for a difference gives the full form.
    const auto first = page.evaluate(diff);
    const auto same = page.evaluate(diff);
    page.evaluate(R"(document.getElementById('gamma').remove();
        document.getElementById('bar').insertAdjacentHTML('beforeend', '<button>Delta</button><button>Epsilon</button>');
        document.querySelector('main').insertAdjacentHTML('beforeend', '<p>New   reply</p><p>First message</p>');)");
    const auto changed = page.evaluate(diff);
    page.evaluate("document.title = 'Chat (1)';");
    const auto retitled = page.evaluate(diff);
    // pushState changes the address without loading a page, so the stored snapshot survives and
    // the URL is the only thing that differs.
    page.evaluate("history.pushState({}, '', '?thread=2');");
    const auto moved = page.evaluate(diff);
    const auto stored = page.evaluate("JSON.stringify(window.__zuvaLastSnapshot)");
    page.load();

    const auto firstSnapshot = page.json(first);
    EXPECT_EQ(firstSnapshot["isDiff"], false);
    EXPECT_EQ(firstSnapshot["elements"].get<Lines>(),
              (Lines{"@e1 [button] \"Alpha\"", "@e2 [button] \"Beta\"", "@e3 [button] \"Gamma\""}));

    const auto sameSnapshot = page.json(same);
    EXPECT_EQ(sameSnapshot["isDiff"], true);
    EXPECT_EQ(sameSnapshot["unchanged"], true);
    // The formatter takes the script's raw result, not the parsed JSON. An unchanged page shrinks
    // to a header and one sentence, with no refs.
    EXPECT_EQ(bridge::formatCompactSnapshot(page.result(same)), "PAGE (DIFF \u00b7 UNCHANGED): Chat | " +
                                                                    sameSnapshot["url"].get<std::string>() +
                                                                    "\nNo changes since previous snapshot.");

    const auto changedSnapshot = page.json(changed);
    EXPECT_EQ(changedSnapshot["isDiff"], true);
    EXPECT_EQ(changedSnapshot["unchanged"], false);
    // Alpha, Beta, Delta and Epsilon remain. Delta now holds @e3, which was Gamma's, and is still
    // reported as new, so a reused ref number must not hide a new control.
    EXPECT_EQ(changedSnapshot["nodeCount"], 4);
    EXPECT_EQ(changedSnapshot["addedElements"].get<Lines>(),
              (Lines{"@e3 [button] \"Delta\"", "@e4 [button] \"Epsilon\""}));
    EXPECT_EQ(changedSnapshot["removedCount"], 1);
    EXPECT_EQ(changedSnapshot["addedText"], "New reply");  // the repeated line was there before
    EXPECT_EQ(bridge::formatCompactSnapshot(page.result(changed)),
              "PAGE (DIFF): Chat | " + changedSnapshot["url"].get<std::string>() +
                  " [total refs: 4, +2/-1]\nNEW REFS (2):\n@e3 [button] \"Delta\"\n@e4 [button] \"Epsilon\"\n"
                  "NEW CONTENT:\nNew reply");

    // A new title alone makes the page count as changed, although there is nothing to list as
    // added or removed.
    const auto retitledSnapshot = page.json(retitled);
    EXPECT_EQ(retitledSnapshot["isDiff"], true);
    EXPECT_EQ(retitledSnapshot["unchanged"], false);  // only the title changed
    EXPECT_TRUE(retitledSnapshot["addedElements"].empty());
    EXPECT_EQ(retitledSnapshot["removedCount"], 0);

    const auto movedSnapshot = page.json(moved);
    EXPECT_EQ(movedSnapshot["isDiff"], false);  // another URL: the full form
    EXPECT_TRUE(movedSnapshot["url"].get<std::string>().ends_with("?thread=2"));
    // The full form keeps the repeated "First message" that the difference form left out.
    EXPECT_EQ(movedSnapshot["text"], "First message\nNew reply\nFirst message");

    // The stored copy follows the latest run, including one that returned the full form. Its lines
    // keep their duplicates and order.
    const auto last = page.json(stored);
    EXPECT_EQ(last["url"], movedSnapshot["url"]);
    EXPECT_EQ(last["title"], "Chat (1)");
    EXPECT_EQ(last["elements"], movedSnapshot["elements"]);
    EXPECT_EQ(last["lines"], nlohmann::json::parse(R"(["First message", "New reply", "First message"])"));
}

TEST(SnapshotPage, AddedTextKeepsItsNewestPart) {
    const Lines lines = numberedLines("Reply", 40);
    HeadlessBrowserPage page("<main><p>Start</p></main>", "Thread");
    const std::string diff = bridge::snapshotScript(60, 400, "all", true);
    // This run only stores the baseline, which is why "Start" is not part of the added text later.
    page.evaluate(diff);
    // The HTML is embedded as a quoted string literal, so the script stays valid whatever quotes
    // the markup holds.
    page.evaluate("document.querySelector('main').insertAdjacentHTML('beforeend', " +
                  bridge::jsonStringLiteral(htmlParagraphs(lines)) + ");");
    const auto added = page.evaluate(diff);
    page.load();

    const std::string text = joined(lines);
    EXPECT_EQ(page.json(added)["addedText"], text.substr(text.size() - 400));
}

TEST(SnapshotPage, ExtractedTextKeepsTheNewestPart) {
    const Lines lines = numberedLines("Message", 60);
    HeadlessBrowserPage page("<nav>Contacts</nav><div id=\"main\">" + htmlParagraphs(lines) +
                                 "</div><footer>Type a message</footer>",
                             "Messages");
    const auto shortText = page.evaluate(bridge::extractTextScript(10));
    const auto longText = page.evaluate(bridge::extractTextScript(20000));
    // With the main part gone, the next extraction has to fall back to the whole body. The two
    // earlier extractions must run before this.
    page.evaluate("document.getElementById('main').remove();");
    const auto bodyText = page.evaluate(bridge::extractTextScript(20000));
    page.load();

    const std::string text = joined(lines);
    const auto newest = page.json(shortText);
    EXPECT_EQ(newest["ok"], true);
    EXPECT_EQ(newest["title"], "Messages");
    EXPECT_EQ(newest["text"], text.substr(text.size() - 500));
    EXPECT_EQ(page.json(longText)["text"], text);
    // The navigation and footer texts appear only in this fallback; while the main part existed
    // they were left out.
    EXPECT_EQ(page.json(bodyText)["text"], "Contacts\nType a message");
}

}  // namespace
}  // namespace zuva
