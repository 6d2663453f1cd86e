// The acting side of the page scripts: finding an element by reference, visible text or selector;
// inspecting, clicking and filling it; keys and scrolling; the highlight ring that shows what the agent
// touches.
#include <algorithm>

#include "kit/agent/browser/ZuvaPageScript.h"
#include "kit/agent/browser/ZuvaWebPageAgentBridge.h"
#include "kit/platform/ZuvaUnicode.h"

namespace zuva::ZuvaWebPageAgentBridge {
namespace {

// "@3" means "@e3"; a reference the latest snapshot does not hold falls through to the selector, which
// finds nothing for it. A "text=" target prefers the element whose whole text is the words, else the one
// with the shortest text containing them (the first on ties).
constexpr std::string_view finderFunctions = R"JS(  function normalizeRef(target) {
    const text = String(target == null ? '' : target);
    return /^@[0-9]+$/.test(text) ? '@e' + text.slice(1) : text;
  }
  function findEl(target) {
    const wanted = normalizeRef(target);
    if (!wanted) return null;
    const refs = window.__zuvaRefMap;
    if (wanted.startsWith('@') && refs instanceof Map && refs.has(wanted)) {
      const element = refs.get(wanted);
      return element && element.isConnected ? element : null;
    }
    if (wanted.toLowerCase().startsWith('text=')) {
      const needle = wanted.slice(5).trim().toLowerCase();
      let best = null;
      let bestLength = 0;
      const candidates = document.querySelectorAll('a, button, [role="button"], [role="listitem"], [role="row"], span, div');
      for (const element of candidates) {
        const text = String(element.innerText || element.getAttribute('aria-label') || '')
          .replace(/\s+/g, ' ').trim().toLowerCase();
        if (!text) continue;
        if (text === needle) return element;
        if (text.includes(needle) && (best === null || text.length < bestLength)) {
          best = element;
          bestLength = text.length;
        }
      }
      return best;
    }
    try {
      return document.querySelector(wanted);
    } catch (e) {
      return null;
    }
  }
)JS";

// Texts reach the ring through textContent and its styles are fixed here; nothing goes through HTML.
constexpr std::string_view highlightRingFunction = R"JS(  function showHighlightRing(element, badgeText) {
    try {
      const RING_ID = '__zuvaAgentHighlightRing';
      const RING_STYLE = 'border:2px solid #38E8FF;border-radius:8px;' +
        'box-shadow:0 0 0 3px rgba(56,232,255,0.22), 0 4px 16px rgba(0,0,0,0.28);pointer-events:none;' +
        'z-index:2147483647;transition:opacity 0.35s ease-out;';
      const PILL_STYLE = 'position:absolute;top:-22px;left:0;background:#071921;color:#38E8FF;' +
        'border:1px solid rgba(56,232,255,0.65);border-radius:999px;padding:2px 8px;' +
        'font:600 10px -apple-system,BlinkMacSystemFont,sans-serif;white-space:nowrap;' +
        'box-shadow:0 2px 8px rgba(0,0,0,0.35);';
      if (!element || typeof element.getBoundingClientRect !== 'function' || !document.body) return;
      const box = element.getBoundingClientRect();
      if (!box || box.width < 2 || box.height < 2) return;
      const old = document.getElementById(RING_ID);
      if (old) old.remove();
      const ring = document.createElement('div');
      ring.id = RING_ID;
      ring.setAttribute('style', 'position:fixed;left:' + Math.max(0, box.left - 3) + 'px;top:' +
        Math.max(0, box.top - 3) + 'px;width:' + (box.width + 6) + 'px;height:' + (box.height + 6) + 'px;' +
        RING_STYLE);
      const badge = String(badgeText == null ? '' : badgeText);
      if (badge) {
        const pill = document.createElement('div');
        pill.setAttribute('style', PILL_STYLE);
        pill.textContent = 'AI \u00b7 ' + badge.slice(0, 36);
        ring.appendChild(pill);
      }
      document.body.appendChild(ring);
      setTimeout(() => { try { ring.style.opacity = '0'; } catch (e) {} }, 1250);
      setTimeout(() => { try { ring.remove(); } catch (e) {} }, 1650);
    } catch (e) {}
  }
)JS";

