// The utility's class as a page reaches it: registered by the module,
// created by ProgID in the page host, and called by name, with the boxes
// and dialogs of a scripted run.

#include "support/utility/file_utility_interface.h"

#include "outside/page-host/testing/page_host.h"
#include "platform/com/activation.h"
#include "platform/com/dispatch.h"
#include "platform/com/registration.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "service/install/installation_values.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program. Handing environ to posix_spawn lets the
// registration program see the VALTO_REGISTRY_DIR set by the test.
extern char** environ;

namespace support::utility {
namespace {

using namespace platform::com;
using outside::test_support::CallThroughPageHost;
using platform::test_support::readFile;
using platform::test_support::ScopedEnv;
using platform::test_support::TempDir;

// The registration program's exit code, -1 when it could not be run.
int RunRegsvr(std::vector<std::string> args) {
    // The program's own path goes first, as argv[0] by convention; args is a copy, so the caller's
    // list stays as it was.
    args.insert(args.begin(), VALTO_REGSVR);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        // These pointers lead into the strings of args, so args must not grow or change between
        // here and the spawn.
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    int status = 0;
    // The order of the three conditions matters: waitpid needs the pid of a successful spawn, and
    // WIFEXITED needs the status that waitpid filled in. A program ended by a signal also counts
    // as -1.
    if (::posix_spawn(&pid, VALTO_REGSVR, nullptr, nullptr, argv.data(), environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// As deployed: both modules registered by the registration program into a
// registry of their own, then created by the page; once unregistered, the
// page finds no class.
TEST(DeployedModules, RegisteredByTheRegistrationProgramThenCreatedByThePage) {
    const TempDir dir;
    const ScopedEnv registry("VALTO_REGISTRY_DIR", dir.file("registry"));
    const struct {
        const char* module;
        const char* progId;
        const char* method;
        std::vector<std::string> arguments;
        std::string output;
    } cases[] = {
        {VALTO_UTILITY_MODULE, "ValtoUtility.FileUtility", "ReadTextFile", {}, ""},
        // No server is set up in this registry: the init is never reached.
        {PELLION_MODULE,
         "Pellion.DavTest",
         "Pellion",
         {"", "", ""},
         "初期化スクリプトへのアクセスに失敗しました。\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progId);
        // Failing before the registration shows that the registry of this test starts without the
        // class, so the success below is owed to RunRegsvr alone.
        EXPECT_EQ(CallThroughPageHost("", c.progId, c.method, c.arguments).exitCode, 1);
        // An assertion and not an expectation, as the calls that follow say nothing about the
        // module when its registration failed.
        ASSERT_EQ(RunRegsvr({c.module}), 0);
        const auto call = CallThroughPageHost("", c.progId, c.method, c.arguments);
        EXPECT_EQ(call.exitCode, 0);
        EXPECT_EQ(call.output, c.output);
        ASSERT_EQ(RunRegsvr({"-u", c.module}), 0);
        EXPECT_EQ(CallThroughPageHost("", c.progId, c.method, c.arguments).exitCode, 1);
    }
}

// Registers the module anew before each test and does not unregister it afterwards. What is
// removed is the uninstall key, since an install location left behind by one test would change the
// versions another one reads.
class UtilityModule : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(succeeded(registerModule(VALTO_UTILITY_MODULE))); }
    void TearDown() override {
        platform::RegistryKey::deleteTree(platform::Hive::LocalMachine,
                                          service::install::UninstallKeyPath());
    }
    TempDir dir;
};

// The ProgID with a version number and the one without must both lead to the same class. The
// object is then created inside the test process, without the page host, and asked for its own
// interface besides IDispatch.
TEST_F(UtilityModule, RegisteredAndCreatedByItsProgIds) {
    EXPECT_EQ(clsidFromProgId("ValtoUtility.FileUtility"), kFileUtilityClsid);
    EXPECT_EQ(clsidFromProgId("ValtoUtility.FileUtility.1"), kFileUtilityClsid);
    ComPtr<IDispatch> object;
    ASSERT_TRUE(succeeded(createInstance(kFileUtilityClsid, object)));
    ComPtr<IFileUtility> utility;
    EXPECT_TRUE(succeeded(object.as(utility)));
    std::u16string text;
    EXPECT_EQ(utility->ReadTextFile(&text), S_OK);
    EXPECT_EQ(text, u"");
}

// The scripted answer "no" comes back as 7, the value of IDNO. The second argument is empty, yet
// the log must hold a text the call never passed, which the object fills in by itself.
TEST_F(UtilityModule, AMessageBoxOfAScriptedRun) {
    const ScopedEnv log("VALTO_MSGBOX_LOG", dir.file("boxes.jsonl"));
    const ScopedEnv answers("VALTO_MSGBOX_ANSWERS", "no");
    const auto call = CallThroughPageHost("", "ValtoUtility.FileUtility", "ShowMsgBox",
                                          {"続けますか？", "", "MB_YESNO|MB_ICONQUESTION"});
    EXPECT_EQ(call.exitCode, 0);
    EXPECT_EQ(call.output, "7\n");
    const std::string boxes = readFile(dir.file("boxes.jsonl"));
    EXPECT_NE(boxes.find("続けますか？"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("ヴァルト カルミナ ソレイユ"), std::string::npos) << boxes;
    // In Japanese, though the page's host never asked for it.
    EXPECT_NE(boxes.find("\"buttonTexts\":[\"はい(&Y)\",\"いいえ(&N)\"]"), std::string::npos)
        << boxes;
}

// One scripted answer serves both dialogs, so the read opens the very file the save has just
// written. Saving prints only the 0; reading prints the 0 directly followed by the text, in which
// the comma of "a,b" has become a tab.
TEST_F(UtilityModule, FilesThroughScriptedDialogs) {
    const std::string csv = dir.file("list.csv");
    const ScopedEnv answers("VALTO_FILEDIALOG_ANSWERS", csv);
    auto call =
        CallThroughPageHost("", "ValtoUtility.FileUtility", "SaveCSVFile", {"list.csv", "a,b\r\n"});
    EXPECT_EQ(call.output, "0\n");
    EXPECT_EQ(readFile(csv), "a,b\r\n");
    call = CallThroughPageHost("", "ValtoUtility.FileUtility", "ReadCSVFile", {});
    EXPECT_EQ(call.output, "0a\tb\r\n");
}

TEST_F(UtilityModule, ModuleVersionsOfTheInstallation) {
    // Only the utility's own module is put into the install folder. Its entry alone therefore
    // carries a version, while the other five keep their name and colon with nothing behind them.
    std::filesystem::create_directories(dir.file("valto_Utility"));
    std::filesystem::copy_file(VALTO_UTILITY_MODULE, dir.file("valto_Utility/libValtoUtility.so"));
    platform::RegistryKey::create(platform::Hive::LocalMachine,
                                  service::install::UninstallKeyPath())
        ->writeText(service::install::kInstallLocation, dir.path());
    const auto call = CallThroughPageHost("", "ValtoUtility.FileUtility", "GetModuleVersion", {});
    EXPECT_EQ(call.output, "ValtoCrypt:\nDokubox:\nFolvane:\nFolvaneViewer:\n"
                           "ValtoUtility:1.0.0.4\nPellion:");
    // The method takes no argument, and a surplus one must make the call fail instead of being
    // ignored.
    const auto wrong =
        CallThroughPageHost("", "ValtoUtility.FileUtility", "GetModuleVersion", {"x"});
    EXPECT_EQ(wrong.exitCode, 1);
}

} // namespace
} // namespace support::utility
