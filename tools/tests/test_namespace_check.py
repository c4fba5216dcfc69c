"""The namespace check: which demangled symbols count as ours outside our
namespaces, and a run over a small library built here."""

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

import namespace_check  # noqa: E402


class TopName(unittest.TestCase):
    def test_demangled_symbols(self):
        cases = [
            ("dokubox::CFolderController::Refresh(int)", None),
            ("CCryptComponent::Encrypt(std::string const&)", "CCryptComponent"),
            ("bool ReadSlot<PRIM_LABEL>(XFILE&, PRIM_LABEL&)", "ReadSlot"),
            ("unsigned long dokubox::count<int>(int)", None),
            ("void std::vector<CCryptComponent>::_M_realloc_insert<int>(int&&)", None),
            ("QList<dokubox::Foo>::~QList()", None),
            ("int qRegisterNormalizedMetaType<dokubox::X*>(QByteArray const&)", None),
            ("testing::internal::EqFailure(char const*, bool)", None),
            ("typeinfo for CCryptComponent", "CCryptComponent"),
            ("vtable for dokubox::CNode", None),
            ("construction vtable for std::ostream-in-dokubox::CLog", None),
            ("typeinfo for int (dokubox::CProgressDialog*, void*)", None),
            ("guard variable for dokubox::Table()::table", None),
            ("non-virtual thunk to PRIM_TEXT::Draw(QPainter&)", "PRIM_TEXT"),
            ("dokubox::Foo::operator<(dokubox::Foo const&) const", None),
            ("dokubox::operator<<(std::ostream&, dokubox::X const&)", None),
            ("dokubox::Foo::operator bool() const", None),
            ("operator==(Foo const&, Foo const&)", "operator"),
            # Qt's inline operators and casts, which a compiler may emit
            # into our objects instead of inlining them.
            ("operator==(QString const&, QString const&)", None),
            ("operator+(QString const&, char const*)", None),
            ("operator!=(QRect const&, QRect const&)", None),
            ("QWidget* qobject_cast<QWidget*>(QObject*)", None),
            ("icu_72::Normalizer2::normalize(icu_72::UnicodeString const&, UErrorCode&) const",
             None),
            ("icuish::Helper()", "icuish"),
            ("operator==(QString const&, dokubox::Name const&)", "operator"),
            ("operator+(char const*, int)", "operator"),
            ("(anonymous namespace)::helper()", None),
            ("decltype(auto) std::__do_visit<void, std::variant<int>&>(std::variant<int>&)", None),
            ("decltype(auto) Visit<int>(int&&)", "Visit"),
            ("decltype (::new ((void*)(0)) service::Record((std::declval<service::Record>)())) "
             "std::construct_at<service::Record, service::Record>(service::Record*, "
             "service::Record&&)", None),
            ("decltype (::new ((void*)(0)) int()) Make<int>(int*)", "Make"),
            ("vcrypt::md5[abi:cxx11](std::basic_string_view<char>)", "vcrypt"),
            ("LocalNameFromStored[abi:cxx11](std::string const&)", "LocalNameFromStored"),
            ("g_pDocument", "g_pDocument"),
            ("main", "main"),
            ("DW.ref.__gxx_personality_v0", None),
            ("__odr_asan_gen_dokubox_x", None),
        ]
        for symbol, expected in cases:
            with self.subTest(symbol):
                self.assertEqual(namespace_check.top_name(symbol), expected)


@unittest.skipUnless(shutil.which("c++") and shutil.which("ar") and shutil.which("nm"),
                     "needs c++, ar and nm")
class LibraryRun(unittest.TestCase):
    SOURCE = (
        "namespace dokubox { int inside(); int inside() { return 1; } }\n"
        "int stray() { return 2; }\n"
        "struct Loose { int f(); };\n"
        "int Loose::f() { return 3; }\n"
        'extern "C" int Exported() { return 4; }\n'
        "static int hidden() { return 5; }\n"
        "namespace { int unnamed() { return hidden(); } }\n"
        "int (*keep)() = unnamed;\n")

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="namespace-check-")
        self.addCleanup(shutil.rmtree, self.dir)
        source = os.path.join(self.dir, "x.cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write(self.SOURCE)
        obj = os.path.join(self.dir, "x.o")
        lib = os.path.join(self.dir, "libx.a")
        subprocess.run(["c++", "-c", source, "-o", obj], check=True)
        subprocess.run(["ar", "rcs", lib, obj], check=True)
        self.libraries = self.write("libraries.txt", "x_lib=%s\n" % lib)

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def run_check(self, allow_text):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = namespace_check.main(["--libraries", self.libraries,
                                       "--allow", self.write("allow.txt", allow_text)])
        return rc, out.getvalue()

    def test_names_outside_our_namespaces_fail_unless_allowed(self):
        rc, out = self.run_check("x_lib Exported exported C entry point\n")
        self.assertEqual(rc, 1)
        lines = [line for line in out.splitlines() if "is no namespace of ours" in line]
        self.assertEqual(len(lines), 3, out)  # stray, Loose, keep
        for name in ("stray", "Loose", "keep"):
            self.assertTrue(any("(x.o): %s is no namespace of ours" % name in line
                                for line in lines), out)
        for name in ("inside", "hidden", "unnamed", "Exported"):
            self.assertNotIn(name + "(", out)

        rc, out = self.run_check("x_lib Exported exported\nx_lib stray known\n"
                                 "x_lib Loose known\nx_l* keep known\nx_lib gone stale\n")
        self.assertEqual(rc, 0, out)
        self.assertIn("allow.txt:5: note: matches nothing any more", out)

        rc, out = self.run_check("x_lib Exported\n")
        self.assertEqual(rc, 1)
        self.assertIn("an entry needs the target, the symbol and a reason", out)


if __name__ == "__main__":
    unittest.main()
