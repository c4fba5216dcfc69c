// folvane-demo: writes a small demo binder of three pages through the
// binder's document and opens the binder program on it, with a private data
// folder, as a teacher finds a binder on the computer. The binder and the
// folder go when the program ends.
//
// With --school it starts the test school server on 127.0.0.1 with the demo
// school instead and opens the binder signed in as its teacher, as the
// school's page starts it, so that the binder's server commands go to the
// folder client. The registry is the machine's own (VALTO_REGISTRY_DIR, or
// the per-user one), used as it is: the demo tries that machine's set-up,
// the cipher component and the associations.

#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/shape.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"
#include "outside/demo/demo_program.h"
#include "outside/installer/installer.h"
#include "outside/school-scripts/demo_school.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "service/cipher/enciphered_parameter_file.h"
#include "service/handoff/handoff_texts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

struct DemoPage {
    const char16_t* name;
    const char* title; // UTF-8
    std::int32_t shapes[3];
};

bool AddText(folvane::CPageData& page, folvane::CPageDocument& document,
             const folvane::IntRect& place, const char* utf8) {
    folvane::PRIM_RichTEXT frame;
    frame.InitWithText(place, platform::utf8ToCp932(utf8));
    folvane::ObjectRef added;
    folvane::PasteAttachments attachments{document.sounds(), document.files(), document.workRoot(),
                                          document.workFolder()};
    return page.merge().AddTextFrameFrom(frame, added, attachments);
}

// Three pages, each with a title and three shapes.
bool WriteDemoBinder(const std::string& work, const std::string& path) {
    const DemoPage pages[] = {
        {u"はじめに",
         "しょくぶつの からだ",
         {folvane::SHAPE_RECTANGLE, folvane::SHAPE_ELLIPSE, folvane::SHAPE_ARROW}},
        {u"はっぱ",
         "はっぱは どこに ついている？",
         {folvane::SHAPE_ELLIPSE, folvane::SHAPE_TRIANGLE, folvane::SHAPE_ROUND_RECTANGLE}},
        {u"まとめ",
         "きょう わかったこと",
         {folvane::SHAPE_ROUND_RECTANGLE, folvane::SHAPE_BIG_ARROW, folvane::SHAPE_RECTANGLE}},
    };
    folvane::CanvasBitmapPool pool;
    folvane::PageThumbnailCache thumbnails;
    folvane::DocumentContext context;
    folvane::CPageDocument document(pool, thumbnails, context);
    if (document.InitPageStore(work + "/", work + "/")) {
        return false;
    }
    bool first = true;
    for (const DemoPage& demo : pages) {
        if (!first && document.store().AppendBlankPage() != 0) {
            return false;
        }
        first = false;
        folvane::CPageData& page = document.page();
        page.SetName(demo.name);
        if (!AddText(page, document, {360, 60, 560, 70}, demo.title)) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            if (!page.AddShape({140 + 220 * i, 300, 180, 140}, demo.shapes[i])) {
                return false;
            }
        }
        page.selection().DeselectAll();
    }
    return document.GoToPage(0) == 0 && document.Save(path) == 0;
}

// The demo school's server, and the binder on a start command of its
// teacher.
int RunOnSchool(const std::string& work) {
    const std::string programDir = platform::programDir();
    outside::SchoolServer server(outside::WithSchoolScripts());
    outside::PutDemoSchool(server);
    service::EncipheredParameterFile start(service::kBinderEditorStartMagic);
    start.values = outside::DemoStartValues(server, /*pupil=*/false);
    // The folder client's own start mode: the binder's hand-off names its own.
    start.values.erase("Mode");
    const std::string startFile = work + "/start.kSR3fvt";
    if (!start.Write(startFile)) {
        std::cerr << "folvane-demo: the start command cannot be written; is the cipher "
                     "component registered (valto-regsvr "
                  << programDir << "/libValtoCrypt.so)?\n";
        return 1;
    }
    std::cout << "folvane-demo: school server at " << server.DavUrl()
              << "\nfolvane-demo: opening the binder as the school's teacher; close it to end "
                 "the demo"
              << std::endl;
    return outside::RunDemoProgram(programDir + "/folvane", {startFile});
}

} // namespace

int main(int argc, char** argv) {
    const bool school = argc == 2 && std::strcmp(argv[1], "--school") == 0;
    if (argc > 1 && !school) {
        std::cerr << "usage: folvane-demo [--school]\n"
                     "  Opens the binder program on a demo binder of three pages, or with\n"
                     "  --school signed in to a demo school's server on 127.0.0.1.\n";
        return 2;
    }
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("QT_QPA_PLATFORM") == nullptr) {
        std::cerr << "folvane-demo: no display (DISPLAY is not set). Run it on a desktop, or "
                     "under a virtual one: xvfb-run -a -s '-screen 0 1280x1024x24' "
                  << argv[0] << "\n";
        return 1;
    }
    char pattern[] = "/tmp/folvane-demo-XXXXXX";
    const char* made = ::mkdtemp(pattern); // 0700
    if (made == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string work = made;
    ::setenv("VALTO_DATA_DIR", (work + "/data").c_str(), 1);
    if (school) {
        int result = 1;
        try {
            result = RunOnSchool(work);
        } catch (const std::exception& error) {
            std::cerr << "folvane-demo: " << error.what() << "\n";
        }
        std::error_code ignored;
        std::filesystem::remove_all(work, ignored);
        return result;
    }
    ::setenv("VALTO_REGISTRY_DIR", (work + "/registry").c_str(), 1);
    // Viewer start files open in this binder, as after an installation.
    outside::registerAssociation(".ksrfvw", platform::programDir() + "/folvane");
    std::filesystem::create_directories(work + "/page-store");
    const std::string binder = work + "/しょくぶつ.qvx";
    int result = 1;
    if (!WriteDemoBinder(work + "/page-store", binder)) {
        std::cerr << "folvane-demo: the demo binder cannot be written in " << work << "\n";
    } else {
        std::cout << "folvane-demo: opening " << binder << "; close the binder to end the demo"
                  << std::endl;
        result = outside::RunDemoProgram(platform::programDir() + "/folvane", {binder});
    }
    std::error_code ignored;
    std::filesystem::remove_all(work, ignored);
    return result;
}
