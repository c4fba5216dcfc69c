// The question server link: the number dialog and its download, and the
// teacher page in the binder's browser window on a virtual screen, against
// the test school server's teacher and question pages.

#include "folvane/app/question/question_browser.h"
#include "folvane/app/question/select_mondai_dialog.h"
#include "folvane/app/start/start_data.h"
#include "folvane/document/testing/document_fixture.h"
#include "outside/school-server/school_server.h"
#include "platform/message_box.h"
#include "platform/testing/sanitizers.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/x_input.h"
#include "platform/testing/xvfb_server.h"
#include "platform/text.h"
#include "platform/window_directory/window_directory.h"
#include "platform/window_directory/window_messages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

namespace folvane {
namespace {

namespace fs = std::filesystem;
using outside::SchoolServer;
using platform::sjis;
using platform::test_support::XInput;

TEST(QuestionNumberTitles, OnlyEightByteTitlesOfNoServicePageNameANumber) {
    struct Case {
        const char* title;
        const char* number; // nullptr: none
    };
    const Case cases[] = {
        {"kq654321", "kq654321"},
        {"12345678", "12345678"},
        {"ab 12345", "ab"},       // its first blank-separated part
        {"漢字ab12", "漢字ab12"}, // 8 bytes in code page 932
        {"ヴァルト", nullptr},    // 8 bytes, one of the service's own pages
        {"kq65432", nullptr},
        {"kq6543210", nullptr},
        {"", nullptr},
        {"問題を選んでください", nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> number =
            QuestionNumberFromTitle(QString::fromUtf8(c.title));
        if (c.number) {
            EXPECT_EQ(number, sjis(c.number)) << c.title;
        } else {
            EXPECT_FALSE(number) << c.title;
        }
    }
}

const char kExecHtml[] = R"(<HTML>
<script language=JavaScript>
ansStyle=1; aCNT=1; scrHeight=300; aSEC[0]=2; aCorrect[0]="1";
aSTYLE[0]=1; aLEFT[0]=10; aTOP[0]=10; aWIDTH[0]=40; aHEIGHT[0]=40; aCHOICE[0]="c1.png";
a_QILeft[0]=0; a_QITop[0]=100; a_QIWidth[0]=10; a_QIHeight[0]=10; a_QImg[0]="img/q1.png";
InitHead();
</script>
</HTML>
)";

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class QuestionLinkDialog : public outside::SharedSchoolServerTest {
protected:
    void SetUp() override {
        SharedSchoolServerTest::SetUp();
        for (const char* number : {"kq123456", "kq654321"}) {
            const std::string folder = std::string("kq/") + number + "/";
            Server().PutKyozaiFile(folder + "exec.html", kExecHtml);
            Server().PutKyozaiFile(folder + "img/q1.png", "picture of " + std::string(number));
            Server().PutKyozaiFile(folder + "c1.png", "choice");
        }
    }

    // The dialog as a teacher's binder opens it.
    std::unique_ptr<CSelectMondaiDialog> Dialog(std::map<std::string, std::string> values = {}) {
        if (values.empty()) {
            values = {{"ServerURL", Server().ServerUrl()},
                      {"LoginID", SchoolServer::kTeacher},
                      {"LoginPass", SchoolServer::kTeacherPassword}};
        }
        QuestionLink link;
        link.teacherPage = TeacherPageAddress(*service::ServerAddress::Parse(Server().ServerUrl()));
        link.server = QuestionLink::ServerOf(values);
        link.workFolder = binder.document->workFolder();
        link.mainWindow = &main;
        auto dialog = std::make_unique<CSelectMondaiDialog>(std::move(link));
        dialog->UpdateData(false);
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    static void Click(CSelectMondaiDialog& dialog, const char* button) {
        QPushButton* push = dialog.findChild<QPushButton*>(button);
        ASSERT_TRUE(push);
        QTest::mouseClick(push, Qt::LeftButton);
    }

    // Types the number and picks OK, as a teacher does; the dialog's result.
    int TypeAndConfirm(const char* typed, std::map<std::string, std::string> values = {}) {
        const std::unique_ptr<CSelectMondaiDialog> dialog = Dialog(std::move(values));
        dialog->NumberEdit()->setFocus();
        QTest::keyClicks(dialog->NumberEdit(), QString::fromUtf8(typed));
        Click(*dialog, "button1");
        return dialog->result();
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const platform::MessageBoxRequest& box : boxes) {
            out.push_back(platform::cp932ToUtf8(box.text));
        }
        return out;
    }

    // The open binder: its work folder holds the material folders.
    DocumentFixture binder;
    const std::string work = binder.document->workFolder();
    QMainWindow main;
    std::vector<platform::MessageBoxRequest> boxes;
    platform::ScopedMessageBoxHandler handler{[this](const platform::MessageBoxRequest& box) {
        boxes.push_back(box);
        return platform::defaultResult(box);
    }};
};

TEST_F(QuestionLinkDialog, OkFetchesTheMaterialIntoItsFolder) {
    // Typed in capitals: the edit keeps the number in lower case.
    EXPECT_EQ(TypeAndConfirm("KQ123456"), QDialog::Accepted);
    const std::string folder = work + "kq123456";
    EXPECT_EQ(readAll(folder + "/exec.html"), kExecHtml);
    // "img/q1.png" is asked for below the material's address and kept by its
    // file name in the material's folder.
    EXPECT_EQ(readAll(folder + "/q1.png"), "picture of kq123456");
    bool sawExec = false;
    for (const std::string& line : Server().AccessLog()) {
        sawExec = sawExec || line.find("GET /sw/kyozai/kq/kq123456/exec.html HTTP/1.1\" 200") !=
                                 std::string::npos;
        EXPECT_EQ(line.find(SchoolServer::kTeacherPassword), std::string::npos) << line;
    }
    EXPECT_TRUE(sawExec);
    EXPECT_TRUE(boxes.empty());
    // The question page inserted next shows the material.
    CPageDocument& doc = *binder.document;
    ASSERT_EQ(doc.store().InsertQuestionPage(u"kq123456", 1), 0);
    binder.host.ShowPage(1);
    EXPECT_EQ(doc.page().kyozai.Id(), u"kq123456");
    EXPECT_EQ(doc.page().kyozai.downloadState, 1);
    EXPECT_EQ(doc.page().kyozai.loadState, 1);
    EXPECT_EQ(doc.judging().answer(1, 0).kind, 1);
}

TEST_F(QuestionLinkDialog, NumbersThatAreNoMaterialCancel) {
    for (const char* typed : {"kq12345", "kq1234567", "../../ab", "..\\..\\ab", "kq12 456"}) {
        EXPECT_EQ(TypeAndConfirm(typed), QDialog::Rejected) << typed;
    }
    for (const char* made : {"kq12345", "kq1234567", "../../ab", "kq12 456"}) {
        EXPECT_FALSE(fs::exists(work + made)) << made;
    }
    EXPECT_TRUE(Server().AccessLog().empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(QuestionLinkDialog, FailedDownloadsTellAndStillEndWithOk) {
    // No material of that number on the server.
    EXPECT_EQ(TypeAndConfirm("kq999999"), QDialog::Accepted);
    EXPECT_EQ(Texts(), std::vector<std::string>{"ダウンロードに失敗しました"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Warning);
    boxes.clear();
    // Without the login the dialog ends with OK and fetches nothing.
    EXPECT_EQ(TypeAndConfirm("kq123456", {{"ServerURL", Server().ServerUrl()}}), QDialog::Accepted);
    EXPECT_FALSE(fs::exists(work + "kq123456"));
    EXPECT_TRUE(boxes.empty());
    // A server address that cannot be read keeps the dialog open.
    const std::unique_ptr<CSelectMondaiDialog> dialog =
        Dialog({{"ServerURL", "ftp://127.0.0.1"}, {"LoginID", "a"}, {"LoginPass", "b"}});
    QTest::keyClicks(dialog->NumberEdit(), "kq123456");
    Click(*dialog, "button1");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 0);
}

// The browser window's fresh process: the browser engine's own code (not
// built with the sanitizer) frees with a mismatched size and leaves its
// caches at exit, which no check of this code concerns.
platform::test_support::Environment BrowserEnvironment() {
    platform::test_support::Environment environment{{"QTWEBENGINE_DISABLE_SANDBOX", "1"}};
    if (platform::test_support::kAddressSanitizer) {
        environment.emplace_back("ASAN_OPTIONS", platform::test_support::sanitizerOptionsWith(
                                                     "new_delete_type_mismatch=0:detect_leaks=0"));
    }
    return environment;
}

// The browser program's window, once its entry in the window directory is
// titled title: its process and its place on the screen.
struct BrowserWindow {
    platform::WindowInfo entry;
    QRect place;
};
std::optional<BrowserWindow> BrowserShowing(const XInput& input, const char* title) {
    for (const platform::WindowInfo& window : platform::listWindows()) {
        if (window.pid == ::getpid() || window.title != sjis(title)) {
            continue;
        }
        if (const std::optional<QRect> place = input.windowOf(window.pid, title)) {
            return BrowserWindow{window, *place};
        }
    }
    return std::nullopt;
}

// Runs step once the browser program shows the page titled title, while the
// dialog waits for the browse to end.
void WhenBrowserShows(const XInput& input, const char* title,
                      std::function<void(const BrowserWindow&)> step) {
    auto* poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, [poll, &input, title, step] {
        if (const std::optional<BrowserWindow> window = BrowserShowing(input, title)) {
            poll->stop();
            poll->deleteLater();
            step(*window);
        }
    });
    poll->start();
}

// The binder's browser window in this process, once it shows a page titled
// title.
QWebEngineView* ViewShowing(const QString& title) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* view = qobject_cast<QWebEngineView*>(window);
        if (view && view->isVisible() && view->title() == title) {
            return view;
        }
    }
    return nullptr;
}

// Ends a browse that a lost step would leave open, so that the test fails
// instead of waiting for ever: the browser program's windows and this
// process's browser windows are closed. The browser's start under the
// sanitizers on a loaded machine takes half a minute.
class BrowseDeadline {
public:
    BrowseDeadline() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            for (const platform::WindowInfo& window : platform::listWindows()) {
                if (window.pid != ::getpid()) {
                    ADD_FAILURE() << "the browse still shows "
                                  << platform::cp932ToUtf8(window.title);
                    platform::WindowMessage close;
                    close.message = platform::kWmClose;
                    platform::postWindowMessage(window.handle, close);
                }
            }
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* view = qobject_cast<QWebEngineView*>(window); view && view->isVisible()) {
                    ADD_FAILURE() << "the browse still shows " << view->title().toStdString();
                    view->close();
                }
            }
        });
        timer_.start(120000);
    }

