// Question materials fetched from the school server's question bank.

#include "folvane/document/objects/flashcard_captions.h"
#include "folvane/document/objects/kyozai_data.h"
#include "folvane/download/kyozai_download.h"
#include "outside/school-server/school_server.h"
#include "platform/testing/fake_http_peer.h"
#include "platform/testing/temp_dir.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace folvane {
namespace {

namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string png(QRgb colour) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

const std::string kExecHtml = R"(<HTML>
<script language=JavaScript>
ansStyle=1; aCNT=1; scrHeight=300; aSEC[0]=2; aCorrect[0]="1";
aSTYLE[0]=1; aLEFT[0]=10; aTOP[0]=10; aWIDTH[0]=40; aHEIGHT[0]=40; aCHOICE[0]="img/ab1.png";
aSTYLE[1]=1; aLEFT[1]=60; aTOP[1]=10; aWIDTH[1]=40; aHEIGHT[1]=40; aCHOICE[1]="ab2.png";
a_CILeft[0]=0; a_CITop[0]=100; a_CIWidth[0]=10; a_CIHeight[0]=10; a_CImg[0]="../../secret.png";
InitHead();
</script>
</HTML>
)";

class KyozaiDownloadTest : public outside::SharedSchoolServerTest {
protected:
    KyozaiServer server() {
        return {*service::ServerAddress::Parse(Server().ServerUrl()), outside::SchoolServer::kPupil,
                outside::SchoolServer::kPupilPassword};
    }
    platform::test_support::TempDir work{"fvdownload"};
    std::string workFolder = work.path() + "/";
};

TEST_F(KyozaiDownloadTest, FetchesExecHtmlAndTheFilesItNames) {
    Server().PutKyozaiFile("12/12345678/exec.html", kExecHtml);
    Server().PutKyozaiFile("12/12345678/img/ab1.png", png(0xFF0000FF));
    Server().PutKyozaiFile("12/12345678/ab2.png", png(0xFF00FF00));
    Server().PutKyozaiFile("12/secret.png", png(0xFFFF0000));
    // The choices name their files (a path below the material's folder is
    // asked for there, stored by its base name); the hostile picture path
    // is looked up in the material's own server folder only, and fails there.
    EXPECT_EQ(KyozaiDownload(server(), u"12345678", workFolder),
              KyozaiDownloadResult::SomeFilesFailed);
    const std::string folder = workFolder + "12345678";
    EXPECT_EQ(readAll(folder + "/exec.html"), kExecHtml);
    EXPECT_TRUE(fs::exists(folder + "/ab1.png"));
    EXPECT_TRUE(fs::exists(folder + "/ab2.png"));
    EXPECT_FALSE(fs::exists(folder + "/secret.png"));
    EXPECT_FALSE(fs::exists(work.path() + "/secret.png"));
    // Only the first request met the server's challenge.
    EXPECT_LE(outside::ChallengesLogged(Server().AccessLog()), 1u);
    for (const std::string& line : Server().AccessLog()) {
        EXPECT_EQ(line.find("seito"), std::string::npos) << line;
        // The hostile path is reduced to its base name in the material's folder.
        EXPECT_EQ(line.find(".."), std::string::npos) << line;
        EXPECT_EQ(line.find("/12/secret"), std::string::npos) << line;
    }

    // Prepared and loaded as a page of the binder.
    const auto data = std::make_unique<KyozaiData>();
    data->Reset(true);
    data->SetId(u"12345678");
    std::array<AnswerRecord, 10> records{};
    int32_t height = 0;
    int count = 0;
    ASSERT_FALSE(data->Prepare(height, workFolder, 0, records, count));
    ASSERT_FALSE(data->Load(FlashcardCaptions(), 1, 0, workFolder, records));
    EXPECT_FALSE(data->answers[0].widgets[0].picture.isNull());
    EXPECT_FALSE(data->answers[0].widgets[1].picture.isNull());
}

// A number of dots used to send "GET /sw/kyozai/../......../exec.html" with
// the login and to make a local "........" folder.
TEST_F(KyozaiDownloadTest, RefusedNumbersAndFailedLogins) {
    Server().PutKyozaiFile("12/12345678/exec.html", kExecHtml);
    for (const char16_t* number : {u"1234567", u"123456789", u"12/45678", u"../45678", u"........",
                                   u"1234567.", u"1234 678", u"１２３４５６７８"}) {
        EXPECT_EQ(KyozaiDownload(server(), number, workFolder), KyozaiDownloadResult::BadNumber)
            << platform::utf16ToUtf8(number);
    }
    EXPECT_TRUE(fs::is_empty(work.path()));
    EXPECT_TRUE(Server().AccessLog().empty());
    EXPECT_EQ(KyozaiDownload(server(), u"kq12AB78", workFolder),
              KyozaiDownloadResult::ExecHtmlFailed); // a number of letters and digits is asked for
    KyozaiServer wrong = server();
    wrong.password = "wrong";
    EXPECT_EQ(KyozaiDownload(wrong, u"12345678", workFolder), KyozaiDownloadResult::ExecHtmlFailed);
    EXPECT_FALSE(fs::exists(workFolder + "12345678/exec.html"));
    EXPECT_EQ(KyozaiDownload(server(), u"12999999", workFolder),
              KyozaiDownloadResult::ExecHtmlFailed);
    wrong = server();
    wrong.address = *service::ServerAddress::Parse("ftp://127.0.0.1");
    EXPECT_EQ(KyozaiDownload(wrong, u"12345678", workFolder), KyozaiDownloadResult::BadServer);
    wrong.address = service::ServerAddress();
    EXPECT_EQ(KyozaiDownload(wrong, u"12345678", workFolder), KyozaiDownloadResult::BadServer);
}

// A picture trickled at one byte every 5 s used to keep the download (and
// the binder) after 250 s: the whole material has one deadline.
TEST(KyozaiDownloadDeadlineTest, ATrickledMaterialEndsAtItsDeadline) {
    using platform::test_support::FakeHttpPeer;
    using platform::test_support::httpResponse;
    using platform::test_support::PeerScript;
    const std::string html = "<HTML>\nQImg[0]=\"a.png\";\nHImg[0]=\"b.png\";\n";
    FakeHttpPeer peer(PeerScript::trickle(std::string(50, 'p'), std::chrono::milliseconds(200),
                                          "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n"));
    peer.then(PeerScript::reply(httpResponse(200, html)));
    platform::test_support::TempDir work("fvdeadline");
    KyozaiServer server{*service::ServerAddress::Parse("http://" + peer.hostPort()), "pupil",
                        "secret"};
    server.allowance = std::chrono::milliseconds(1500);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(KyozaiDownload(server, u"12345678", work.path() + "/"),
              KyozaiDownloadResult::SomeFilesFailed);
    const auto took = std::chrono::steady_clock::now() - start;
    // Ended by the deadline, well before the trickle's 10 s would have ended.
    EXPECT_GT(took, std::chrono::milliseconds(1400));
    EXPECT_LT(took, std::chrono::seconds(8));
    EXPECT_TRUE(fs::exists(work.path() + "/12345678/exec.html"));
    EXPECT_FALSE(fs::exists(work.path() + "/12345678/a.png")); // no part of a file
    // The first picture took the material's time: the second was not asked for.
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_FALSE(fs::exists(work.path() + "/12345678/b.png"));
}

} // namespace
} // namespace folvane
