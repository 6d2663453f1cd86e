#!/usr/bin/env python3
"""Lists every English text the programs hand to the text layer, with its Turkish text and where it is used.

A text is the first two arguments of a call to the text layer, catalogued by its key where a third literal gives one (`zuvaText` and the small wrappers the views
define over it: `text`, `t`, `title`, `say`, `chip`, `zuvaCreditsText`; an argument that names a string defined
earlier in the function stands for its definition), or a pair of literals `"English", "Türkçe"` side by side in a
table of texts or in the arguments of a call. A text with a variable part is one template: each non-literal piece of the
English becomes {0}, {1}, … in order, and so do the `{}` of an `fmt::format` pattern.

Usage: text_catalog.py [--root DIR] [--write FILE] [--check FILE] [--check-pack CATALOG PACK|FOLDER…]
  --write       writes the catalog (JSON) to FILE
  --check       fails (exit 1) when the code shows a text FILE lacks, naming each one
  --check-pack  fails when a language pack misses an entry of the catalog, drops or invents a placeholder, names a
                key in a text (the code fills key names in), leaves a Latin run that begins or ends with a symbol
                outside an isolate in a right-to-left text, or leaves a text in English that is not a name
"""
import argparse
import json
import os
import re
import sys
import unicodedata

SOURCE_FOLDERS = ["app", "kit-ui", "kit", "core", "cli"]
CALL_NAMES = {"zuvaText", "text", "t", "title", "say", "chip", "zuvaCreditsText"}
# Definitions of the wrappers themselves pass parameters through, not texts.
SKIPPED_PARTS = {"tests", "fuzz", "bench", "third_party", "build"}