private:
    QTimer timer_;
};

// A click on the page, which its link covers whole; again while the page
// still shows, as a user clicks again on a page that was not laid out yet to
// take the click.
void ClickUntilItLeaves(XInput& input, const BrowserWindow& window, QObject* context) {
    input.click(window.place.center());
    QTimer::singleShot(1000, context, [&input, context] {
        if (const std::optional<BrowserWindow> still = BrowserShowing(input, "ヴァルト")) {
            ClickUntilItLeaves(input, *still, context);
        }
    });
}

const char kTeacherPage[] = R"(<html><head><meta charset="utf-8"><title>ヴァルト</title></head>
<body><p>問題をえらんでください</p>
<a id="pick" href="kq654321.html"
   style="position:fixed;left:0;top:0;width:100%;height:100%">kq654321</a>
</body></html>
)";
const char kQuestionPage[] = R"(<html><head><meta charset="utf-8"><title>kq654321</title></head>
<body>かけ算の問題</body></html>
)";

// The browser tests: on a virtual screen, with windows of their own.
class QuestionBrowserTest : public QuestionLinkDialog {
protected:
    bool OnScreen() {
        if (!platform::test_support::onVirtualScreen(1280, 1024, BrowserEnvironment())) {
            return false; // the copy on the screen ran the body
        }
        input.emplace();
        EXPECT_TRUE(input->ok());
        input->setSettle(0); // the browser is another process
        return input->ok();
    }

