// The reading side of the page scripts: snapshots (full or as a difference to the previous one) and text
// extraction.
#include <algorithm>

#include "kit/agent/browser/ZuvaPageScript.h"
#include "kit/agent/browser/ZuvaWebPageAgentBridge.h"
#include "kit/platform/ZuvaJSONWriter.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva::ZuvaWebPageAgentBridge {
namespace {

// Page text as lines: split at runs of line breaks, white space collapsed, empty lines dropped.
constexpr std::string_view pageLinesFunction = R"JS(  const pageLines = (raw) => String(raw == null ? '' : raw)
    .split(/[\r\n]+/)
    .map((line) => line.replace(/\s+/g, ' ').trim())
    .filter((line) => line.length > 0);
)JS";

// References are numbered by lines kept, so hidden or nameless elements leave no gaps. Each run
// installs a new map, which makes earlier references void: "@e3" may now be another element.
// Difference lines are compared with their reference included, so a link inserted before "@e1"
// Save turns Save into "@e2" and counts as two added and one removed, which tells the model the
// new number. The previous snapshot must be read before it is overwritten, and the stored lines
// are uncut, so changes beyond MAX_TEXT are still noticed. Passwords appear only as four bullets.
constexpr std::string_view snapshotBody = R"JS(  const MAX_ROOTS = 40;
  const SELECTORS = {
    forms: 'input, textarea, select, [role="textbox"], [contenteditable="true"], button[type="submit"]',
    buttons: 'button, [role="button"], input[type="submit"], input[type="button"]',
    links: 'a[href]',
  };
  const SELECTOR_ALL = 'a[href], button, input, textarea, select, [role="button"], [role="textbox"], ' +
    '[role="listitem"], [role="row"], [contenteditable="true"], [tabindex="0"]';
  const selector = Object.prototype.hasOwnProperty.call(SELECTORS, MODE) ? SELECTORS[MODE] : SELECTOR_ALL;
  const clean = (text) => String(text == null ? '' : text).replace(/\s+/g, ' ').trim();
  const cut = (text, limit) => (text.length > limit ? text.slice(0, limit) + '\u2026' : text);

  // The document and the open shadow roots inside it; roots found while walking one root are all kept.
  const roots = [document];
  const knownRoots = new Set(roots);
  for (let i = 0; i < roots.length && roots.length < MAX_ROOTS; i++) {
    let elements;
    try { elements = roots[i].querySelectorAll('*'); } catch (e) { continue; }
    for (const element of elements) {
      const shadow = element.shadowRoot;
      if (shadow && !knownRoots.has(shadow)) {
        knownRoots.add(shadow);
        roots.push(shadow);
      }
    }
  }

  const isVisible = (element) => {
    const style = getComputedStyle(element);
    if (style.display === 'none' || style.visibility === 'hidden' || parseFloat(style.opacity) === 0) return false;
    const box = element.getBoundingClientRect();
    return box.width > 1 && box.height > 1;
  };

  // The element line without its reference, or null for an element with nothing to call it by.
  const describe = (element) => {
    const tag = element.tagName.toLowerCase();
    const editable = element.isContentEditable === true;
    const ariaPart = cut(clean(element.getAttribute('aria-label') || element.getAttribute('title')), 80);
    const placeholderPart = cut(clean(element.getAttribute('placeholder')), 60);
    const textPart = cut(clean(element.innerText || element.textContent), 90);
    let value = '';
    if (tag === 'input' && String(element.type).toLowerCase() === 'password') {
      value = element.value ? '\u2022\u2022\u2022\u2022' : '';
    } else if (tag === 'input' || tag === 'textarea' || tag === 'select') {
      value = cut(clean(element.value), 60);
    }
    const label = ariaPart || textPart || placeholderPart || clean(element.getAttribute('data-testid'));
    if (!label && tag !== 'input' && tag !== 'textarea' && !editable) return null;
    const role = String(element.getAttribute('role') || '').toLowerCase();
    let kind = tag;
    if (editable || role === 'textbox') kind = 'textbox';
    else if (role === 'button') kind = 'button';
    else if (tag === 'input' && element.hasAttribute('type')) kind = 'input:' + element.getAttribute('type').toLowerCase();
    let line = '[' + kind + ']';
    if (label) line += ' "' + label + '"';
    if (value) line += ' val="' + value + '"';
    if (element.disabled === true || element.getAttribute('aria-disabled') === 'true') line += ' (disabled)';
    return line;
  };

  const refMap = new Map();
  window.__zuvaRefMap = refMap;
  const handled = new Set();
  const elementLines = [];
  for (const root of roots) {
    if (elementLines.length >= MAX_NODES) break;
    let matches;
    try { matches = root.querySelectorAll(selector); } catch (e) { continue; }
    for (const element of matches) {
      if (elementLines.length >= MAX_NODES) break;
      if (handled.has(element)) continue;
      let visible = false;
      try { visible = isVisible(element); } catch (e) { visible = false; }
      if (!visible) continue;
      handled.add(element);
      const line = describe(element);
      if (line === null) continue;
      const ref = '@e' + (elementLines.length + 1);
      refMap.set(ref, element);
      elementLines.push(ref + ' ' + line);
    }
  }

  let textLines = [];
  try {
    const main = document.querySelector('main, [role="main"], #main') || document.body;
    textLines = pageLines(main ? main.innerText : '');
  } catch (e) {
    textLines = [];
  }
  let text = textLines.join('\n');
  if (text.length > MAX_TEXT) text = text.slice(0, MAX_TEXT) + '\n\u2026[truncated]';

  const url = String(location.href);
  const title = String(document.title || '');
  const previous = window.__zuvaLastSnapshot;
  window.__zuvaLastSnapshot = { url: url, title: title, elements: elementLines, lines: textLines };
  if (DIFF && previous && previous.url === url) {
    const before = new Set(Array.isArray(previous.elements) ? previous.elements : []);
    const now = new Set(elementLines);
    const addedElements = elementLines.filter((line) => !before.has(line));
    let removedCount = 0;
    for (const line of before) if (!now.has(line)) removedCount++;
    const beforeLines = new Set(Array.isArray(previous.lines) ? previous.lines : []);
    const addedLines = textLines.filter((line) => !beforeLines.has(line));
    let addedText = addedLines.join('\n');
    if (addedText.length > MAX_TEXT) addedText = addedText.slice(addedText.length - MAX_TEXT);
    const unchanged = addedElements.length === 0 && removedCount === 0 && addedLines.length === 0 &&
      previous.title === title;
    return JSON.stringify({ ok: true, isDiff: true, unchanged: unchanged, title: title, url: url,
      nodeCount: elementLines.length, addedElements: addedElements, removedCount: removedCount,
      addedText: addedText });
  }
  return JSON.stringify({ ok: true, isDiff: false, title: title, url: url, nodeCount: elementLines.length,
    elements: elementLines, text: text });
)JS";

