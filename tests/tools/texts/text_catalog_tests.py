#!/usr/bin/env python3
"""The catalog tool on small sources: which texts it finds, and the templates it refuses."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools", "texts", "text_catalog.py")
sys.path.insert(0, os.path.dirname(TOOL))
import text_catalog  # noqa: E402


def tree(files):
    """A source tree holding the files (relative path -> text), with an empty model catalog."""
    root = tempfile.TemporaryDirectory()
    files = dict(files)
    files.setdefault(os.path.join("resources", "ai-models-default.json"), '{"models": []}')
    for relative, text in files.items():
        path = os.path.join(root.name, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
    return root


def found(source):
    with tree({"kit-ui/Sample.cpp": source}) as root:
        return {(e["en"], e["tr"], e["template"]) for e in text_catalog.collect(root)}


class TextCatalogTests(unittest.TestCase):
    def test_tables_of_texts(self):
        speaks = 'std::string f() { return zuvaText("Hello", "Merhaba"); }\n'
        cases = [
            # The second literal of one pair is the first of the next.
            ('E e[] = {{"name.zoom", "Zoom", "Büyüt"}};', {("Zoom", "Büyüt", False)}),
            # No Turkish letters: taken where the file speaks through the text layer, when both start with a
            # capital or a digit and their first words differ.
            (speaks + 'T t[] = {{"Close", "Kapat"}, {"24h Usage", "24s Analiz"}};',
             {("Hello", "Merhaba", False), ("Close", "Kapat", False), ("24h Usage", "24s Analiz", False)}),
            ('T t[] = {{"Close", "Kapat"}};', set()),
            # A key of its own names a text whose English word serves another text too.
            ('std::string f() { return zuvaText("Edit", "Düzenle", "Edit (toggle)", l); }',
             {("Edit (toggle)", "Düzenle", False)}),
            (speaks + 'Q q{"SELECT * FROM sheet;", "SELECT COUNT(*) FROM sheet;"}; H h("Accept", "text/plain");',
             {("Hello", "Merhaba", False)}),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(found(source), expected)

    def test_the_model_catalogs_summaries_are_texts_but_its_names_are_not(self):
        models = {"models": [{"displayName": "Model X", "summary": {"tr": "Hızlı model.", "en": "Fast model."}},
                             {"displayName": "Model Y", "summary": {"tr": "", "en": ""}}]}
        with tree({os.path.join("resources", "ai-models-default.json"): json.dumps(models)}) as root:
            entries = text_catalog.collect(root)
        self.assertEqual([(e["en"], e["tr"]) for e in entries], [("Fast model.", "Hızlı model.")])
        self.assertEqual(entries[0]["places"], ["resources/ai-models-default.json:1"])

    def test_a_template_the_store_never_matches_is_refused(self):
        cases = [
            ('zuvaText(n + "%", "%" + n);', "'{0}%'"),
            ('zuvaText("x" + n + "y", "x" + n + "y");', "'x{0}y'"),
            ('zuvaText(n + " rows", n + " satır");', None),
            ('zuvaText("Delete " + n + "?", n + " silinsin mi?");', None),
        ]
        for call, refused in cases:
            with self.subTest(call=call), tree({"app/Sample.cpp": "void f() { " + call + " }\n"}) as root:
                catalog = os.path.join(root, "catalog.json")
                subprocess.run([sys.executable, TOOL, "--root", root, "--write", catalog], check=True)
                run = subprocess.run([sys.executable, TOOL, "--root", root, "--check", catalog],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 1 if refused else 0, run.stderr)
                if refused:
                    self.assertIn("never matches", run.stderr)
                    self.assertIn(refused, run.stderr)

    def test_a_pack_names_no_key_where_the_code_fills_it_in(self):
        catalog = [{"en": "Undo ({0})", "tr": "Geri Al ({0})", "template": True, "places": []}]
        cases = [
            ("Rückgängig ({0})", True),
            ("Rückgängig (Strg+Z)", False),
            ("Rückgängig ({0}, Ctrl+Z)", False),
            ("Rückgängig ({0}, ctrl + Z)", False),
        ]
        for translated, passes in cases:
            with self.subTest(translated=translated), tempfile.TemporaryDirectory() as root:
                pack = {"code": "de", "nativeName": "Deutsch", "englishName": "German", "isRTL": False,
                        "strings": {}, "templates": {"Undo ({0})": translated}}
                paths = [os.path.join(root, "catalog.json"), os.path.join(root, "de.json")]
                for path, value in zip(paths, (catalog, pack)):
                    with open(path, "w", encoding="utf-8") as out:
                        json.dump(value, out)
                run = subprocess.run([sys.executable, TOOL, "--check-pack"] + paths, capture_output=True, text=True)
                self.assertEqual(run.returncode, 0 if passes else 1, run.stderr)
                if not passes:
                    self.assertIn("a key named in the text", run.stderr)

    def test_latin_runs_of_a_right_to_left_text_that_a_symbol_ends_are_isolated(self):
        cases = [
            ("علامة جدولة (\\t)", ["\\t"]),
            ("علامة جدولة (\u2066\\t\u2069)", []),
            ("إصلاح (Ã§/ÅŸ/Ä±)", ["Ã§/ÅŸ/Ä±"]),
            ("اشحن عبر {0}/en/credits الآن", ["/en/credits"]),
            ("اشحن عبر \u2066{0}/en/credits\u2069 الآن", []),
            ("على `sheet`…", ["`sheet`"]),
            # Words, names, figures and punctuation around them read right as they are.
            ("تشغيل SQL (Ctrl) في ZuvaTable: 100% (3.5 MB)، فاصلة (,)", []),
        ]
        for text, runs in cases:
            with self.subTest(text=text):
                self.assertEqual(text_catalog.unisolated_latin_runs(text), runs)


if __name__ == "__main__":
    unittest.main()
