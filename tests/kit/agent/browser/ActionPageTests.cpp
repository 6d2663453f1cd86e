// Element actions run in headless Chromium over small fixture pages: the finder, inspect, click with its
// highlight ring, fill, keys and scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/agent/browser/ZuvaWebPageAgentBridge.h"
#include "support/HeadlessBrowserPage.h"

namespace zuva {
namespace {

namespace bridge = ZuvaWebPageAgentBridge;
using test::HeadlessBrowserPage;
using Json = nlohmann::json;

// The part of the ring's style that does not depend on the element; the tests put position and
// size in front of it. The attribute is compared as text, so order and spacing count. Opacity is
// missing because the fade sets it later.
constexpr const char* ringStyleTail =
    "border:2px solid #38E8FF;border-radius:8px;"
    "box-shadow:0 0 0 3px rgba(56,232,255,0.22), 0 4px 16px rgba(0,0,0,0.28);pointer-events:none;"
    "z-index:2147483647;transition:opacity 0.35s ease-out;";
// Compared with the raw style attribute and not with computed styles, so a change in the script's
// text has to be repeated here.
constexpr const char* pillStyle =
    "position:absolute;top:-22px;left:0;background:#071921;color:#38E8FF;border:1px solid rgba(56,232,255,0.65);"
    "border-radius:999px;padding:2px 8px;font:600 10px -apple-system,BlinkMacSystemFont,sans-serif;"
    "white-space:nowrap;box-shadow:0 2px 8px rgba(0,0,0,0.35);";

// The ring as the page has it: how many there are, its style and opacity, the pill's text and style.
constexpr const char* ringState = R"JS(JSON.stringify((() => {
  const rings = document.querySelectorAll('#__zuvaAgentHighlightRing');
  const ring = rings[0];
  const pill = ring ? ring.firstElementChild : null;
  return { count: rings.length, style: ring ? ring.getAttribute('style') : null,
           opacity: ring ? ring.style.opacity : null,
           pill: pill ? pill.textContent : null, pillStyle: pill ? pill.getAttribute('style') : null };
})()))JS";

// Builds the full answer of an inspect script for a match. It is compared whole, so an additional
// member would fail.
Json found(const std::string& tag, const std::string& label) {
    return {{"ok", true}, {"found", true}, {"tag", tag}, {"label", label}};
}
// The one answer for an unknown name, an invalid selector and an outdated reference alike: an
// empty label and no tag.
const Json notFound = {{"ok", false}, {"found", false}, {"label", ""}};

// The tests here share one pattern. evaluate() returns a step number, load() is called once after
// the last step, and results are read by number after that. The steps build on one another within
// the same page, so moving one changes what the later ones see.
TEST(ActionPage, FinderAndInspect) {
    HeadlessBrowserPage page(R"(
        <div id="long">Save draft and more</div>
        <button id="save">Save</button>
        <span>Archive all old threads</span><span>Archive all</span>
        <span>Mute one</span><span>Mute two</span>
        <a href="#x" aria-label="Open inbox" title="Inbox" data-testid="inbox-link">Inbox (3)</a>
        <div role="row" aria-label="Invoice 42"></div>
        <button id="a">Alpha</button><button id="b">Beta</button><button id="c">Gamma</button>)");
    // The text prefix and the words ignore case, and outer spaces are trimmed. An exact match
    // wins, then the shortest text that contains the words: "Archive all" has 11 characters
    // against 23. For the link, the label joins aria-label, title, test id and inner text, in that
    // order.
    const std::vector<std::pair<std::string, Json>> cases{
        {"text=Save", found("button", "Save")},  // the whole-text match wins over an earlier, longer one
        {"TEXT=  save DRAFT ", found("div", "Save draft and more")},
        {"text=archive", found("span", "Archive all")},   // the shortest text containing the words
        {"text=mute", found("span", "Mute one")},         // the first of two as short
        {"text=invoice 42", found("div", "Invoice 42")},  // no inner text: the aria-label
        {"text=nowhere", notFound},
        {"a[href=\"#x\"]", found("a", "Open inbox Inbox inbox-link Inbox (3)")},
        {"#save", found("button", "Save")},
        {"[[[", notFound},  // an invalid selector finds nothing
        {"@e1", notFound},  // no snapshot yet
        {"", notFound},
    };
    std::vector<std::size_t> steps;
    // These run before the snapshot below, since "@e1" has to be looked up while no references
    // exist.
    for (const auto& [target, expected] : cases) steps.push_back(page.evaluate(bridge::inspectTargetScript(target)));

    // References are numbered in document order. The link between Save and Alpha takes no number
    // in this snapshot, which is why the third reference is Beta.
    const std::string snapshot = bridge::snapshotScript(60, 4000, "buttons", false);
    page.evaluate(snapshot);
    // The short form "@3" and the form "@e3" used below both work.
    const auto third = page.evaluate(bridge::inspectTargetScript("@3"));
    // A button in front of the others moves their positions by one, but the references change when
    // the next snapshot is taken.
    page.evaluate("document.getElementById('save').insertAdjacentHTML('beforebegin', '<button>Zero</button>');");
    page.evaluate(snapshot);
    const auto newerThird = page.evaluate(bridge::inspectTargetScript("@e3"));
    page.evaluate("document.getElementById('a').remove();");
    // Reference 3 stood for Alpha, which is now gone. It must find nothing and not slide on to
    // Beta, or an action would hit the wrong button.
    const auto removed = page.evaluate(bridge::inspectTargetScript("@e3"));
    const auto removedClick = page.evaluate(bridge::clickScript("@e3"));
    // The newer snapshot numbered five buttons, so 40 lies past the end.
    const auto unknown = page.evaluate(bridge::inspectTargetScript("@e40"));
    page.load();

    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(page.json(steps[i]), cases[i].second) << cases[i].first;
    EXPECT_EQ(page.json(third), found("button", "Beta"));        // Save, Alpha, Beta
    EXPECT_EQ(page.json(newerThird), found("button", "Alpha"));  // Zero, Save, Alpha after the newer snapshot
    EXPECT_EQ(page.json(removed), notFound);                     // its element left the document
    EXPECT_EQ(page.json(removedClick), (Json{{"ok", false}, {"error", "Target not found: @e3"}}));
    EXPECT_EQ(page.json(unknown), notFound);
}