def strip_comments(source):
    """Blanks comments, keeping strings, characters and line numbers."""
    out = []
    i, n = 0, len(source)
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            j = source.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif source.startswith("/*", i):
            j = source.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", source[i:j]))
            i = j
        elif source.startswith('R"', i) and (i == 0 or not (source[i - 1].isalnum() or source[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', source[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = source.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append(source[i:end])
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and source[j] != c:
                j += 2 if source[j] == "\\" else 1
            out.append(source[i : j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "\\": "\\", '"': '"', "'": "'", "0": "\0", "a": "\a", "b": "\b",
           "f": "\f", "v": "\v", "?": "?"}


def unescape(body):
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out += c.encode("utf-8")
            i += 1
            continue
        e = body[i + 1]
        if e == "x":
            m = re.match(r"[0-9a-fA-F]+", body[i + 2 :])
            out.append(int(m.group(0), 16) & 0xFF)
            i += 2 + len(m.group(0))
        elif e in "uU":
            width = 4 if e == "u" else 8
            out += chr(int(body[i + 2 : i + 2 + width], 16)).encode("utf-8")
            i += 2 + width
        elif e in "01234567" and re.match(r"[0-7]{1,3}", body[i + 1 :]).group(0) != "0":
            m = re.match(r"[0-7]{1,3}", body[i + 1 :])
            out.append(int(m.group(0), 8) & 0xFF)
            i += 1 + len(m.group(0))
        else:
            out += ESCAPES.get(e, e).encode("utf-8")
            i += 2
    return out.decode("utf-8", errors="replace")


def after_quoted(text, at):
    """The index just past the string or character literal that opens at `at`."""
    j = at + 1
    while j < len(text) and text[j] != text[at]:
        j += 2 if text[j] == "\\" else 1
    return j + 1


def split_top(text, separators):
    """Splits at separators that stand outside brackets, strings and characters."""
    parts, depth, start, i, n = [], 0, 0, 0, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            i = after_quoted(text, i)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif depth == 0 and c in separators:
            parts.append((text[start:i], c))
            start = i + 1
        i += 1
    parts.append((text[start:], None))
    return parts


LITERAL = re.compile(r'^\s*(?:u8|L|u|U)?"((?:[^"\\]|\\.)*)"\s*')
WRAPPED = re.compile(r"^\s*(?:QStringLiteral|QLatin1String|std::string|std::string_view|QString|QString::fromUtf8|"
                     r"toQString)\s*\((.*)\)\s*$", re.S)
FORMAT = re.compile(r"^\s*fmt::format\s*\((.*)\)\s*$", re.S)


def literal_value(piece):
    """The text of a piece made only of adjacent literals, else None."""
    rest, value, found = piece.strip(), "", False
    while rest:
        m = LITERAL.match(rest)
        if not m:
            return None
        value += unescape(m.group(1))
        rest = rest[m.end() :]
        found = True
    return value if found else None


def template_of(argument):
    """(text, is_template) for an argument, or None when it holds no literal text."""
    argument = argument.strip()
    m = WRAPPED.match(argument)
    if m and len(split_top(m.group(1), ",")) == 1:
        return template_of(m.group(1))
    m = FORMAT.match(argument)
    if m:
        args = [a for a, _ in split_top(m.group(1), ",")]
        pattern = literal_value(args[0])
        if pattern is None:
            return None
        counter = iter(range(100))
        text = re.sub(r"\{[^{}]*\}", lambda _: "{%d}" % next(counter), pattern.replace("{{", "\x01").replace("}}", "\x02"))
        return text.replace("\x01", "{").replace("\x02", "}"), True
    pieces = [p for p, _ in split_top(argument, "+")]
    out, placeholders, any_literal = "", 0, False
    for piece in pieces:
        value = literal_value(piece)
        if value is None:
            inner = template_of(piece) if WRAPPED.match(piece.strip()) else None
            if inner and not inner[1]:
                out += inner[0]
                any_literal = True
                continue
            out += "{%d}" % placeholders
            placeholders += 1
        else:
            out += value
            any_literal = True
    if not any_literal:
        return None
    return out, placeholders > 0


def matching_paren(text, open_at):
    depth, i, n = 0, open_at, len(text)
    while i < n:
        c = text[i]
        if c in "\"'":
            i = after_quoted(text, i)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return i
        i += 1
    return -1


CALL = re.compile(r"(?<![A-Za-z0-9_:.>])(?:this->)?(" + "|".join(sorted(CALL_NAMES)) + r")\s*\(")
# The second literal is only looked at, so a literal can be the second of one pair and the first of the next
# ("id", "English", "Türkçe").
PAIR = re.compile(r'[{(,]\s*((?:(?:u8)?"(?:[^"\\]|\\.)*"\s*)+)(?=,\s*((?:(?:u8)?"(?:[^"\\]|\\.)*"\s*)+)[,})])')
TURKISH = re.compile("[çğıöşüÇĞİÖŞÜ]")


def defined(source, argument, before):
    """The expression a plain name stands for, when the name is a string defined earlier in the same function."""
    name = argument.strip()
    if not re.fullmatch(r"[A-Za-z_]\w*", name):
        return argument
    definitions = list(re.finditer(r"(?:const\s+)?(?:std::string|auto|QString)\s+" + name + r"\s*=\s*", source[:before]))
    if not definitions:
        return argument
    start = definitions[-1].end()
    end = start
    while True:
        parts = split_top(source[start:end + 1], ";")
        if len(parts) > 1 or end >= before:
            break
        end = source.index(";", end + 1)
    return source[start:end]


def entries_in(path, relative):
    with open(path, encoding="utf-8") as file:
        source = strip_comments(file.read())
    line_of = lambda at: source.count("\n", 0, at) + 1
    found = []
    speaks = CALL.search(source) is not None
    calls = []  # the argument lists read as calls, whose literals are no table of texts
    for m in CALL.finditer(source):
        close = matching_paren(source, m.end() - 1)
        if close < 0:
            continue
        calls.append((m.end() - 1, close))
        args = [a for a, _ in split_top(source[m.end() : close], ",")]
        if len(args) < 2:
            continue
        en, tr = template_of(defined(source, args[0], m.start())), template_of(defined(source, args[1], m.start()))
        if not en:
            continue
        # A key of its own (a third literal) names the text in the packs, for an English word that serves two texts.
        key = literal_value(args[2]) if len(args) > 2 else None
        if key:
            en = (key, False)
        found.append((en[0], tr[0] if tr else "", en[1], "%s:%d" % (relative, line_of(m.start()))))
    for m in PAIR.finditer(source):
        if any(start <= m.start() < close for start, close in calls):
            continue
        en, tr = literal_value(m.group(1)), literal_value(m.group(2))
        # Tables of texts hold sentences and titles; lower-case words in pairs are data (search patterns).
        if en is None or tr is None or en == tr or not re.match(r"[A-Z0-9]", en):
            continue
        # A table of texts: Turkish letters in the second literal, or, in a file that speaks through the text
        # layer, two texts that start with a capital or a digit and whose first words differ ("Close", "Kapat";
        # not two queries, two numbers or a header and its value).
        if not TURKISH.search(tr) and not (speaks and WORD.search(en) and WORD.search(tr) and (tr[0].isupper() or
                                           tr[0].isdigit()) and WORD.search(en).group(0) != WORD.search(tr).group(0)):
            continue
        found.append((en, tr, False, "%s:%d" % (relative, line_of(m.start()))))
    return found


# Texts the programs show from data they ship: the model catalog's summaries (its names stay as they are).
MODEL_CATALOG = os.path.join("resources", "ai-models-default.json")


def model_catalog_entries(root):
    path = os.path.join(root, MODEL_CATALOG)
    with open(path, encoding="utf-8") as file:
        raw = file.read()
    found = []
    for model in json.loads(raw).get("models", []):
        summary = model.get("summary") or {}
        if summary.get("en"):
            at = raw.find(json.dumps(summary["en"], ensure_ascii=False))
            found.append((summary["en"], summary.get("tr", ""), False,
                          "%s:%d" % (MODEL_CATALOG, raw.count("\n", 0, max(at, 0)) + 1)))
    return found


def collect(root):
    catalog = {}
    sources = []
    for folder in SOURCE_FOLDERS:
        for directory, subfolders, files in os.walk(os.path.join(root, folder)):
            subfolders[:] = sorted(s for s in subfolders if s not in SKIPPED_PARTS)
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(directory, name)
                sources += entries_in(path, os.path.relpath(path, root))
    for en, tr, is_template, place in sources + model_catalog_entries(root):
        entry = catalog.setdefault(en, {"en": en, "tr": tr, "template": is_template, "places": []})
        if not entry["tr"]:
            entry["tr"] = tr
        if place not in entry["places"]:
            entry["places"].append(place)
    return [catalog[k] for k in sorted(catalog)]


def characters(text):
    """Characters as the store counts them (grapheme clusters; code points are close enough for literals)."""
    return len(text)


def store_never_matches(entry):
    """Whether the store drops the template: literals of fewer than 2 characters in all, or both outer
    literals shorter than 2 characters, so no English text ever finds it."""
    if not entry["template"]:
        return False
    literals = PLACEHOLDER.split(entry["en"])
    return sum(map(characters, literals)) < 2 or (characters(literals[0]) < 2 and characters(literals[-1]) < 2)


PLACEHOLDER = re.compile(r"\{\d+\}")
# A text may read the same in every language when each of its words is a name, a code, a unit or a key.
NAMES = set("""CSV TSV JSON JSONL NDJSON XLSX SQLite SQL Parquet PAR1 DuckDB API AI HUD RAM CPU GPU VM URL HTTP
HTTPS PNG MB KB GB TB cr Ctrl Shift Alt Return Enter Tab Esc Ollama LM OpenAI Velquorix Linux mmap
Markdown HTML XML YAML TOML""".split())
WORD = re.compile(r"[^\W\d_]+")


# A key named in a text ("Ctrl+Z", "Strg+Return"): the code names keys from the shortcut itself, in the words of Qt's
# texts for the language, so a pack holds a placeholder where a key hint goes.
KEY_NAME = re.compile(r"(?<![\w])(Ctrl|Control|Strg|Shift|Umschalt|Alt|Cmd|Meta)\s*\+", re.IGNORECASE)


# Letters of the right-to-left scripts (Hebrew, Arabic and their presentation forms).
RIGHT_TO_LEFT = re.compile(r"[\u0590-\u08FF\uFB1D-\uFDFF\uFE70-\uFEFF]+")
ISOLATES = {"\u2066": 1, "\u2067": 1, "\u2068": 1, "\u2069": -1}


def unisolated_latin_runs(text):
    """The Latin runs of a right-to-left text that begin or end with a symbol ("\\t", "`sheet`", "Ã§/ÅŸ/Ä±") outside a
    directional isolate: the bidi algorithm moves such a symbol to the other end of the run."""
    kept, depth = [], 0
    for c in text:
        if c in ISOLATES:
            depth = max(0, depth + ISOLATES[c])
            kept.append(" ")
        else:
            kept.append(" " if depth else c)
    runs = []
    for word in PLACEHOLDER.sub(" ", "".join(kept)).split():
        for run in RIGHT_TO_LEFT.split(word):
            core = run.strip("()[]«»\"'.,:;!?،؛؟…-–—")
            if not core or not any(unicodedata.bidirectional(c) == "L" for c in core):
                continue
            if any(unicodedata.bidirectional(c) not in ("L", "EN", "AN") for c in (core[0], core[-1])):
                runs.append(core)
    return runs


def reads_the_same_everywhere(text):
    return all(word in NAMES or word.startswith("Zuva") for word in WORD.findall(PLACEHOLDER.sub("", text.replace("LM Studio", ""))))


def check_pack(catalog_path, pack_path):
    catalog = json.load(open(catalog_path, encoding="utf-8"))
    pack = json.load(open(pack_path, encoding="utf-8"))
    # Words a language shares with English (German "Filter"), per language.
    allowed_path = os.path.join(os.path.dirname(os.path.abspath(catalog_path)), "same-as-english.json")
    allowed = set(json.load(open(allowed_path, encoding="utf-8")).get(pack.get("code"), [])) \
        if os.path.exists(allowed_path) else set()
    problems = []
    for key in ("code", "nativeName", "englishName", "isRTL", "strings", "templates"):
        if key not in pack:
            problems.append("no %r" % key)
    for entry in catalog:
        en = entry["en"]
        table = pack.get("templates" if entry["template"] else "strings", {})
        translated = table.get(en)
        if not translated:
            problems.append("missing: %r" % en)
            continue
        if sorted(PLACEHOLDER.findall(en)) != sorted(PLACEHOLDER.findall(translated)):
            problems.append("placeholders differ: %r -> %r" % (en, translated))
        if translated == en and not reads_the_same_everywhere(en) and en not in allowed:
            problems.append("left in English: %r" % en)
        if pack.get("isRTL"):
            for run in unisolated_latin_runs(translated):
                problems.append("a Latin run outside an isolate (U+2066 … U+2069) in %r: %r" % (translated, run))
        for text in (en, translated):
            if KEY_NAME.search(text):
                problems.append("a key named in the text, where the shortcut's placeholder goes: %r" % text)
    known = {e["en"] for e in catalog}
    for table in ("strings", "templates"):
        for en in pack.get(table, {}):
            if en not in known:
                problems.append("not in the catalog (%s): %r" % (table, en))
    for problem in problems:
        print("%s: %s" % (os.path.basename(pack_path), problem), file=sys.stderr)
    return not problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--write")
    parser.add_argument("--check")
    parser.add_argument("--check-pack", nargs="+", metavar="FILE")
    options = parser.parse_args()
    if options.check_pack:
        catalog, packs = options.check_pack[0], []
        for named in options.check_pack[1:]:
            if os.path.isdir(named):
                packs += sorted(os.path.join(named, n) for n in os.listdir(named) if n.endswith(".json"))
            else:
                packs.append(named)
        return 0 if all([check_pack(catalog, pack) for pack in packs]) else 1
    entries = collect(os.path.abspath(options.root))
    if options.write:
        with open(options.write, "w", encoding="utf-8") as out:
            json.dump(entries, out, ensure_ascii=False, indent=1)
            out.write("\n")
    if options.check:
        known = {e["en"] for e in json.load(open(options.check, encoding="utf-8"))}
        missing = [e for e in entries if e["en"] not in known]
        for e in missing:
            print("not in the catalog: %r (%s)" % (e["en"], ", ".join(e["places"])), file=sys.stderr)
        unmatched = [e for e in entries if store_never_matches(e)]
        for e in unmatched:
            print("a template the store never matches (too few characters outside its placeholders): %r (%s)"
                  % (e["en"], ", ".join(e["places"])), file=sys.stderr)
        return 1 if missing or unmatched else 0
    if not options.write:
        json.dump(entries, sys.stdout, ensure_ascii=False, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
