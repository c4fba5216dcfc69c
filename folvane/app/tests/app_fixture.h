#pragma once
// A binder started in the test process as the program starts it, on a
// screen, a memory, a clock and a state folder of the test's choosing, with
// its instance mutexes in a runtime folder of the test's own. Every message
// box is recorded and answered from a queue (then with its default).

#include "folvane/app/binder_app.h"
#include "folvane/app/frame/main_frame.h"
#include "folvane/app/start/valto_crypt.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"
#include "folvane/document/testing/document_fixture.h"
#include "outside/cipher/testing/cipher_registration.h"
#include "platform/message_box.h"
#include "platform/testing/recorded_message_boxes.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"
#include "service/handoff/handoff_texts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace folvane::test {

using platform::sjis;
using platform::test_support::ScopedEnv;
using platform::test_support::TempDir;

// One question of two choices, the left and the right half of a 650 x 400
// page; the left one is right.
inline const std::string kHalves = R"(ansStyle=1; aCNT=1; scrHeight=400; aSEC[0]=2; aCorrect[0]="1";
aLEFT[0]=0; aTOP[0]=0; aWIDTH[0]=325; aHEIGHT[0]=400; aCHOICE[0]="A";
aLEFT[1]=325; aTOP[1]=0; aWIDTH[1]=325; aHEIGHT[1]=400; aCHOICE[1]="B";)";

// After each of the first `count` pages a question page of the halves, each
// of its own material; the last page is current.
inline void InsertHalvesPages(DocumentFixture& writer, int count) {
    CPageDocument& doc = *writer.document;
    const int pages = doc.pageCount();
    for (int i = 0; i < count; ++i) {
        const std::u16string id = u"kq65432" + std::u16string(1, char16_t(u'1' + i));
        writer.AddMaterial(id, kHalves);
        ASSERT_EQ(doc.GoToPage(i), 0);
        ASSERT_EQ(doc.store().InsertQuestionPage(id, 1), 0);
    }
    ASSERT_EQ(doc.pageCount(), pages + count);
}

class BinderAppTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(outside::test_support::registerCipherComponentForTests()); }

    SystemProbe Probe(long freeMiB = 8000, int screenWidth = 1280, int screenHeight = 1024) {
        SystemProbe probe = SystemProbe::Real();
        probe.freeMemoryMiB = [freeMiB] { return freeMiB; };
        probe.screen = [screenWidth, screenHeight] {
            return ScreenInfo{screenWidth, screenHeight, {0, 0, screenWidth, screenHeight - 28}};
        };
        probe.now = [this] { return now; };
        probe.stateFolder = [this] { return state.path(); };
        return probe;
    }

    // The texts of the boxes shown so far (UTF-8).
    std::vector<std::string> Texts() const { return messages.texts(); }

    // Writes a start command of these values and gives its path.
    std::string StartFile(const std::map<std::string, std::string>& values) {
        CValtoCrypt file(service::kBinderEditorStartMagic);
        file.values = values;
        const std::string path = scratch.file("start.kSR3fvt");
        EXPECT_TRUE(file.Write(path));
        return path;
    }

    // A binder of `pages` pages with a shape on each, written by the
    // document.
    std::string WriteBinder(const std::string& path, int pages) {
        TempDir work;
        CanvasBitmapPool pool;
        PageThumbnailCache cache;
        DocumentContext context;
        CPageDocument document(pool, cache, context);
        EXPECT_FALSE(document.InitPageStore(work.folder(), work.folder()));
        for (int i = 0; i < pages; ++i) {
            if (i > 0) {
                EXPECT_EQ(document.store().AppendBlankPage(), 0);
            }
            EXPECT_TRUE(document.page().AddShape({200 + 30 * i, 200, 240, 160}, 4 + i % 4));
        }
        EXPECT_EQ(document.Save(path), 0);
        return path;
    }

    // A cover page with a shape, then two question pages of the halves
    // (650 x 400 pixels).
    static std::string WriteQuestionBinder(const std::string& path) {
        DocumentFixture writer;
        CPageDocument& doc = *writer.document;
        EXPECT_TRUE(doc.page().AddShape({200, 200, 240, 160}, 4));
        InsertHalvesPages(writer, 2);
        EXPECT_EQ(doc.Save(path), 0);
        return path;
    }

    // Until the thumbnail pass that follows an opening has run; whether it
    // has.
    static bool ThumbnailsDrawn(const CMainFrame& frame) {
        return QTest::qWaitFor([&frame] { return !frame.ThumbnailsPending(); }, 6000);
    }

    // The run folders in the state folder (names).
    std::vector<std::string> WorkFolders() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(state.path())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() && name[0] != '@') {
                names.push_back(name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string WorkRoot() const { return state.path() + "/@FvWork$Dir@"; }

    TempDir runtime;
    ScopedEnv ownRuntime{"XDG_RUNTIME_DIR", runtime.path()};
    TempDir state{"folvane-state"};
    TempDir scratch;
    std::time_t now = 1710228930;
    platform::test_support::RecordedMessageBoxes messages;
    std::vector<platform::MessageBoxRequest>& boxes = messages.boxes;
    std::deque<int>& answers = messages.answers;
};

} // namespace folvane::test
