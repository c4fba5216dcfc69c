"""The check of Qt's Japanese texts: which binaries it looks at, and a run
over two small programs built here."""

import contextlib
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import japanese_ui_check  # noqa: E402

ROOT = "/src"


def target(name, folder, kind="EXECUTABLE", links=(), interface=(), test=False, sources=()):
    return {"name": name, "type": kind, "source_dir": ROOT + "/" + folder, "test": test,
            "sources": [ROOT + "/" + folder + "/" + s for s in sources],
            "links": list(links), "interface_links": list(interface)}


GRAPH = {"root": ROOT, "targets": [
    target("platform_gui", "platform", "STATIC_LIBRARY", interface=["Qt6::Gui"]),
    target("platform_ui", "platform", "STATIC_LIBRARY", links=["platform_gui", "Qt6::Widgets"]),
    target("plandra_app", "plandra/app", "STATIC_LIBRARY", interface=["$<LINK_ONLY:platform_ui>"]),
    target("Plandra", "plandra/app", links=["plandra_app"]),
    target("ValtoUtility", "support/utility", "MODULE_LIBRARY", links=["platform_ui"]),
    target("VCryptW32", "support/vcrypt", "SHARED_LIBRARY", links=["Qt6::Core"]),
    target("plandra_tests", "plandra/app", links=["plandra_app"], test=True),
    target("titlekill_test_peer", "support/titlekill", links=["Qt6::Widgets"],
           sources=["tests/titlekill_test_peer.cpp"]),
    target("titlekill", "support/titlekill", links=["Qt6::Widgets"], sources=["main.cpp"]),
    target("valto-callobj", "outside/page-host", links=["Qt6::Widgets"]),
    target("dokubox-demo", "dokubox/shell/app/demo", links=["Qt6::Core"]),
]}


class Selection(unittest.TestCase):
    def test_binaries_of_program_folders_that_link_qt_gui(self):
        # Through static libraries and generator expressions; not tests, test
        # peers, stand-ins of outside/ or binaries without Qt Gui.
        self.assertEqual(japanese_ui_check.program_binaries(GRAPH),
                         ["Plandra", "ValtoUtility", "titlekill"])


@unittest.skipUnless(shutil.which("c++") and shutil.which("nm"), "needs c++ and nm")
class ProgramRun(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="japanese-ui-check-")
        self.addCleanup(shutil.rmtree, self.dir)

    def build(self, name, body):
        source = os.path.join(self.dir, name + ".cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write(body + "int main() { return 0; }\n")
        program = os.path.join(self.dir, name)
        subprocess.run(["c++", source, "-o", program], check=True)
        return program

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def run_check(self, binaries, allow="", unbuilt=()):
        graph = {"root": ROOT, "targets": [
            target(name, "simulations/x/" + name, links=["Qt6::Widgets"])
            for name in [*binaries, *unbuilt]]}
        args = ["--graph", self.write("graph.json", json.dumps(graph)),
                "--binaries", self.write("binaries.txt", "".join(
                    "%s=%s\n" % (name, path) for name, path in binaries.items())),
                "--allow", self.write("allow.txt", allow)]
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = japanese_ui_check.main(args)
        return code, out.getvalue()

    def test_a_program_without_the_call_fails_unless_allowed(self):
        japanese = self.build("japanese", "namespace platform { bool setUpJapaneseUi() "
                                          "{ return true; } }\n")
        module = self.build("module", "namespace platform { bool loadQtJapanese() "
                                      "{ return true; } }\n")
        english = self.build("english", "namespace platform { bool installFontSubstitutions() "
                                        "{ return true; } }\n")
        code, out = self.run_check({"japanese": japanese, "module": module})
        self.assertEqual((code, out), (0, ""))
        code, out = self.run_check({"japanese": japanese, "english": english})
        self.assertEqual(code, 1)
        self.assertIn("english: shows Qt's texts in English", out)
        self.assertNotIn("japanese:", out)
        code, out = self.run_check({"english": english}, "english * draws at build time\n")
        self.assertEqual((code, out), (0, ""))

    def test_a_program_missing_from_the_binaries_list_is_named(self):
        japanese = self.build("japanese", "namespace platform { bool setUpJapaneseUi() "
                                          "{ return true; } }\n")
        code, out = self.run_check({"japanese": japanese}, unbuilt=["lost"])
        self.assertEqual(code, 1)
        self.assertIn("lost: not in ", out)


if __name__ == "__main__":
    unittest.main()