// Looking only: nothing is scrolled, focused or highlighted, so it can run ahead of a click and
// leave the page as it was. The label joins whichever of the four sources are non-empty with
// spaces and does not remove repeats: aria-label "Send", no title, data-testid "send-btn" and text
// "Send" give "Send send-btn Send". Only the visible text is cut, to 80 characters. A target that
// finds nothing returns `found: false` with an empty label rather than an error text.
constexpr std::string_view inspectBody = R"JS(  const element = findEl(TARGET);
  if (!element) return JSON.stringify({ ok: false, found: false, label: '' });
  const parts = [
    element.getAttribute('aria-label'),
    element.getAttribute('title'),
    element.getAttribute('data-testid'),
    String(element.innerText || '').slice(0, 80),
  ].filter((part) => typeof part === 'string' && part.length > 0);
  return JSON.stringify({ ok: true, found: true, tag: element.tagName.toLowerCase(), label: parts.join(' ') });
)JS";

// The order matters. Scrolling is instant and comes first because the ring has a fixed position
// taken from the element's box at that moment; a smooth scroll would leave the ring behind. The
// name is read before the click, since the click may change or remove the element. Failing to
// scroll or focus does not stop the click. An element without a `click` method, such as an SVG
// shape, ends in the catch and returns its message. `ok: true` means the click was delivered, not
// that the page did anything with it.
constexpr std::string_view clickBody = R"JS(  const element = findEl(TARGET);
  if (!element) return JSON.stringify({ ok: false, error: 'Target not found: ' + TARGET });
  try { element.scrollIntoView({ block: 'center', inline: 'center', behavior: 'instant' }); } catch (e) {}
  try { element.focus(); } catch (e) {}
  const resolved = String(element.getAttribute('aria-label') || element.innerText || element.tagName || '')
    .replace(/\s+/g, ' ').trim().slice(0, 80);
  showHighlightRing(element, BADGE || resolved || 'Click');
  try {
    element.click();
  } catch (e) {
    return JSON.stringify({ ok: false, error: String(e && e.message ? e.message : e) });
  }
  return JSON.stringify({ ok: true, clicked: resolved });
)JS";

// Only an empty target means "the message composer": a target that finds nothing must not type the
// value (perhaps a message or a password) into whatever field happens to be first.
constexpr std::string_view fillBody = R"JS(  const COMPOSERS = [
    'footer [contenteditable="true"][role="textbox"]',
    '[data-testid="conversation-compose-box-input"]',
    '#editable-message-text',
    '[role="textbox"][contenteditable="true"]',
    'textarea',
    'input[type="text"]',
    'input[type="search"]',
  ];
  let element = findEl(TARGET);
  if (!element && TARGET.trim() === '') {
    for (const composer of COMPOSERS) {
      element = document.querySelector(composer);
      if (element) break;
    }
  }
  if (!element) return JSON.stringify({ ok: false, error: 'Input element not found: ' + TARGET });
  try { element.scrollIntoView({ block: 'center', behavior: 'instant' }); } catch (e) {}
  try { element.focus(); } catch (e) {}
  showHighlightRing(element, BADGE || 'Draft');
  const tag = element.tagName.toLowerCase();
  if (element.isContentEditable) {
    try {
      const range = document.createRange();
      range.selectNodeContents(element);
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      if (!document.execCommand('insertText', false, VALUE)) {
        element.textContent = VALUE;
        element.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: VALUE }));
      }
    } catch (e) {
      element.textContent = VALUE;
      element.dispatchEvent(new Event('input', { bubbles: true }));
    }
    return JSON.stringify({ ok: true, mode: 'contenteditable', length: VALUE.length });
  }
  if (tag === 'input' || tag === 'textarea') {
    // The native setter, so frameworks that track the value see the change.
    const prototype = tag === 'input' ? HTMLInputElement.prototype : HTMLTextAreaElement.prototype;
    const descriptor = Object.getOwnPropertyDescriptor(prototype, 'value');
    if (descriptor && descriptor.set) descriptor.set.call(element, VALUE);
    else element.value = VALUE;
    element.dispatchEvent(new Event('input', { bubbles: true }));
    element.dispatchEvent(new Event('change', { bubbles: true }));
    return JSON.stringify({ ok: true, mode: tag, length: VALUE.length });
  }
  return JSON.stringify({ ok: false, error: 'Target is not an editable field (' + tag + ')' });
)JS";