TEST(ActionPage, ClickAndHighlightRing) {
    // Fixed positions, zero margins and border-box sizing give exact rectangles, so the rings can
    // be checked to the pixel. The other elements cover a missing label, the window's corner, a
    // size too small for a ring and an element without click().
    HeadlessBrowserPage page(R"(
        <div>Save draft and more</div>
        <button id="save" onclick="window.saves = (window.saves || 0) + 1">Save</button>
        <button id="blank" style="width:40px;height:20px"></button>
        <button id="placed" style="position:absolute;left:100px;top:200px;width:80px;height:30px;margin:0;box-sizing:border-box">Placed</button>
        <button id="corner" style="position:absolute;left:1px;top:0;width:50px;height:20px;margin:0;box-sizing:border-box">Corner</button>
        <button id="dot" style="position:absolute;left:300px;top:300px;width:1px;height:1px;padding:0;border:0"></button>
        <svg width="60" height="30"><rect id="shape" width="60" height="30"></rect></svg>)");
    // It has 50 characters, and the pill shows the first 36, cutting it off within "on".
    const std::string longBadge = "Send the weekly report to everyone on the team now";

    const auto save = page.evaluate(bridge::clickScript("text=Save"));
    // ringState yields JSON text, so inside this array it arrives as a string and has to be parsed
    // a second time below.
    const auto saveRing = page.evaluate(std::string("[window.saves, document.activeElement.id, ") + ringState + "]");
    const auto blank = page.evaluate(bridge::clickScript("#blank"));
    const auto blankRing = page.evaluate(ringState);
    const auto placed = page.evaluate(bridge::clickScript("#placed", longBadge));
    const auto placedRing = page.evaluate(ringState);
    // The delays add up from the click on #placed: 1200 ms, then 100 more make 1300, then 400 more
    // make 1700. The fade has to begin between the first two readings, and the ring has to be gone
    // by the third.
    const auto beforeFade = page.evaluate(ringState, 1200);
    const auto faded = page.evaluate(ringState, 100);
    const auto gone = page.evaluate(ringState, 400);
    page.evaluate(bridge::clickScript("#corner"));
    const auto cornerRing = page.evaluate(ringState);
    // The wait comes before the click and gives the ring on #corner time to disappear. Otherwise
    // it could still be there and be counted as this element's ring.
    const auto dot = page.evaluate(bridge::clickScript("#dot"), 1700);
    const auto dotRing = page.evaluate(ringState);
    const auto shape = page.evaluate(bridge::clickScript("#shape"));
    const auto missing = page.evaluate(bridge::clickScript("#nothing", "Send"));
    page.load();

    EXPECT_EQ(page.json(save), (Json{{"ok", true}, {"clicked", "Save"}}));
    const auto afterSave = page.json(saveRing);
    // The handler ran exactly once, so the script does not click twice, and the button also has
    // the focus. This shows too that "text=Save" did not hit the longer text in front of it.
    EXPECT_EQ(afterSave[0], 1);
    EXPECT_EQ(afterSave[1], "save");
    const auto saveRingState = Json::parse(afterSave[2].get<std::string>());
    EXPECT_EQ(saveRingState["pill"], "AI \u00b7 Save");
    EXPECT_EQ(saveRingState["pillStyle"], pillStyle);

    // No aria-label and no text: the tag name as the page reports it.
    EXPECT_EQ(page.json(blank), (Json{{"ok", true}, {"clicked", "BUTTON"}}));
    EXPECT_EQ(page.json(blankRing)["pill"], "AI \u00b7 BUTTON");

    EXPECT_EQ(page.json(placed), (Json{{"ok", true}, {"clicked", "Placed"}}));
    const auto ring = page.json(placedRing);
    EXPECT_EQ(ring["count"], 1);  // the earlier rings were replaced
    // The ring lies 3 pixels outside the element on each side: 100 - 3 = 97, 200 - 3 = 197, 80 + 6
    // = 86 and 30 + 6 = 36.
    EXPECT_EQ(ring["style"], std::string("position:fixed;left:97px;top:197px;width:86px;height:36px;") + ringStyleTail);
    // An empty string means that no opacity has been set on the element yet; the fade later sets
    // it to 0.
    EXPECT_EQ(ring["opacity"], "");
    EXPECT_EQ(ring["pill"], "AI \u00b7 " + longBadge.substr(0, 36));
    EXPECT_EQ(ring["pillStyle"], pillStyle);

    EXPECT_EQ(page.json(beforeFade)["opacity"], "");  // 1200 ms
    EXPECT_EQ(page.json(faded)["opacity"], "0");      // 1300 ms
    EXPECT_EQ(page.json(gone)["count"], 0);           // 1700 ms

    // With the element at 1 and 0, the margin would put the ring at -2 and -3, so both are raised
    // to 0. The size remains 50 + 6 and 20 + 6: the ring is moved and not narrowed.
    EXPECT_EQ(page.json(cornerRing)["style"],
              std::string("position:fixed;left:0px;top:0px;width:56px;height:26px;") + ringStyleTail);
    // The click itself succeeds; an element too small for a ring just goes without one.
    EXPECT_EQ(page.json(dot), (Json{{"ok", true}, {"clicked", "BUTTON"}}));
    EXPECT_EQ(page.json(dotRing)["count"], 0);  // too small to ring

    const auto shapeResult = page.json(shape);
    EXPECT_EQ(shapeResult["ok"], false);  // an SVG element has no click()
    // The wording of this error comes from the browser, so the test looks for the method's name
    // and nothing more.
    EXPECT_NE(shapeResult["error"].get<std::string>().find("click"), std::string::npos) << shapeResult;
    EXPECT_EQ(page.json(missing), (Json{{"ok", false}, {"error", "Target not found: #nothing"}}));
}

