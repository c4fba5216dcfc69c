"""The check of functions exported under another library's names, on small
libraries built here: one defines a function of zlib, which it links; one
defines functions of a library that programs open at run time, which no
binary links."""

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
        return path

    def build_program(self, name, source, libraries):
        path = os.path.join(self.dir, name)
        subprocess.run(["c++", "-x", "c++", "-", "-o", path, "-Wl,-rpath," + self.dir] + libraries,
                       input=source, text=True, check=True)
        return path

    def run_check(self, allow_text, more=()):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = foreign_names_check.main(["--binaries", self.binaries,
                                           "--allow", self.write("allow.txt", allow_text)]
                                          + list(more))
        return rc, out.getvalue()

    def test_a_function_of_a_library_opened_at_run_time_fails(self):
        # A stand-in of FluidSynth, which links zlib; a library of ours that
        # links neither and defines a function of each.
        opened = self.build_library("libfluidsynth.so.3",
                                    'extern "C" void* new_fluid_settings() { return 0; }\n', ["-lz"])
        planted = self.build_library("libplanted.so",
                                     'extern "C" void* new_fluid_settings() { return 0; }\n'
                                     'extern "C" const char* zlibVersion() { return "x"; }\n', [])
        self.binaries = self.write("binaries.txt", "planted=%s\n" % planted)

        rc, out = self.run_check("")
        self.assertEqual((rc, out), (0, ""), "the loader maps neither for the library")
        rc, out = self.run_check("", ["--opened", "libfluidsynth.so.3=" + opened])
        self.assertEqual(rc, 1)
        self.assertEqual([line.split(";")[0] for line in out.splitlines() if "exports" in line],
                         ["planted: exports new_fluid_settings, a function of libfluidsynth.so.3",
                          "planted: exports zlibVersion, a function of libz.so.1"], out)

        rc, out = self.run_check("", ["--opened", "libfluidsynth.so.3=" + self.dir + "/none.so"])
        self.assertEqual(rc, 1)
        self.assertIn("--opened libfluidsynth.so.3=%s/none.so: not a library's name and its file"
                      % self.dir, out)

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