    platform::test_support::TempDir windows{"question-windows"};
    platform::test_support::ScopedEnv ownWindows{"VALTO_WINDOW_DIR", windows.path() + "/w"};
    std::optional<XInput> input;
};

TEST_F(QuestionBrowserTest, TeacherPicksOnTheTeacherPage) {
    if (!OnScreen())
        return;
    Server().PutPubFile("teiji/index.html", kTeacherPage);
    Server().PutPubFile("teiji/kq654321.html", kQuestionPage);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const std::unique_ptr<CSelectMondaiDialog> dialog = Dialog();
    bool mainMinimisedMeanwhile = false;
    // The teacher page is one of the service's own: its 8-byte title is no
    // number, and the teacher clicks the question page's link.
    WhenBrowserShows(*input, "ヴァルト", [&](const BrowserWindow& window) {
        mainMinimisedMeanwhile = main.isMinimized();
        EXPECT_EQ(window.place, QRect(0, 0, 1024, 670));
        ClickUntilItLeaves(*input, window, dialog.get());
    });
    const BrowseDeadline deadline;
    Click(*dialog, "button1051");
    EXPECT_TRUE(mainMinimisedMeanwhile);
    EXPECT_EQ(dialog->NumberEdit()->text(), "kq654321");
    // The window ended with the pick; the binder is back as it was.
    EXPECT_FALSE(BrowserShowing(*input, "kq654321"));
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(dialog->findChild<QPushButton*>("button1")->isEnabled());
    EXPECT_TRUE(boxes.empty());
    // The login went with the requests, never in an address.
    std::vector<std::string> pages;
    for (const std::string& line : Server().AccessLog()) {
        if (line.find("/sw/folvane_teiji/") != std::string::npos &&
            line.find("\" 200") != std::string::npos) {
            pages.push_back(line.substr(line.find("GET ")));
        }
        EXPECT_EQ(line.find(SchoolServer::kTeacherPassword), std::string::npos) << line;
    }
    EXPECT_EQ(pages.size(), 2u) << ::testing::PrintToString(Server().AccessLog());
    // Only the first request meets the server's challenge; the window asks
    // for nothing that goes without the login (a page icon).
    int refused = 0;
    for (const std::string& line : Server().AccessLog()) {
        refused += line.find("\" 401") != std::string::npos ? 1 : 0;
        EXPECT_EQ(line.find("favicon"), std::string::npos) << line;
    }
    EXPECT_EQ(refused, 1) << ::testing::PrintToString(Server().AccessLog());

    Click(*dialog, "button1");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(readAll(work + "kq654321/q1.png"), "picture of kq654321");
}