TEST(ActionPage, FillAndKeys) {
    // The script logs what the page receives. A field event becomes id, type, inputType if there
    // is one, and whether it bubbles. A key event also gets its key and code and whether it can be
    // cancelled. The key listeners sit on the document, so they catch events from whichever
    // element has the focus.
    HeadlessBrowserPage page(R"(
        <input id="name" type="text">
        <textarea id="notes"></textarea>
        <div id="plain">Plain</div>
        <div id="editor" contenteditable="true" style="min-height:20px">old <b>text</b></div>
        <footer><div id="composer" contenteditable="true" role="textbox" style="min-height:20px"></div></footer>
        <script>
          window.events = [];
          for (const id of ['name', 'notes', 'editor', 'composer']) {
            const element = document.getElementById(id);
            for (const type of ['input', 'change'])
              element.addEventListener(type, (e) => window.events.push(id + ':' + type + (e.inputType ? ':' + e.inputType : '') + ':' + e.bubbles));
          }
          for (const type of ['keydown', 'keypress', 'keyup'])
            document.addEventListener(type, (e) => window.events.push(e.target.id + '|' + type + ':' + e.key + ':' + e.code + ':' + e.bubbles + ':' + e.cancelable));
        </script>)");
    // Quotes and a closing script tag would break out of a carelessly built script. The text has
    // to arrive unchanged as the field's value.
    const std::string attack = "\"); document.title = 'pwned'; (\"</script><b>";
    // splice(0) returns the log and empties it, so a later step sees just the events since then.
    const std::string takeEvents = "JSON.stringify(window.events.splice(0))";

    const auto name = page.evaluate(bridge::fillScript("#name", attack));
    // The value is compared inside the page, and the title is read along with it: still "Fixture"
    // means that no part of the text ran as code.
    const auto nameState =
        page.evaluate("JSON.stringify([document.getElementById('name').value === " + bridge::jsonStringLiteral(attack) +
                      ", document.title, window.events.splice(0)])");
    // Three plain characters and an emoji that takes two UTF-16 units make a length of 5; in UTF-8
    // it would be 7 bytes.
    const auto notes = page.evaluate(bridge::fillScript("#notes", "Hi \U0001F600"));
    const auto notesState =
        page.evaluate("JSON.stringify([document.getElementById('notes').value, window.events.splice(0)])");
    // The editor already holds text and a bold element. Filling replaces both and does not append,
    // so the markup afterwards is just "New text".
    const auto editor = page.evaluate(bridge::fillScript("#editor", "New text"));
    const auto editorState =
        page.evaluate("JSON.stringify([document.getElementById('editor').innerHTML, window.events.splice(0)])");
    const auto plain = page.evaluate(bridge::fillScript("#plain", "x"));
    // No snapshot has been taken in this page, so the reference cannot resolve.
    const auto staleRef = page.evaluate(bridge::fillScript("@e7", "secret"));
    const auto noMatch = page.evaluate(bridge::fillScript("#missing", "secret"));
    // One reading covers the three failed fills. The log was emptied before them, so typing into a
    // watched field would leave an event here.
    const auto untouched =
        page.evaluate("JSON.stringify([document.getElementById('composer').textContent, window.events.splice(0)])");
    // Has to come after the reading above, which needs the composer still empty.
    const auto composer = page.evaluate(bridge::fillScript("", "Hello there"));
    const auto composerState = page.evaluate(
        std::string("JSON.stringify([document.getElementById('composer').textContent, document.activeElement.id, ") +
        ringState + ", window.events.splice(0)])");
    // The third argument is the pill's text; without it the pill says "Draft", as the composer's
    // ring shows. The fill also leaves the focus on #name, which the key press below relies on.
    page.evaluate(bridge::fillScript("#name", "x", "Reply"));
    const auto labelledRing = page.evaluate(ringState);
    // Throws away the events of that fill, so that the next reading holds the key events alone.
    page.evaluate(takeEvents);
    const auto enter = page.evaluate(bridge::pressKeyScript("Enter"));
    const auto enterEvents = page.evaluate(takeEvents);
    // Without a focused field the keys go to the body. It has no id, which is why the expected
    // Escape entries begin with the bare separator.
    page.evaluate("document.activeElement.blur();");
    const auto escape = page.evaluate(bridge::pressKeyScript("Escape"));
    const auto escapeEvents = page.evaluate(takeEvents);
    page.load();

    // This text is plain ASCII, so its byte count equals the length the page reports.
    EXPECT_EQ(page.json(name), (Json{{"ok", true}, {"mode", "input"}, {"length", attack.size()}}));
    EXPECT_EQ(page.json(nameState), Json::parse(R"([true, "Fixture", ["name:input:true", "name:change:true"]])"));
    // A length in UTF-16 units, as the page counts.
    EXPECT_EQ(page.json(notes), (Json{{"ok", true}, {"mode", "textarea"}, {"length", 5}}));
    EXPECT_EQ(page.json(notesState), Json::parse("[\"Hi \U0001F600\", [\"notes:input:true\", \"notes:change:true\"]]"));
    EXPECT_EQ(page.json(editor), (Json{{"ok", true}, {"mode", "contenteditable"}, {"length", 8}}));
    // An editable element gets a single input event marked insertText and no change event, while
    // the input and the textarea above get both.
    EXPECT_EQ(page.json(editorState), Json::parse(R"(["New text", ["editor:input:insertText:true"]])"));
    EXPECT_EQ(page.json(plain), (Json{{"ok", false}, {"error", "Target is not an editable field (div)"}}));

    // A target that finds nothing fails; it never types into some other field.
    EXPECT_EQ(page.json(staleRef), (Json{{"ok", false}, {"error", "Input element not found: @e7"}}));
    EXPECT_EQ(page.json(noMatch), (Json{{"ok", false}, {"error", "Input element not found: #missing"}}));
    EXPECT_EQ(page.json(untouched), Json::parse(R"(["", []])"));

    // An empty target is the composer: the first composer selector wins over earlier fields.
    EXPECT_EQ(page.json(composer), (Json{{"ok", true}, {"mode", "contenteditable"}, {"length", 11}}));
    const auto composerResult = page.json(composerState);
    EXPECT_EQ(composerResult[0], "Hello there");
    EXPECT_EQ(composerResult[1], "composer");
    EXPECT_EQ(Json::parse(composerResult[2].get<std::string>())["pill"], "AI \u00b7 Draft");
    EXPECT_EQ(composerResult[3], Json::parse(R"(["composer:input:insertText:true"])"));
    EXPECT_EQ(page.json(labelledRing)["pill"], "AI \u00b7 Reply");

    EXPECT_EQ(page.json(enter), (Json{{"ok", true}, {"key", "Enter"}}));
    EXPECT_EQ(page.json(enterEvents), Json::parse(R"(["name|keydown:Enter:Enter:true:true",
        "name|keypress:Enter:Enter:true:true", "name|keyup:Enter:Enter:true:true"])"));
    EXPECT_EQ(page.json(escape), (Json{{"ok", true}, {"key", "Escape"}}));
    EXPECT_EQ(page.json(escapeEvents), Json::parse(R"(["|keydown:Escape:Escape:true:true",
        "|keypress:Escape:Escape:true:true", "|keyup:Escape:Escape:true:true"])"));
}

