// The "キャンセル" button of a download's progress dialog, clicked while the
// server stalls the file: the dialog, the old copy and the clipboard's offer.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/ops/transfer/download_job.h"
#include "dokubox/model/ops/transfer/drag_out.h"
#include "dokubox/model/ops/transfer/transfer_data.h"
#include "dokubox/model/testing/fake_views.h"
#include "dokubox/model/testing/test_support.h"
#include "dokubox/shell/dialogs/progress_dialog.h"
#include "platform/testing/fake_http_peer.h"
#include "service/dav/testing/dav_replies.h"
#include "service/handoff/transfer_blocks.h"

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace dokubox {
namespace {

using platform::test_support::FakeHttpPeer;
using platform::test_support::httpResponse;
using platform::test_support::PeerScript;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr std::uint64_t kLarge = 50u << 20;

// Runs each job behind the real progress dialog; while `clickCancel` is
// set, the user clicks its "キャンセル" once the transfer is under way.
class DialogFrame : public test::FakeFrame {
public:
    int RunJob(const std::string& caption, int animationId, const Job& job) override {
        jobCaptions.push_back(caption);
        CProgressDialog dialog(caption, animationId, job);
        QTimer look;
        if (clickCancel) {
            QObject::connect(&look, &QTimer::timeout, &dialog, [&dialog, &look, this] {
                if (!underWay()) {
                    return;
                }
                look.stop();
                for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                    if (button->text() == QString::fromUtf8("キャンセル")) {
                        clicked = Clock::now();
                        QTest::mouseClick(button, Qt::LeftButton);
                    }
                }
            });
            look.start(10);
        }
        const int result = dialog.DoModal(nullptr);
        ended = Clock::now();
        return result;
    }

    bool clickCancel = true;
    std::function<bool()> underWay;
    Clock::time_point clicked;
    Clock::time_point ended;
};

// The offer on the clipboard, whose data a test asks for as another
// program does.
class Offer : public CDragOutMimeData {
public:
    using CDragOutMimeData::CDragOutMimeData;
    QVariant FileList() const {
        return retrieveData(QString::fromLatin1(kFileListMimeType),
                            QMetaType(QMetaType::QByteArray));
    }
};

class TransferCancelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The server has the file's request: its reply has begun to stall.
        frame.underWay = [this] {
            for (const auto& request : server.requests()) {
                if (request.method == "GET") {
                    return true;
                }
            }
            return false;
        };
        controller.SetOwnerWindow(&frame);
        ASSERT_TRUE(controller.Initialize());
        copy = controller.GetInstanceTempFolder() + "/a.bin";
        std::ofstream(copy) << "old content";
        // The folder's listing gives the file's size; its GET then stalls.
        server.then(PeerScript::reply(service::test_support::XmlReply(
            207, service::test_support::Multistatus(
                     service::test_support::Member("/dav/a.bin", kLarge)))));
    }

    std::string Content(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t EntriesInCopies() {
        const std::string folder = controller.GetInstanceTempFolder();
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()));
    }

    test::PrivateFolders folders;
    CFolderController controller;
    DialogFrame frame;
    FakeHttpPeer server{PeerScript::trickle(
        std::string(100, 'd'), 30s,
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kLarge) + "\r\n\r\n")};
    std::string copy;
};

// Cancel used to do nothing while the server stalled: the dialog stayed
// until the request's deadline, a minute and more. The server stalls for
// 30 s: a download that ends well before then ended at the click, however
// slowly a loaded machine runs.
TEST_F(TransferCancelTest, CancelOnAStalledDownloadEndsIt) {
    CDownloadJob job(&controller);
    EXPECT_TRUE(job.DownloadItems({{NODE_DAV_FILE, server.url("/dav/a.bin")}}));
    EXPECT_LT(frame.ended - frame.clicked, 20s) << "the download waited for the stalled server";
    EXPECT_TRUE(job.LocalPaths().empty());
    EXPECT_EQ(Content(copy), "old content");
    EXPECT_EQ(EntriesInCopies(), 1u) << "no partial file";
}

// A copy whose download was stopped used to offer an empty file list, as if
// it held no files, and kept offering it without trying again.
TEST_F(TransferCancelTest, AClipboardOfferWhoseDownloadWasStoppedSaysSo) {
    controller.GetDragOut().State().items = {{NODE_DAV_FILE, server.url("/dav/a.bin")}};
    const Offer offer(controller, true);
    EXPECT_FALSE(offer.FileList().isValid());
    EXPECT_EQ(frame.jobCaptions.size(), 1u);
    EXPECT_EQ(Content(copy), "old content");

    // Asked again, it downloads again.
    frame.clickCancel = false;
    server
        .then(PeerScript::reply(service::test_support::XmlReply(
            207,
            service::test_support::Multistatus(service::test_support::Member("/dav/a.bin", 3)))))
        .then(PeerScript::reply(httpResponse(200, "new")));
    const QVariant list = offer.FileList();
    EXPECT_EQ(frame.jobCaptions.size(), 2u);
    ASSERT_TRUE(list.isValid());
    EXPECT_EQ(service::ParseUriList(list.toByteArray().toStdString()),
              std::vector<std::string>{copy});
    EXPECT_EQ(Content(copy), "new");
}

} // namespace
} // namespace dokubox
