"""The layering check on small trees: each case changes one thing in a clean
tree and names the violation it must cause (or that it causes none)."""

import contextlib
import copy
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.dirname(HERE))

import layering_check  # noqa: E402

# A clean tree: platform < service < a program; a test that uses an outside/
# fixture and the test support; a simulation on simulations/common; two
# simulations of a group on the group's shared engine; the binder's document
# under its import; platform_ui, the widget library, under the folder
# client's shell; the model, its util and the document declared widget-free.
FILES = {
    "platform/text.h": "#pragma once\n",
    "platform/text.cpp": '#include "platform/text.h"\n',
    "platform/testing/peer.h": '#pragma once\n#include "platform/text.h"\n',
    "platform/testing/peer.cpp": '#include "platform/testing/peer.h"\n',
    "service/dav/dav.h": '#pragma once\n#include "platform/text.h"\n',
    "service/dav/dav.cpp": '#include "service/dav/dav.h"\n',
    "dokubox/model/model.h": '#pragma once\n#include "service/dav/dav.h"\n',
    "dokubox/model/model.cpp": '#include "dokubox/model/model.h"\n#include <vector>\n',
    "dokubox/model/tests/model_test.cpp":
        '#include "dokubox/model/model.h"\n#include "outside/school/fixture.h"\n'
        '#include "platform/testing/peer.h"\n#include "helper.h"\n#include <QWidget>\n',
    "dokubox/model/tests/helper.h": "#pragma once\n",
    "dokubox/util/util.h": "#pragma once\n",
    "dokubox/util/util.cpp": '#include "util.h"\n',
    "dokubox/util/detail/inline.h": "#pragma once\n",
    "dokubox/shell/frame.h": '#pragma once\n#include "dokubox/model/model.h"\n',
    "dokubox/shell/frame.cpp": '#include "dokubox/shell/frame.h"\n',
    "folvane/document/doc.h": "#pragma once\n",
    "folvane/document/doc.cpp": '#include "folvane/document/doc.h"\n',
    "folvane/document/testing/widget/page_widget.h": '#pragma once\n#include <QWidget>\n',
    "folvane/document/testing/widget/page_widget.cpp":
        '#include "folvane/document/testing/widget/page_widget.h"\n',
    "folvane/import/import.cpp":
        '#include "folvane/document/doc.h"\n#include "folvane/download/download.h"\n',
    "folvane/download/download.h": "#pragma once\n",
    "folvane/download/download.cpp": '#include "folvane/download/download.h"\n',
    "platform/message_box.h": "#pragma once\nclass QWidget;\n",
    "platform/message_box.cpp": '#include "platform/message_box.h"\n#include <QMessageBox>\n',
    "dokubox/shell/box.cpp": '#include "platform/message_box.h"\n#include <QDialog>\n',
    "outside/school/fixture.h": '#pragma once\n#include "platform/text.h"\n',
    "outside/school/fixture.cpp": '#include "outside/school/fixture.h"\n',
    "support/vcrypt/vcrypt.h": "#pragma once\n",
    "support/vcrypt/vcrypt.cpp": '#include "support/vcrypt/vcrypt.h"\n',
    "simulations/common/skin.h": "#pragma once\n",
    "simulations/common/skin.cpp": '#include "simulations/common/skin.h"\n',
    "simulations/science/solvend/engine.cpp": '#include "simulations/common/skin.h"\n',
    "simulations/graphs/framework/plane.h": '#pragma once\n#include "simulations/common/skin.h"\n',
    "simulations/graphs/framework/plane.cpp": '#include "simulations/graphs/framework/plane.h"\n',
    "simulations/graphs/quenby/main.cpp": '#include "simulations/graphs/framework/plane.h"\n',
    "simulations/equations/engine/exp.h": "#pragma once\n",
    "simulations/equations/engine/exp.cpp": '#include "simulations/equations/engine/exp.h"\n',
    "simulations/equations/tarnis1/view.h":
        '#pragma once\n#include "simulations/equations/engine/exp.h"\n',
    "simulations/equations/tarnis1/view.cpp": '#include "simulations/equations/tarnis1/view.h"\n',
    "simulations/equations/tarnis2/view.cpp": '#include "simulations/equations/engine/exp.h"\n',
}


