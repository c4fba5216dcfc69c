"""valto_add_subdirs and valto_add_all_subdirs on a small project: a listed
folder without CMakeLists.txt stops configuration, a missing one is skipped."""

import os
import shutil
import subprocess
import tempfile
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@unittest.skipUnless(shutil.which("cmake"), "needs cmake")
class Subfolders(unittest.TestCase):
    def configure(self, listed, folders, all_subdirs=False):
        root = tempfile.mkdtemp(prefix="subdirs-")
        self.addCleanup(shutil.rmtree, root)
        call = "valto_add_all_subdirs()" if all_subdirs else "valto_add_subdirs(%s)" % listed
        with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as f:
            f.write("cmake_minimum_required(VERSION 3.25)\nproject(fixture NONE)\n"
                    "include(%s/cmake/valto.cmake)\n%s\n" % (REPO, call))
        for folder, has_lists in folders.items():
            os.makedirs(os.path.join(root, folder))
            if has_lists:
                with open(os.path.join(root, folder, "CMakeLists.txt"), "w") as f:
                    f.write('message(STATUS "added %s")\n' % folder)
        build = tempfile.mkdtemp(prefix="subdirs-build-")
        self.addCleanup(shutil.rmtree, build)
        result = subprocess.run(["cmake", "-S", root, "-B", build],
                                capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr

    def test_listed_folders(self):
        cases = [
            ("present and not yet made", "a later", {"a": True}, False, 0, "added a"),
            ("present without CMakeLists.txt", "a broken", {"a": True, "broken": False},
             False, 1, "broken/ is listed as a subfolder but has no CMakeLists.txt"),
            ("every subfolder", "", {"x": True, "y": True}, True, 0, "added y"),
            ("every subfolder, one broken", "", {"x": True, "empty": False}, True, 1,
             "empty/ is listed as a subfolder but has no CMakeLists.txt"),
        ]
        for name, listed, folders, all_subdirs, rc, text in cases:
            with self.subTest(name):
                code, out = self.configure(listed, folders, all_subdirs)
                self.assertEqual(code != 0, rc != 0, out)
                self.assertIn(text, out)


if __name__ == "__main__":
    unittest.main()