TEST(ActionPage, Scrolling) {
    // Content of 1300 pixels in a box of 300 leaves 1000 pixels to scroll, so 10 pixels are one
    // percent.
    HeadlessBrowserPage page(R"(<main id="feed" style="display:block;height:300px;overflow:auto;padding:0">
        <div id="content" style="height:1300px;margin:0">Feed</div></main>)");
    // The moves add up, each starting where the last one stopped. An amount of 10 is raised to 80,
    // giving 8 percent. An unknown direction scrolls down and is reported back as given: 80 + 400
    // = 480, or 48. Going up 100 leaves 380, or 38. "bottom" and "top" go to the ends with an
    // amount of 0.
    const std::vector<std::tuple<std::string, int, std::string, int>> moves{
        {"Down", 10, "down", 8},  // 80 pixels of a 1000-pixel range
        {"sideways", 400, "sideways", 48}, {"UP", 100, "up", 38}, {"bottom", 0, "bottom", 100}, {"top", 0, "top", 0},
        {"down", 10000, "down", 100},  // 3000 pixels, stopped at the end
    };
    std::vector<std::size_t> steps;
    for (const auto& [direction, amount, expected, percent] : moves)
        steps.push_back(page.evaluate(bridge::scrollScript(direction, amount)));
    page.evaluate("document.getElementById('content').style.height = '100px';");
    // Content of 100 pixels in a box of 300 leaves no range. The share would be zero divided by
    // zero, which JSON writes as null, so 0 has to be reported instead.
    const auto cannotScroll = page.evaluate(bridge::scrollScript("down", 500));
    // Without the feed, the tall block makes the document itself the thing to scroll.
    page.evaluate("document.getElementById('feed').remove();"
                  "document.body.insertAdjacentHTML('beforeend', '<div style=\"height:5000px\">Tall</div>');");
    const auto document = page.evaluate(bridge::scrollScript("bottom", 0));
    // The added expression is the last one in the script, so its value is this step's result. It
    // is a plain string and not a JSON object, and is therefore read with result().
    const auto documentTop =
        page.evaluate(bridge::scrollScript("top", 0) + "; String(document.scrollingElement.scrollTop)");
    page.load();

    for (std::size_t i = 0; i < moves.size(); ++i) {
        // The amount and direction go into the failure message, since several moves differ in
        // little else.
        const auto& [direction, amount, expected, percent] = moves[i];
        EXPECT_EQ(page.json(steps[i]), (Json{{"ok", true}, {"direction", expected}, {"progressPercent", percent}}))
            << direction << " " << amount;
    }
    EXPECT_EQ(page.json(cannotScroll), (Json{{"ok", true}, {"direction", "down"}, {"progressPercent", 0}}));
    EXPECT_EQ(page.json(document), (Json{{"ok", true}, {"direction", "bottom"}, {"progressPercent", 100}}));
    EXPECT_EQ(page.result(documentTop), "0");
}

}  // namespace
}  // namespace zuva