def target(name, folder, sources, links=(), private=(), kind="STATIC_LIBRARY", test=False,
           widget_free=False):
    return {"name": name, "type": kind, "source_dir": folder, "test": test,
            "widget_free": widget_free,
            "sources": ["%s/%s" % (folder, s) for s in sources],
            "links": list(links) + list(private),
            "interface_links": list(links) + ["$<LINK_ONLY:%s>" % p for p in private]}


TARGETS = [
    target("platform_core", "platform", ["text.cpp"]),
    target("platform_testing", "platform/testing", ["peer.cpp"], ["platform_core"]),
    target("service_dav", "service/dav", ["dav.cpp"], ["platform_core"]),
    target("platform_ui", "platform", ["message_box.cpp"], ["platform_core", "Qt6::Widgets"]),
    target("dokubox_model", "dokubox/model", ["model.cpp"], ["service_dav"], widget_free=True),
    target("dokubox_model_tests", "dokubox/model", ["tests/model_test.cpp"],
           ["dokubox_model", "school_fixture", "platform_testing"], kind="EXECUTABLE",
           test=True),
    target("dokubox_util", "dokubox/util", ["util.cpp"], ["platform_core"], widget_free=True),
    target("dokubox_shell", "dokubox/shell", ["frame.cpp", "box.cpp"],
           ["dokubox_model", "platform_ui"]),
    target("folvane_document", "folvane/document", ["doc.cpp"], ["platform_core"],
           widget_free=True),
    target("folvane_document_testing", "folvane/document/testing/widget", ["page_widget.cpp"],
           ["folvane_document", "Qt6::Widgets"]),
    target("folvane_download", "folvane/download", ["download.cpp"], ["platform_core"],
           widget_free=True),
    target("folvane_import", "folvane/import", ["import.cpp"],
           ["folvane_document", "folvane_download"], widget_free=True),
    target("school_fixture", "outside/school", ["fixture.cpp"], ["platform_core"]),
    target("vcrypt_core", "support/vcrypt", ["vcrypt.cpp"]),
    target("sim_common", "simulations/common", ["skin.cpp"], ["platform_core"]),
    target("solvend", "simulations/science/solvend", ["engine.cpp"], ["sim_common"],
           kind="EXECUTABLE"),
    target("graphs_plane", "simulations/graphs/framework", ["plane.cpp"], ["sim_common"]),
    target("quenby", "simulations/graphs/quenby", ["main.cpp"], ["graphs_plane"],
           kind="EXECUTABLE"),
    target("equations_engine", "simulations/equations/engine", ["exp.cpp"], ["platform_core"]),
    target("tarnis1", "simulations/equations/tarnis1", ["view.cpp"], ["equations_engine"],
           kind="EXECUTABLE"),
    target("tarnis2", "simulations/equations/tarnis2", ["view.cpp"], ["equations_engine"],
           kind="EXECUTABLE"),
]


def add_include(files, path, include):
    files[path] = files.get(path, "") + '#include "%s"\n' % include


def add_line(files, path, line):
    files[path] = files.get(path, "") + line + "\n"


def link(targets, name, dep, private=False):
    t = next(t for t in targets if t["name"] == name)
    t["links"].append(dep)
    t["interface_links"].append("$<LINK_ONLY:%s>" % dep if private else dep)


def make_private(targets, name, dep):
    t = next(t for t in targets if t["name"] == name)
    t["interface_links"] = ["$<LINK_ONLY:%s>" % d if d == dep else d
                            for d in t["interface_links"]]


# Changes of the cases: an include added, two changes at once, a part of the
# binder (a library of its own in folder).
def inc(path, include):
    return lambda f, t: add_include(f, path, include)


def both(*changes):
    def apply(f, t):
        for c in changes:
            c(f, t)
    return apply