// The keys go to whatever has the focus, so this normally follows a click or a fill, both of which
// focus their element; without a focused element the body gets them. Events made by a script are
// untrusted to the browser: listeners of the page see them, but the browser does not insert a
// character or move the focus by itself. Text therefore belongs in the fill script, and this one
// suits keys the page handles, such as "Enter". The reply does not tell whether a listener
// reacted.
constexpr std::string_view pressKeyBody = R"JS(  const target = document.activeElement || document.body;
  for (const type of ['keydown', 'keypress', 'keyup']) {
    if (target) target.dispatchEvent(new KeyboardEvent(type, { key: KEY, code: KEY, bubbles: true, cancelable: true }));
  }
  return JSON.stringify({ ok: true, key: KEY });
)JS";

// With a selector list, `querySelector` takes the first match in document order, not the first
// selector that matches. PX counts only for up and down, and those scroll instantly even where the
// page's style asks for smooth scrolling, so `scrollTop` is already final when the progress is
// computed. For example, 500 down from the top of a 3000 pixel container showing 1000 gives 500 /
// 2000, or 25 percent. The minimum of 1 avoids a division by zero when everything fits, and the
// progress is then 0.
constexpr std::string_view scrollBody =
    R"JS(  const container = document.querySelector('[data-testid="conversation-panel-messages"], .MessageList, [role="main"], main') ||
    document.scrollingElement || document.documentElement;
  if (!container) return JSON.stringify({ ok: false, error: 'No scrollable container' });
  if (DIR === 'top') container.scrollTop = 0;
  else if (DIR === 'bottom') container.scrollTop = container.scrollHeight;
  else if (DIR === 'up') container.scrollBy({ top: -PX, behavior: 'instant' });
  else container.scrollBy({ top: PX, behavior: 'instant' });
  const range = Math.max(1, container.scrollHeight - container.clientHeight);
  return JSON.stringify({ ok: true, direction: DIR, progressPercent: Math.round(container.scrollTop / range * 100) });
)JS";

}  // namespace

// The names given to the builder are the constants the JavaScript body reads, so renaming TARGET
// means changing the finder's callers as well. The ring function is left out because this body
// never calls it.
std::string inspectTargetScript(std::string_view target) {
    return ZuvaPageScript().text("TARGET", target).build({finderFunctions, inspectBody});
}

// BADGE is what the ring's pill shows. When it is empty the body uses the element's own name
// instead, so clicking a "Save" button shows "AI · Save". The ring cuts the badge to 36
// characters, so a long label needs no shortening here.
std::string clickScript(std::string_view target, std::optional<std::string_view> label) {
    return ZuvaPageScript()
        .text("TARGET", target)
        .text("BADGE", label.value_or(""))
        .build({finderFunctions, highlightRingFunction, clickBody});
}

// Filling replaces what the field holds. In an editable element the whole content is selected and
// the value inserted over it by the browser's editing command, so rich editors notice; if that is
// refused or throws, the text is set directly and an input event sent by hand. Inputs and text
// areas get the value through the native setter, which fires no events, hence the input and change
// events after it. Any other element is refused, though it has been focused and ringed by then.
// The reported length is that of the value passed in, in UTF-16 units, not one read back from the
// field.
std::string fillScript(std::string_view target, std::string_view value, std::optional<std::string_view> label) {
    // A missing label becomes "Draft" here and an empty one becomes "Draft" in the body, so the
    // pill never shows the value being typed.
    return ZuvaPageScript()
        .text("TARGET", target)
        .text("VALUE", value)
        .text("BADGE", label.value_or("Draft"))
        .build({finderFunctions, highlightRingFunction, fillBody});
}

// The key is passed on unchanged as both `key` and `code`, so its spelling and case must be what
// the page's listeners compare with: "Enter", not "enter". No finder is needed, as the focused
// element is the target.
std::string pressKeyScript(std::string_view key) {
    return ZuvaPageScript().text("KEY", key).build({pressKeyBody});
}

// The body compares the direction with lower-case words, so "TOP" has to be lowered here;
// otherwise it would match none of them and scroll down.
std::string scrollScript(std::string_view direction, int amount) {
    // Clamping also turns a negative amount into the minimum, so the sign cannot reverse the
    // direction: -200 becomes 80, and 5000 becomes 3000.
    return ZuvaPageScript()
        .text("DIR", ZuvaUnicode::lowercased(direction))
        .integer("PX", std::clamp(amount, minScrollPixels, maxScrollPixels))
        .build({scrollBody});
}

}  // namespace zuva::ZuvaWebPageAgentBridge