// Leaves the reference map and the stored snapshot alone, so it can run between two snapshots
// without voiding references or moving the base of the next difference. The cut counts from the
// end and may start in the middle of a line, with no mark of it: 1200 characters with MAX 500
// become `slice(700)`. If reading the page throws, the reply is still ok, with empty text.
constexpr std::string_view extractTextBody = R"JS(  let lines = [];
  try {
    const root = document.querySelector('#main, main, [role="main"], .messages-layout, ' +
      '[data-testid="conversation-panel-messages"]') || document.body;
    lines = pageLines(root ? root.innerText : '');
  } catch (e) {
    lines = [];
  }
  let text = lines.join('\n');
  // The newest part of a conversation is at the end.
  if (text.length > MAX) text = text.slice(text.length - MAX);
  return JSON.stringify({ ok: true, title: String(document.title || ''), url: String(location.href), text: text });
)JS";

}  // namespace

// Repair has to come before quoting, so that the writer is given valid UTF-8. Each replacement
// character takes three bytes, so the literal can grow beyond the input by more than its quotes
// and escapes.
std::string jsonStringLiteral(std::string_view text) {
    return ZuvaJSONWriter::quoted(ZuvaUnicode::repairedUTF8(text));
}

// The mode is not checked here. The page looks it up among the selector table's own keys only, so
// an inherited name such as "constructor" falls back to all elements, and so does "Forms", because
// case counts. The snapshot is stored even when `diff` is false, so a full snapshot can be the
// base of a later difference; a difference asked for first, or after the URL has changed, comes
// back in the full form.
std::string snapshotScript(int maxNodes, int maxTextChars, std::string_view mode, bool diff) {
    // Out-of-range limits are pulled in silently: 0 nodes become 10 and 1000 become 200, while 100
    // characters of text become 400. The line helper must come before the body, because
    // `pageLines` is a constant and not a hoisted function. In the wrong order its use would throw
    // inside the body's try block, and the snapshot would report empty text instead of an error.
    return ZuvaPageScript()
        .integer("MAX_NODES", std::clamp(maxNodes, minSnapshotNodes, maxSnapshotNodes))
        .integer("MAX_TEXT", std::clamp(maxTextChars, minSnapshotTextChars, maxSnapshotTextChars))
        .text("MODE", mode)
        .boolean("DIFF", diff)
        .build({pageLinesFunction, snapshotBody});
}

// The minimum keeps MAX positive, so 0 asks for the last 500 characters rather than none. As with
// snapshots, the line helper goes first: the body catches the error an undefined `pageLines` would
// raise, and the text would just be empty.
std::string extractTextScript(int maxChars) {
    return ZuvaPageScript()
        .integer("MAX", std::clamp(maxChars, minExtractedChars, maxExtractedChars))
        .build({pageLinesFunction, extractTextBody});
}

}  // namespace zuva::ZuvaWebPageAgentBridge