TEST_F(QuestionBrowserTest, ClosingTheBrowserKeepsTheNumberItHad) {
    if (!OnScreen())
        return;
    Server().PutPubFile("teiji/index.html", kTeacherPage);
    const std::unique_ptr<CSelectMondaiDialog> dialog = Dialog();
    dialog->m_number = "ab123456";
    dialog->UpdateData(false);
    // Closed as its close box closes it.
    WhenBrowserShows(*input, "ヴァルト", [](const BrowserWindow& window) {
        platform::WindowMessage close;
        close.message = platform::kWmClose;
        platform::postWindowMessage(window.entry.handle, close);
    });
    const BrowseDeadline deadline;
    Click(*dialog, "button1051");
    EXPECT_EQ(dialog->NumberEdit()->text(), "ab123456");
    EXPECT_FALSE(BrowserShowing(*input, "ヴァルト"));
    EXPECT_TRUE(boxes.empty());
    // A wrong login is not given again and again: the server's refusal
    // shows, and the teacher closes it.
    Server().PutPubFile("teiji/kq654321.html", kQuestionPage);
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll] {
        if (QWebEngineView* view = ViewShowing(QStringLiteral("401 Unauthorized"))) {
            poll->stop();
            poll->deleteLater();
            view->close();
        }
    });
    poll->start(50);
    const QuestionBrowse refused = RunQuestionBrowserWindow(
        QUrl(QString::fromStdString(Server().ServerUrl() + "/sw/folvane_teiji/kq654321.html")),
        {SchoolServer::kTeacher, "wrong"});
    EXPECT_FALSE(refused.number);
    EXPECT_FALSE(refused.failed);
}

// A browser that cannot show the teacher page, as root without the browser
// engine's sandbox switch or killed while it shows the page: the teacher is
// told, the dialog keeps its number and the binder is back as it was.
TEST_F(QuestionBrowserTest, ABrowserThatFailsIsToldAndTheBinderStays) {
    if (!OnScreen())
        return;
    Server().PutPubFile("teiji/index.html", kTeacherPage);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    struct Case {
        const char* name;
        bool sandbox; // the engine's sandbox left on
    };
    std::vector<Case> cases = {{"killed while it shows the page", false}};
    if (::geteuid() == 0) {
        cases.insert(cases.begin(), {"as root with the sandbox on", true});
    }
    for (const Case& c : cases) {
        boxes.clear();
        const platform::test_support::ScopedEnv sandbox(
            "QTWEBENGINE_DISABLE_SANDBOX",
            c.sandbox ? std::nullopt : std::optional<std::string>("1"));
        const platform::test_support::ScopedEnv flags("QTWEBENGINE_CHROMIUM_FLAGS", std::nullopt);
        const std::unique_ptr<CSelectMondaiDialog> dialog = Dialog();
        dialog->m_number = "ab123456";
        dialog->UpdateData(false);
        if (!c.sandbox) {
            WhenBrowserShows(*input, "ヴァルト", [](const BrowserWindow& window) {
                ::kill(window.entry.pid, SIGKILL);
            });
        }
        const BrowseDeadline deadline;
        Click(*dialog, "button1051");
        EXPECT_EQ(
            Texts(),
            std::vector<std::string>{"問題の参照ができませんでした。問題IDを入力してください。"})
            << c.name;
        EXPECT_TRUE(dialog->isVisible()) << c.name;
        EXPECT_EQ(dialog->NumberEdit()->text(), "ab123456") << c.name;
        EXPECT_TRUE(dialog->findChild<QPushButton*>("button1051")->isEnabled()) << c.name;
        EXPECT_TRUE(main.isVisible() && !main.isMinimized()) << c.name;
    }
}

} // namespace
} // namespace folvane