def part(name, folder, links=()):
    def apply(f, t):
        f["%s/%s.h" % (folder, name)] = "#pragma once\n"
        f["%s/%s.cpp" % (folder, name)] = '#include "%s/%s.h"\n' % (folder, name)
        t.append(target("folvane_" + name, folder, [name + ".cpp"], list(links)))
    return apply


# The headers of Qt Widgets the fixtures know (the build takes them from Qt's
# include folder).
WIDGET_HEADERS = ("QWidget", "QDialog", "QMessageBox", "qwidget.h")


class Fixture:
    def __init__(self, files, targets):
        self.dir = tempfile.mkdtemp(prefix="layering-")
        widgets = os.path.join(self.dir, "qt", "QtWidgets")
        os.makedirs(widgets)
        for name in WIDGET_HEADERS:
            open(os.path.join(widgets, name), "w").close()
        for rel, text in files.items():
            path = os.path.join(self.dir, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        targets = copy.deepcopy(targets)
        for t in targets:
            t["source_dir"] = os.path.join(self.dir, t["source_dir"])
            t["sources"] = [os.path.join(self.dir, s) for s in t["sources"]]
        self.graph = {"root": self.dir, "widget_headers": widgets, "targets": targets}

    def write(self, name, text):
        path = os.path.join(self.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def close(self):
        shutil.rmtree(self.dir)


def violations(files, targets, allow=()):
    fixture = Fixture(files, targets)
    try:
        found, _ = layering_check.check(fixture.graph, list(allow))
        return sorted(str(v) for v in found)
    finally:
        fixture.close()


class LayeringRules(unittest.TestCase):
    def check_cases(self, cases):
        """Each case (name, change of the clean tree, its violations)."""
        for name, change, expected in cases:
            with self.subTest(name):
                files, targets = dict(FILES), copy.deepcopy(TARGETS)
                change(files, targets)
                self.assertEqual(violations(files, targets), sorted(expected))

    def test_clean_tree_passes(self):
        self.assertEqual(violations(FILES, TARGETS), [])

    def test_a_header_only_library_may_use_what_it_passes_on(self):
        files = dict(FILES)
        files["platform/testing/fixture.h"] = '#pragma once\n#include "platform/text.h"\n'
        header_only = target("fixture", "platform/testing", ["fixture.h"], ["platform_core"],
                             kind="INTERFACE_LIBRARY")
        header_only["links"] = []  # an interface library has only interface links
        self.assertEqual(violations(files, TARGETS + [header_only]), [])
        header_only["interface_links"] = []
        self.assertEqual(len(violations(files, TARGETS + [header_only])), 1)

    def test_each_broken_rule_is_reported_at_its_line(self):
        def case(name, change, expected):
            return name, change, expected

        cases = [
            case("platform includes a program", inc("platform/text.cpp", "dokubox/model/model.h"),
                 ['platform/text.cpp:2: includes "dokubox/model/model.h": '
                  'platform/ includes only platform/']),
            case("an unlinked sibling library",
                 inc("dokubox/model/model.cpp", "dokubox/util/util.h"),
                 ['dokubox/model/model.cpp:3: includes "dokubox/util/util.h": '
                  'dokubox/util/util.h belongs to dokubox_util, which dokubox_model does not '
                  'link']),
            case("what a dependency links publicly is there",
                 inc("dokubox/model/model.cpp", "platform/text.h"), []),
            case("what a dependency links privately is not",
                 both(inc("dokubox/model/model.cpp", "platform/text.h"),
                      lambda f, t: make_private(t, "service_dav", "platform_core")),
                 ['dokubox/model/model.cpp:3: includes "platform/text.h": platform/text.h '
                  'belongs to platform_core, which dokubox_model does not link']),
            case("a header-only folder belongs to the enclosing target",
                 inc("dokubox/model/model.cpp", "dokubox/util/detail/inline.h"),
                 ['dokubox/model/model.cpp:3: includes "dokubox/util/detail/inline.h": '
                  'dokubox/util/detail/inline.h belongs to dokubox_util, which dokubox_model '
                  'does not link']),
            case("a header is checked against its own target's links",
                 inc("dokubox/util/util.h", "service/dav/dav.h"),
                 ['dokubox/util/util.h:2: includes "service/dav/dav.h": service/dav/dav.h '
                  'belongs to service_dav, which dokubox_util does not link']),
            case("another program's folder",
                 both(inc("folvane/document/doc.h", "dokubox/model/model.h"),
                      lambda f, t: link(t, "folvane_document", "dokubox_model")),
                 ['folvane/document/doc.h:2: includes "dokubox/model/model.h": a program never '
                  "includes another program's folder (dokubox/)"]),
            case("service includes a program",
                 inc("service/dav/dav.cpp", "dokubox/util/util.h"),
                 ['service/dav/dav.cpp:2: includes "dokubox/util/util.h": service/ includes '
                  'only platform/ and service/']),
            case("a program's library includes outside/",
                 inc("dokubox/model/model.cpp", "outside/school/fixture.h"),
                 ['dokubox/model/model.cpp:3: includes "outside/school/fixture.h": only tests '
                  'and demos include outside/']),
            case("a program's library links outside/",
                 lambda f, t: link(t, "dokubox_model", "school_fixture"),
                 ["dokubox/model/CMakeLists.txt:1: dokubox_model links school_fixture: only "
                  "tests, demos and stand-in programs link outside/"]),
            case("code that is no test uses the test support",
                 both(inc("dokubox/model/model.cpp", "platform/testing/peer.h"),
                      lambda f, t: link(t, "dokubox_model", "platform_testing")),
                 ["dokubox/model/CMakeLists.txt:1: dokubox_model links platform_testing: test "
                  "support (testing/ folders) is linked by tests only",
                  'dokubox/model/model.cpp:3: includes "platform/testing/peer.h": test support '
                  '(testing/ folders) is for tests only']),
            case("outside/ uses the cipher", both(
                inc("outside/school/fixture.cpp", "support/vcrypt/vcrypt.h"),
                lambda f, t: link(t, "school_fixture", "vcrypt_core")), []),
            case("outside/ uses no other program", both(
                inc("outside/school/fixture.cpp", "dokubox/util/util.h"),
                lambda f, t: link(t, "school_fixture", "dokubox_util")),
                ['outside/school/fixture.cpp:2: includes "dokubox/util/util.h": outside/ '
                 'includes platform/, service/, outside/ and the cipher of support/vcrypt/, no '
                 'program']),
            case("simulations/common/ is the simulations' own", both(
                inc("dokubox/util/util.cpp", "simulations/common/skin.h"),
                lambda f, t: link(t, "dokubox_util", "sim_common")),
                ['dokubox/util/util.cpp:2: includes "simulations/common/skin.h": only the '
                 'simulations include simulations/common/']),
            case("a group's shared folder is for the programs of its group", both(
                inc("simulations/science/solvend/engine.cpp",
                    "simulations/graphs/framework/plane.h"),
                lambda f, t: link(t, "solvend", "graphs_plane")),
                ['simulations/science/solvend/engine.cpp:2: includes '
                 '"simulations/graphs/framework/plane.h": a program never includes another '
                 "program's folder (simulations/graphs/framework/)"]),
            case("a group's shared folder includes none of its programs", both(
                inc("simulations/graphs/framework/plane.cpp", "simulations/graphs/quenby/main.cpp"),
                lambda f, t: link(t, "graphs_plane", "quenby")),
                ['simulations/graphs/framework/plane.cpp:2: includes '
                 '"simulations/graphs/quenby/main.cpp": a program never includes another '
                 "program's folder (simulations/graphs/quenby/)",
                 "simulations/graphs/quenby/CMakeLists.txt:1: quenby links graphs_plane: links "
                 "form a cycle (graphs_plane -> quenby -> graphs_plane)"]),
            case("a simulation of another group uses a group's shared folder", both(
                inc("simulations/science/solvend/engine.cpp", "simulations/equations/engine/exp.h"),
                lambda f, t: link(t, "solvend", "equations_engine")),
                ['simulations/science/solvend/engine.cpp:2: includes '
                 '"simulations/equations/engine/exp.h": a program never includes another '
                 "program's folder (simulations/equations/engine/)"]),
            case("a program of a group includes its sibling", both(
                inc("simulations/equations/tarnis2/view.cpp", "simulations/equations/tarnis1/view.h"),
                lambda f, t: link(t, "tarnis2", "tarnis1")),
                ['simulations/equations/tarnis2/view.cpp:2: includes '
                 '"simulations/equations/tarnis1/view.h": a program never includes another '
                 "program's folder (simulations/equations/tarnis1/)"]),
            case("a group's shared folder includes one of its programs", both(
                inc("simulations/equations/engine/exp.cpp", "simulations/equations/tarnis1/view.h"),
                lambda f, t: link(t, "equations_engine", "tarnis1")),
                ['simulations/equations/engine/exp.cpp:2: includes '
                 '"simulations/equations/tarnis1/view.h": a program never includes another '
                 "program's folder (simulations/equations/tarnis1/)",
                 "simulations/equations/tarnis1/CMakeLists.txt:1: tarnis1 links "
                 "equations_engine: links form a cycle (equations_engine -> tarnis1 -> "
                 "equations_engine)"]),
            case("a group's shell is for that group's programs only", both(
                lambda f, t: f.update({"simulations/geometry/shell/app.h": "#pragma once\n"}),
                inc("simulations/science/solvend/engine.cpp", "simulations/geometry/shell/app.h"),
                inc("dokubox/util/util.cpp", "simulations/geometry/shell/app.h")),
                ['dokubox/util/util.cpp:2: includes "simulations/geometry/shell/app.h": a program '
                 "never includes another program's folder (simulations/geometry/shell/)",
                 'simulations/science/solvend/engine.cpp:2: includes '
                 '"simulations/geometry/shell/app.h": a program never includes another '
                 "program's folder (simulations/geometry/shell/)"]),
            case("a lower part of a program uses a higher one", both(
                inc("dokubox/model/model.cpp", "dokubox/shell/frame.h"),
                lambda f, t: link(t, "dokubox_model", "dokubox_shell")),
                ["dokubox/model/CMakeLists.txt:1: dokubox_model links dokubox_shell: "
                 "dokubox/model/ is below dokubox/shell/",
                 "dokubox/model/CMakeLists.txt:1: dokubox_model links Qt Widgets "
                 "(dokubox_model -> dokubox_shell -> platform_ui -> Qt6::Widgets): it is "
                 "declared widget-free",
                 'dokubox/model/model.cpp:3: includes "dokubox/shell/frame.h": dokubox/model/ '
                 'is below dokubox/shell/',
                 "dokubox/shell/CMakeLists.txt:1: dokubox_shell links dokubox_model: links form "
                 "a cycle (dokubox_model -> dokubox_shell -> dokubox_model)"]),
            case("links in a circle", both(
                lambda f, t: link(t, "dokubox_util", "dokubox_model"),
                lambda f, t: link(t, "dokubox_model", "dokubox_util")),
                ["dokubox/util/CMakeLists.txt:1: dokubox_util links dokubox_model: links form "
                 "a cycle (dokubox_model -> dokubox_util -> dokubox_model)"]),
        ]
        self.check_cases(cases)

    def test_widget_free_libraries_and_the_binder_layers(self):
        """Tests, test support and libraries not declared widget-free use
        widgets in the clean tree; the cases break the rules."""
        def raw(path, line):
            return lambda f, t: add_line(f, path, line)

        free = "is widget-free: it includes no widget header"
        cases = [
            ("a widget header in the model", raw("dokubox/model/model.cpp", "#include <QWidget>"),
             ['dokubox/model/model.cpp:3: includes <QWidget>: dokubox_model ' + free]),
            ("a header of Qt Widgets by its folder", raw("dokubox/model/model.h",
                                                         "#include <QtWidgets/QLabel>"),
             ['dokubox/model/model.h:3: includes <QtWidgets/QLabel>: dokubox_model ' + free]),
            ("the message boxes of the widget library", both(
                inc("dokubox/model/model.cpp", "platform/message_box.h"),
                lambda f, t: link(t, "dokubox_model", "platform_ui")),
             ['dokubox/model/model.cpp:3: includes "platform/message_box.h": dokubox_model is '
              'widget-free: platform/message_box.h belongs to platform_ui, which links Qt '
              'Widgets',
              "dokubox/model/CMakeLists.txt:1: dokubox_model links Qt Widgets (dokubox_model "
              "-> platform_ui -> Qt6::Widgets): it is declared widget-free"]),
            ("Qt Widgets linked into the document, and so into the import",
             lambda f, t: link(t, "folvane_document", "Qt6::Widgets"),
             ["folvane/document/CMakeLists.txt:1: folvane_document links Qt Widgets "
              "(folvane_document -> Qt6::Widgets): it is declared widget-free",
              "folvane/import/CMakeLists.txt:1: folvane_import links Qt Widgets (folvane_import "
              "-> folvane_document -> Qt6::Widgets): it is declared widget-free"]),
            ("private links count: they are linked all the same", both(
                lambda f, t: link(t, "dokubox_util", "platform_ui", private=True),
                lambda f, t: link(t, "dokubox_model", "dokubox_util", private=True)),
             ["dokubox/model/CMakeLists.txt:1: dokubox_model links Qt Widgets (dokubox_model "
              "-> dokubox_util -> platform_ui -> Qt6::Widgets): it is declared widget-free",
              "dokubox/util/CMakeLists.txt:1: dokubox_util links Qt Widgets (dokubox_util -> "
              "platform_ui -> Qt6::Widgets): it is declared widget-free"]),
            ("the document uses the page editor that is to come", both(
                part("editor", "folvane/editor", ["folvane_document"]),
                inc("folvane/import/import.cpp", "folvane/editor/editor.h"),
                lambda f, t: link(t, "folvane_import", "folvane_editor")),
             ['folvane/import/import.cpp:3: includes "folvane/editor/editor.h": '
              'folvane/import/ is below folvane/editor/',
              "folvane/import/CMakeLists.txt:1: folvane_import links folvane_editor: "
              "folvane/import/ is below folvane/editor/"]),
            ("the application over the editor over the document", both(
                part("editor", "folvane/editor", ["folvane_document"]),
                part("app", "folvane/app", ["folvane_editor", "folvane_import"]),
                inc("folvane/app/app.cpp", "folvane/editor/editor.h"),
                inc("folvane/editor/editor.cpp", "folvane/document/doc.h")), []),
            ("the editor uses the application", both(
                part("editor", "folvane/editor"), part("app", "folvane/app"),
                inc("folvane/editor/editor.cpp", "folvane/app/app.h"),
                lambda f, t: link(t, "folvane_editor", "folvane_app")),
             ['folvane/editor/editor.cpp:2: includes "folvane/app/app.h": folvane/editor/ is '
              'below folvane/app/',
              "folvane/editor/CMakeLists.txt:1: folvane_editor links folvane_app: "
              "folvane/editor/ is below folvane/app/"]),
            ("the test page edit widget is test support", both(
                part("editor", "folvane/editor", ["folvane_document_testing"]),
                inc("folvane/editor/editor.cpp",
                    "folvane/document/testing/widget/page_widget.h")),
             ['folvane/editor/editor.cpp:2: includes '
              '"folvane/document/testing/widget/page_widget.h": test support (testing/ '
              'folders) is for tests only',
              "folvane/editor/CMakeLists.txt:1: folvane_editor links folvane_document_testing: "
              "test support (testing/ folders) is linked by tests only"]),
        ]
        self.check_cases(cases)

    def test_the_rooms_of_the_binders_document(self):
        """The document's rooms (file < objects < drawing < page < editing)
        are layered inside the document, which stays below the rest of the
        binder."""
        drawing_h = "folvane/document/drawing/drawing.h"
        cases = [
            ("the drawing over the records", both(
                part("objects", "folvane/document/objects"), part("drawing", "folvane/document/drawing", ["folvane_objects"]),
                inc("folvane/document/drawing/drawing.cpp", "folvane/document/objects/objects.h")),
             []),
            ("a record draws itself", both(
                part("objects", "folvane/document/objects", ["folvane_drawing"]), part("drawing", "folvane/document/drawing"),
                inc("folvane/document/objects/objects.cpp", drawing_h)),
             ['folvane/document/objects/objects.cpp:2: includes "%s": '
              "folvane/document/objects/ is below folvane/document/drawing/" % drawing_h,
              "folvane/document/objects/CMakeLists.txt:1: folvane_objects links "
              "folvane_drawing: folvane/document/objects/ is below folvane/document/drawing/"]),
            ("the page edits a text frame", both(
                part("page", "folvane/document/page", ["folvane_editing"]), part("editing", "folvane/document/editing"),
                inc("folvane/document/page/page.h", "folvane/document/editing/editing.h")),
             ['folvane/document/page/page.h:2: includes "folvane/document/editing/editing.h": '
              "folvane/document/page/ is below folvane/document/editing/",
              "folvane/document/page/CMakeLists.txt:1: folvane_page links folvane_editing: "
              "folvane/document/page/ is below folvane/document/editing/"]),
            ("a room's tests use a higher room", both(
                part("objects", "folvane/document/objects"), part("drawing", "folvane/document/drawing", ["folvane_objects"]),
                inc("folvane/document/objects/tests/objects_test.cpp", drawing_h),
                lambda f, t: t.append(target(
                    "folvane_objects_tests", "folvane/document/objects",
                    ["tests/objects_test.cpp"], ["folvane_drawing"], kind="EXECUTABLE",
                    test=True))),
             []),
            ("a room uses the editor over the document", both(
                part("page", "folvane/document/page"), part("editor", "folvane/editor"),
                inc("folvane/document/page/page.cpp", "folvane/editor/editor.h"),
                lambda f, t: link(t, "folvane_page", "folvane_editor")),
             ['folvane/document/page/page.cpp:2: includes "folvane/editor/editor.h": '
              "folvane/document/ is below folvane/editor/",
              "folvane/document/page/CMakeLists.txt:1: folvane_page links folvane_editor: "
              "folvane/document/ is below folvane/editor/"]),
        ]
        self.check_cases(cases)


class CommandLine(unittest.TestCase):
    def run_main(self, fixture, allow_text):
        graph = fixture.write("graph.json", json.dumps(fixture.graph))
        args = ["--graph", graph]
        if allow_text is not None:
            args += ["--allow", fixture.write("allow.txt", allow_text)]
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            rc = layering_check.main(args)
        return rc, out.getvalue()

    def test_allow_list_names_known_violations_with_a_reason(self):
        files = dict(FILES)
        add_include(files, "platform/text.cpp", "dokubox/model/model.h")
        fixture = Fixture(files, TARGETS)
        self.addCleanup(fixture.close)

        rc, out = self.run_main(fixture, None)
        self.assertEqual(rc, 1)
        self.assertIn("platform/text.cpp:2: includes", out)

        rc, out = self.run_main(
            fixture, "# known\nplatform/*.cpp dokubox/* being moved\n"
                     "folvane/* platform/* matches nothing\n")
        self.assertEqual(rc, 0, out)
        self.assertIn("allow.txt:3: note: matches nothing any more", out)
        self.assertIn("1 known violation(s)", out)

        rc, out = self.run_main(fixture, "platform/text.cpp dokubox/model/model.h\n")
        self.assertEqual(rc, 1)
        self.assertIn("allow.txt:1: an entry needs the file, what it includes and a reason", out)

    def test_a_graph_without_targets_fails(self):
        fixture = Fixture({}, [])
        self.addCleanup(fixture.close)
        rc, out = self.run_main(fixture, None)
        self.assertEqual(rc, 1)
        self.assertIn("no targets", out)


@unittest.skipUnless(shutil.which("cmake") and shutil.which("c++"), "needs cmake and c++")
class GraphFromCMake(unittest.TestCase):
    """The graph the build writes: sources, links and what a PRIVATE link keeps."""

    def check_configured(self, files):
        """The violations in the graph CMake writes for the fixture tree."""
        fixture = Fixture(files, [])
        self.addCleanup(fixture.close)
        build = os.path.join(fixture.dir, "build")
        subprocess.run(["cmake", "-S", fixture.dir, "-B", build], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(build, "graph.json"), encoding="utf-8") as f:
            graph = json.load(f)
        found, _ = layering_check.check(graph, [])
        return found

    def test_cmake_graph_shows_a_missing_and_a_private_link(self):
        files = {
            "CMakeLists.txt":
                "cmake_minimum_required(VERSION 3.25)\nproject(fixture CXX)\n"
                "include(%s/cmake/target_graph.cmake)\n"
                "add_library(platform_core STATIC platform/text.cpp)\n"
                "add_library(dokubox_util STATIC dokubox/util/util.cpp)\n"
                "target_link_libraries(dokubox_util PRIVATE platform_core)\n"
                "add_library(dokubox_model STATIC dokubox/model/model.cpp)\n"
                "target_link_libraries(dokubox_model PUBLIC dokubox_util)\n"
                "valto_write_target_graph(${CMAKE_BINARY_DIR}/graph.json)\n" % REPO,
            "platform/text.h": "#pragma once\n",
            "platform/text.cpp": '#include "platform/text.h"\n',
            "dokubox/util/util.h": '#pragma once\n#include "platform/text.h"\n',
            "dokubox/util/util.cpp": '#include "dokubox/util/util.h"\n',
            "dokubox/model/model.cpp":
                '#include "dokubox/util/util.h"\n#include "platform/text.h"\n',
        }
        found = self.check_configured(files)
        # util.h itself is fine (its target links platform_core); the model
        # gets nothing of a PRIVATE link.
        self.assertEqual([str(v) for v in found],
                         ['dokubox/model/model.cpp:2: includes "platform/text.h": '
                          'platform/text.h belongs to platform_core, which dokubox_model does '
                          'not link'])

    def test_cmake_graph_carries_the_widget_free_libraries_and_qt_widgets(self):
        files = {
            "CMakeLists.txt":
                "cmake_minimum_required(VERSION 3.25)\nproject(fixture CXX)\n"
                "include(%s/cmake/target_graph.cmake)\n"
                "add_library(Qt6::Widgets INTERFACE IMPORTED)\n"
                "set_target_properties(Qt6::Widgets PROPERTIES INTERFACE_INCLUDE_DIRECTORIES\n"
                "  ${CMAKE_SOURCE_DIR}/qt/QtWidgets)\n"
                "add_library(folvane_document STATIC folvane/document/doc.cpp)\n"
                "target_link_libraries(folvane_document PRIVATE platform_ui)\n"
                "valto_widget_free(folvane_document)\n"
                "add_library(platform_ui STATIC platform/message_box.cpp)\n"
                "target_link_libraries(platform_ui PRIVATE Qt6::Widgets)\n"
                "valto_write_target_graph(${CMAKE_BINARY_DIR}/graph.json)\n" % REPO,
            "qt/QtWidgets/QDialog": "",
            "platform/message_box.h": "#pragma once\n",
            "platform/message_box.cpp": '#include "platform/message_box.h"\n',
            "folvane/document/doc.cpp": "#include <QDialog>\n",
        }
        found = self.check_configured(files)
        self.assertEqual(sorted(str(v) for v in found),
                         ["CMakeLists.txt:8: folvane_document links Qt Widgets (folvane_document "
                          "-> platform_ui -> Qt6::Widgets): it is declared widget-free",
                          "folvane/document/doc.cpp:1: includes <QDialog>: folvane_document is "
                          "widget-free: it includes no widget header"])


if __name__ == "__main__":
    unittest.main()
