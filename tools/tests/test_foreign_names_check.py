"""The check of functions exported under another library's names, on small
libraries built here: one defines a function of zlib, which it links."""

import contextlib
import io
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import foreign_names_check  # noqa: E402


@unittest.skipUnless(shutil.which("c++") and shutil.which("nm") and shutil.which("ldd"),
                     "needs c++, nm and ldd")
class BuildRun(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="foreign-names-check-")
        self.addCleanup(shutil.rmtree, self.dir)
        # zlibVersion is zlib's; shared() is also exported by the other
        # library of ours, which is no outside library.
        self.build_library("libtaker.so", 'extern "C" const char* zlibVersion() { return "x"; }\n'
                           'extern "C" int shared() { return 1; }\n', ["-lz"])
        self.build_library("libother.so", 'extern "C" int shared() { return 2; }\n', [])
        program = self.build_program(
            "program", 'extern "C" int shared();\nint main() { return shared(); }\n',
            ["-L" + self.dir, "-ltaker", "-lother"])
        self.binaries = self.write("binaries.txt", "taker=%s/libtaker.so\nother=%s/libother.so\n"
                                   "program=%s\n" % (self.dir, self.dir, program))

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def build_library(self, name, source, libraries):
        path = os.path.join(self.dir, name)
        subprocess.run(["c++", "-shared", "-fPIC", "-x", "c++", "-", "-o", path,
                        "-Wl,--no-as-needed"] + libraries, input=source, text=True, check=True)

    def build_program(self, name, source, libraries):
        path = os.path.join(self.dir, name)
        subprocess.run(["c++", "-x", "c++", "-", "-o", path, "-Wl,-rpath," + self.dir] + libraries,
                       input=source, text=True, check=True)
        return path

    def run_check(self, allow_text):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = foreign_names_check.main(["--binaries", self.binaries,
                                           "--allow", self.write("allow.txt", allow_text)])
        return rc, out.getvalue()

    def test_a_function_of_a_mapped_library_fails_unless_allowed(self):
        rc, out = self.run_check("")
        self.assertEqual(rc, 1)
        self.assertEqual([line for line in out.splitlines() if "exports" in line],
                         ["taker: exports zlibVersion, a function of libz.so.1; call the "
                          "library as it is, or through pointers under names of ours"], out)

        rc, out = self.run_check("tak* zlib* being removed\nother shared stale\n")
        self.assertEqual(rc, 0, out)
        self.assertIn("allow.txt:2: note: matches nothing any more", out)

        rc, out = self.run_check("taker zlibVersion\n")
        self.assertEqual(rc, 1)
        self.assertIn("an entry needs the target, the name and a reason", out)


if __name__ == "__main__":
    unittest.main()
