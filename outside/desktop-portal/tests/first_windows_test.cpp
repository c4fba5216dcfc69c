// Every program with a window, started as a user starts it on a Wayland
// desktop (weston's headless back end): its first window opens on Qt's
// Wayland platform and the compositor shows it. The programs run as they
// are; a Qt plugin of the tests notes the windows they show
// (platform/testing/window_report.h).

#include "outside/cipher/testing/cipher_registration.h"
#include "outside/school-scripts/demo_school.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "platform/paths.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/wayland_session.h"
#include "platform/testing/window_report.h"
#include "service/cipher/enciphered_parameter_file.h"

#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace outside {
namespace {

struct Program {
    const char* executable; // in the program folder
    const char* title;      // of its first window, UTF-8; empty: any
};

// The first window of each: the binder's start box, the desk tool's place
// while idle (a Wayland desktop has no tray of its kind), each simulation's
// main window, and whatever the folder client shows first on a teacher's
// start file.
constexpr Program kPrograms[] = {
    {"folvane", "フォルヴァンを起動しています…"},
    {"dokubox", ""},
    {"Plandra", "ｳﾞｧﾙﾄ教材提示ﾂｰﾙ"},
    {"solvend", "電気回路ｼﾐｭﾚｰｼｮﾝ"},
    {"Brevik", "食物連鎖シミュレーション"},
    {"rotvak", "回転体ｼﾐｭﾚｰｼｮﾝ"},
    {"tangram", "タングラム"},
    {"merovan", "立方体切断ｼﾐｭﾚｰｼｮﾝ"},
    {"tarnis1", "１次方程式解法ｼﾐｭﾚｰｼｮﾝ"},
    {"tarnis2", "１次方程式応用解法ｼﾐｭﾚｰｼｮﾝ"},
    {"quenby", "２次関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"},
    {"zorlan", "中学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"},
    {"tavrel", "三角関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"},
    {"pimbit", "小学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ"},
};

TEST(ProgramsOnWayland, EachOpensItsFirstWindowThere) {
    if (!platform::test_support::onWaylandDesktop(1280, 1024))
        return;
    ASSERT_TRUE(test_support::registerCipherComponentForTests());
    SchoolServer school(WithSchoolScripts());
    PutDemoSchool(school);
    const platform::test_support::TempDir folder;
    const std::string startFile = folder.file("start.kSR3kdb");
    service::EncipheredParameterFile start("kSR3kdb");
    start.values = DemoStartValues(school, false);
    ASSERT_TRUE(start.Write(startFile));
    const std::string notes = folder.file("shown-windows.txt");

    // Each in a runtime folder and a current folder of its own, so that the
    // simulations' one-at-a-time rule lets all of them run together (the
    // desktop names the compositor's socket by its whole path).
    std::vector<std::unique_ptr<platform::test_support::TempDir>> places;
    std::vector<std::unique_ptr<QProcess>> running;
    for (const Program& program : kPrograms) {
        places.push_back(std::make_unique<platform::test_support::TempDir>(program.executable));
        const std::string place = places.back()->path();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : platform::test_support::windowReportEnvironment(notes))
            environment.insert(QString::fromStdString(name), QString::fromStdString(value));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(place));
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QString::fromStdString(place));
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        QStringList arguments;
        if (std::string_view(program.executable) == "dokubox")
            arguments << QString::fromStdString(startFile);
        process->start(QString::fromStdString(platform::programDir() + "/" + program.executable),
                       arguments);
        ASSERT_TRUE(process->waitForStarted(30000)) << program.executable;
        running.push_back(std::move(process));
    }

    // The first window each process shows.
    const auto firstWindow = [&notes](const QProcess& process) {
        for (const auto& window : platform::test_support::reportedWindows(notes))
            if (window.pid == process.processId())
                return std::optional(window);
        return std::optional<platform::test_support::ReportedWindow>();
    };
    const bool allShown = QTest::qWaitFor(
        [&] {
            return std::all_of(running.begin(), running.end(),
                               [&](const auto& p) { return firstWindow(*p).has_value(); });
        },
        120000);
    EXPECT_TRUE(allShown);
    for (std::size_t i = 0; i < running.size(); ++i) {
        const auto window = firstWindow(*running[i]);
        ASSERT_TRUE(window.has_value()) << kPrograms[i].executable << " showed no window";
        EXPECT_EQ(window->platform, "wayland") << kPrograms[i].executable;
        if (*kPrograms[i].title != '\0') {
            EXPECT_EQ(window->title, kPrograms[i].title) << kPrograms[i].executable;
        }
    }
    for (const auto& process : running) {
        process->terminate();
        if (!process->waitForFinished(30000))
            process->kill();
        process->waitForFinished(30000);
    }
}

} // namespace
} // namespace outside
