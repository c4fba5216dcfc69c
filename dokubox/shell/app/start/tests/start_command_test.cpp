// Reading and checking the start command, and the start it leads to before
// any window exists.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/shell/app/start/client_start.h"
#include "dokubox/shell/app/start/start_command.h"
#include "outside/cipher/testing/cipher_registration.h"
#include "platform/com/testing/scoped_registry.h"
#include "platform/registry.h"
#include "platform/testing/temp_dir.h"
#include "platform/testing/unprivileged.h"
#include "platform/text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dokubox {
namespace {

using Params = std::map<std::string, std::string>;

// A complete normal start: mode 0 with every key required there. Grade, ClassID, KadaiID,
// RequestID and SaveLoad are left out, so tests add them when they matter. "12x" and "x7" are
// chosen to show how numbers are read from mixed text.
Params FullParams() {
    return {
        {"ServerURL", "http://school.example"},
        {"CgiURL", "dr=D,user=U,retrv=R,study=S1,S2"},
        {"SchoolName", platform::sjis("みどり小学校")},
        {"UserType", "1"},
        {"UserName", platform::sjis("山田")},
        {"LoginID", "t1"},
        {"LoginPass", "pw"},
        {"AuthID", "dav-user"},
        {"AuthPass", "dav-pass"},
        {"SchoolID", "12x"},
        {"ServerType", "2"},
        {"GroupID", "x7"},
        {"Mode", "0"},
        {"UserID", "T0001"},
    };
}

// RequestID is not in the table because FullParams has mode 0, where it may be absent; it has a
// test of its own.
TEST(StartValuesTest, EachMissingRequiredKeyStopsWithItsNumber) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"ServerURL", 0},   {"CgiURL", 1},    {"SchoolName", 2}, {"UserType", 3},  {"UserName", 5},
        {"LoginID", 6},     {"LoginPass", 7}, {"AuthID", 10},    {"AuthPass", 11}, {"SchoolID", 12},
        {"ServerType", 13}, {"GroupID", 14},  {"Mode", 15},      {"UserID", 17},
    };
    for (const auto& [key, number] : cases) {
        // Each case starts from a full set again, so the number returned can come only from the
        // one key removed.
        Params params = FullParams();
        params.erase(key);
        StartValues values;
        StartProfileTexts profile;
        EXPECT_EQ(ReadStartValues(params, values, profile), number) << key;
    }
}

// CgiURL is the second key checked: the server before it is stored, and the school's name after it
// is not reached.
TEST(StartValuesTest, ValuesBeforeTheMissingKeyAreAlreadyStored) {
    Params params = FullParams();
    params.erase("CgiURL");
    StartValues values;
    StartProfileTexts profile;
    ASSERT_EQ(ReadStartValues(params, values, profile), 1);
    EXPECT_EQ(values.server.Text(), "http://school.example");
    EXPECT_TRUE(values.schoolName.empty());
}

// The full set has no RequestID, so changing the mode alone decides between 16 and -1.
TEST(StartValuesTest, RequestIdIsRequiredInModeOneOnly) {
    for (const auto& [mode, expected] :
         std::vector<std::pair<std::string, int>>{{"1", 16}, {"3", -1}, {"0", -1}, {"2", -1}}) {
        Params params = FullParams();
        params["Mode"] = mode;
        StartValues values;
        StartProfileTexts profile;
        EXPECT_EQ(ReadStartValues(params, values, profile), expected) << mode;
    }
    // The other half of the rule: with RequestID given, mode 1 passes and the value is stored.
    Params params = FullParams();
    params["Mode"] = "1";
    params["RequestID"] = "R9";
    StartValues values;
    StartProfileTexts profile;
    EXPECT_EQ(ReadStartValues(params, values, profile), -1);
    EXPECT_EQ(values.requestId, "R9");
}

// Adds the optional keys that end up in `values` or `profile`, so that a value stored in the wrong
// field shows up. The number fields are checked after their conversion, the profile's texts as
// they were read.
TEST(StartValuesTest, EveryValueReachesItsPlace) {
    Params params = FullParams();
    params["Grade"] = "4";
    params["ClassID"] = "3";
    params["SaveLoad"] = "Save";
    StartValues values;
    StartProfileTexts profile;
    ASSERT_EQ(ReadStartValues(params, values, profile), -1);
    EXPECT_EQ(values.scripts.resourceRoom, "D");
    EXPECT_EQ(values.scripts.userDirectory, "U");
    EXPECT_EQ(values.scripts.retrieve, "R");
    // The comma inside the last entry is kept: "study" takes "S1,S2" whole, although commas part
    // the entries before it.
    EXPECT_EQ(values.scripts.study, "S1,S2");
    EXPECT_EQ(values.schoolName, platform::sjis("みどり小学校"));
    EXPECT_EQ(values.schoolId, 12); // leading digits
    EXPECT_EQ(values.serverType, 2);
    EXPECT_EQ(values.groupId, 0); // no leading digit
    EXPECT_EQ(values.mode, 0);
    EXPECT_EQ(values.userId, "T0001");
    EXPECT_EQ(values.saveLoad, "Save");
    EXPECT_EQ(profile.userType, "1");
    EXPECT_EQ(profile.userName, platform::sjis("山田"));
    EXPECT_EQ(profile.loginId, "t1");
    EXPECT_EQ(profile.loginPass, "pw");
    EXPECT_EQ(profile.grade, "4");
    EXPECT_EQ(profile.classId, "3");
    EXPECT_EQ(profile.authId, "dav-user");
    EXPECT_EQ(profile.authPass, "dav-pass");
}

// The expected text is converted to code page 932 as well, since the message is compared byte by
// byte.
TEST(StartValuesTest, MessageCarriesTheNumber) {
    EXPECT_EQ(StartCommandMessage(16), platform::sjis("起動コマンドが不正です。(16)"));
}

// Gives each test a folder of its own with an empty program folder in it, and registers the cipher
// component that reading and writing start files depend on. Files in `root` play the start files a
// user names; files in `program` are those the kick file rule is about.
class StartFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(outside::test_support::registerCipherComponentForTests());
        std::filesystem::create_directories(program);
    }
    void WriteBytes(const std::string& path, const std::string& bytes) {
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // when the next line reads them.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // The number the checks stop with after reading `path`.
    int StopNumber(std::string path) {
        CValtoCrypt params(kStartFileMagic);
        // `path` is the function's own copy, because the call may change the text it is given.
        ReadStartCommandFile(params, path, program);
        StartValues values;
        StartProfileTexts profile;
        return ReadStartValues(params.values, values, profile);
    }
    // Removed with its read-only "locked.kSR3kdb" too.
    platform::test_support::TempDir dir{"dokubox-start-test"};
    // Members are initialised in the order they are declared: `root` needs `dir`, and `program`
    // needs `root`, so the three must keep this order.
    const std::string root = dir.path();
    const std::string program = root + "/program";
};

// Writes a full set, reads it back through a quoted command line and expects the same map, so no
// key is lost or altered on the way.
TEST_F(StartFileTest, AWrittenStartFileReadsWhole) {
    CValtoCrypt written(kStartFileMagic);
    written.values = FullParams();
    ASSERT_TRUE(written.Write(root + "/start.kSR3kdb"));
    struct stat info {};
    ASSERT_EQ(::stat((root + "/start.kSR3kdb").c_str(), &info), 0);
    // The start file holds login names and passwords, so it must be readable and writable by its
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    CValtoCrypt read(kStartFileMagic);
    // The quotation marks are part of the test: the file is found only if they are taken off
    // before it is opened.
    std::string line = "\"" + root + "/start.kSR3kdb\"";
    ReadStartCommandFile(read, line, program);
    EXPECT_EQ(read.values, FullParams());
}

// However the file is broken, the parameter map stays empty, so the check stops at the first key,
// ServerURL, with 0. The cause makes no difference to the number.
TEST_F(StartFileTest, BrokenStartFilesStopWithMessageZero) {
    // A well-formed file with full parameters but written under another magic, so that the magic
    // alone is the reason for refusing it.
    CValtoCrypt other("kSR3fvw");
    other.values = FullParams();
    ASSERT_TRUE(other.Write(root + "/other.kSR3kdb"));
    std::string noise;
    for (int i = 0; i < 4096; ++i) {
        // Gives the same bytes on every run: 13 for i = 0, then 7932 % 256 = 252 for i = 1. As
        // 7919 is odd, each stretch of 256 steps meets every byte value once, 16 times over in the
        // 4096 bytes.
        noise += static_cast<char>((i * 7919 + 13) % 256);
    }
    WriteBytes(root + "/noise.kSR3kdb", noise);
    // The next two files are short ones: the bare text "kSR3kdb" with nothing after it, and no
    // bytes at all.
    WriteBytes(root + "/magic-only.kSR3kdb", "kSR3kdb");
    WriteBytes(root + "/empty.kSR3kdb", "");
    for (const char* name : {"missing.kSR3kdb", "other.kSR3kdb", "noise.kSR3kdb",
                             "magic-only.kSR3kdb", "empty.kSR3kdb"}) {
        EXPECT_EQ(StopNumber(root + "/" + name), 0) << name;
    }
    // An empty command line names no file and ends in the same number.
    EXPECT_EQ(StopNumber(""), 0);
    EXPECT_EQ(StopNumber(root), 0); // a folder
    // Root may read a file whatever its permission bits say, so the locked file would be read
    // whole there and the case would fail.
    if (::geteuid() != 0) {
        CValtoCrypt locked(kStartFileMagic);
        locked.values = FullParams();
        ASSERT_TRUE(locked.Write(root + "/locked.kSR3kdb"));
        ::chmod((root + "/locked.kSR3kdb").c_str(), 0);
        EXPECT_EQ(StopNumber(root + "/locked.kSR3kdb"), 0);
    }
}

// Puts files of several names in the program folder and checks that only the exact kick name leads
// to a removal, and that the removal touches the program folder's file alone.
TEST_F(StartFileTest, OnlyTheKickFileIsRemovedFromTheProgramFolder) {
    // The lower-case name differs from the kick name in case only, which shows that the comparison
    // is exact.
    for (const char* name : {kKickFileName, "dokubox", "kick_ksr3kdb.ksrkdb", "start.kSR3kdb"}) {
        WriteBytes(program + "/" + name, "x");
    }
    // Files of the same names in the outer folder make the command lines below name real files
    // there, apart from those in the program folder.
    WriteBytes(root + "/dokubox", "x");
    WriteBytes(root + "/" + kKickFileName, "x");
    EXPECT_FALSE(RemoveKickFile(root + "/dokubox", program));
    EXPECT_FALSE(RemoveKickFile(root + "/kick_ksr3kdb.ksrkdb", program));
    EXPECT_FALSE(RemoveKickFile(root + "/start.kSR3kdb", program));
    // A path ending in a slash has an empty last element, which matches no kick name although the
    // folder holds one.
    EXPECT_FALSE(RemoveKickFile(root + "/../program/", program));
    // The refused calls must have left their namesakes in the program folder in place.
    EXPECT_TRUE(std::filesystem::exists(program + "/dokubox"));
    EXPECT_TRUE(std::filesystem::exists(program + "/kick_ksr3kdb.ksrkdb"));
    EXPECT_TRUE(std::filesystem::exists(program + "/start.kSR3kdb"));

    // Started on a kick file in another folder: that one stays.
    EXPECT_TRUE(RemoveKickFile(root + "/" + kKickFileName, program));
    EXPECT_FALSE(std::filesystem::exists(program + "/" + kKickFileName));
    EXPECT_TRUE(std::filesystem::exists(root + "/" + kKickFileName));
}

// The start of the run on a start file written for it: a controller of its
// own each time, as the frame has.
class ClientStartTest : public StartFileTest {
protected:
    // Writes `params` as a start file and runs the whole start on it, with the path in quotation
    // marks. Each call replaces the controller, so a reference obtained from the former one must
    // not be used afterwards.
    ClientStart Start(const Params& params, const std::string& name = "start.kSR3kdb") {
        CValtoCrypt written(kStartFileMagic);
        written.values = params;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this
        // function has one to return.
        EXPECT_TRUE(written.Write(root + "/" + name));
        controller = std::make_unique<CFolderController>();
        return StartFolderClient(*controller, "\"" + root + "/" + name + "\"",
                                 ProgramFolders{program, program});
    }
    // Works on its own copy of the map, so the set passed in stays as it was. Changes come first
    // and the removal last: a key that is both changed and removed ends up absent.
    static Params With(Params params, const Params& changes, const char* removed = nullptr) {
        for (const auto& [key, value] : changes) {
            params[key] = value;
        }
        if (removed != nullptr) {
            params.erase(removed);
        }
        return params;
    }
    // Kept in the fixture so that a test can look at the stored values and the profile after Start
    // has returned.
    std::unique_ptr<CFolderController> controller;
};

// Every row changes the full set and gives the title, the drops and the binder window that must
// follow. Rows without SaveLoad expect the title for opening, and the row in mode 1 shows that
// HWND is ignored outside mode 3.
TEST_F(ClientStartTest, TheModeDecidesTitleDropsAndTheBinderAnswer) {
    using platform::sjis;
    const struct {
        const char* name;
        Params changes;
        std::string title;
        bool drops;
        platform::WindowHandle binder;
    } cases[] = {
        {"a normal start", {}, MainTitleText(), true, 0},
        {"the binder saves",
         {{"Mode", "3"}, {"SaveLoad", "Save"}, {"HWND", "4242"}},
         sjis("サーバーへほぞん"),
         false,
         4242},
        {"the binder opens, without its window",
         {{"Mode", "3"}, {"SaveLoad", "Load"}},
         sjis("サーバーからひらく"),
         false,
         0},
        {"a window that is no number",
         {{"Mode", "3"}, {"HWND", "abc"}},
         sjis("サーバーからひらく"),
         false,
         0},
        {"an exercise answers the server, not a window",
         {{"Mode", "1"}, {"RequestID", "77"}, {"HWND", "4242"}},
         sjis("サーバーからひらく"),
         false,
         0},
    };
    for (const auto& c : cases) {
        // Adds the row's name to each failure message, since all rows share the checks below.
        SCOPED_TRACE(c.name);
        const ClientStart start = Start(With(FullParams(), c.changes));
        EXPECT_FALSE(start.Stopped());
        EXPECT_EQ(start.title, c.title);
        EXPECT_EQ(start.acceptsDrops, c.drops);
        EXPECT_EQ(start.binderWindow, c.binder);
        // With returns a temporary map that is not const, so its value can be fetched by index
        // here; a row without a Mode of its own falls back to the "0" of the full set.
        EXPECT_EQ(controller->GetMode(), LeadingDecimal(With(FullParams(), c.changes)["Mode"]));
    }
}

// Three starts, each with its own controller: a pupil without an assignment number, a teacher with
// one, and a user type that is not known.
TEST_F(ClientStartTest, TheProfileGetsTheLoginsAndTheAssignmentNumber) {
    ClientStart start = Start(With(FullParams(), {{"UserType", "2"}, {"ClassID", "5"}}));
    // Refers into the current controller and is valid only until the next Start, which is why the
    // later checks fetch the profile again.
    const CUserProfile& pupil = controller->GetProfile();
    EXPECT_EQ(pupil.GetUserType(), 2);
    EXPECT_EQ(pupil.GetClassId(), 5);
    // The login and the WebDAV login are separate pairs; checking both names shows that they were
    // not swapped.
    EXPECT_EQ(pupil.GetLoginCredentials().userName, "t1");
    EXPECT_EQ(pupil.GetAuthCredentials().userName, "dav-user");
    EXPECT_EQ(pupil.GetAuthCredentials().password, "dav-pass");
    EXPECT_EQ(controller->GetStartValues().schoolId, 12);
    EXPECT_EQ(controller->GetStartValues().scripts.resourceRoom, "D");
    EXPECT_FALSE(start.showHomeButton) << "no assignment number, no home";

    start = Start(With(FullParams(), {{"KadaiID", "7"}}));
    EXPECT_EQ(controller->GetProfile().GetKadaiId(), 7);
    // The full set has user type "1", which the profile takes as a teacher.
    EXPECT_TRUE(controller->GetProfile().IsTeacher());
    EXPECT_TRUE(start.showHomeButton);

    // A user type the rules do not know leaves the profile without rights.
    Start(With(FullParams(), {{"UserType", "3"}}));
    // The start itself is not refused: UserType "3" is present, so the key check passes, and it is
    // the profile that falls back to 0.
    EXPECT_EQ(controller->GetProfile().GetUserType(), 0);
}

TEST_F(ClientStartTest, TheControllerKeepsEveryParameterAsRead) {
    // A key the start does not read itself goes along all the same: the
    // hand-off to the viewer and the kick file carry every one.
    const Params written = With(FullParams(), {{"HWND", "77"}, {"Extra", "x y"}});
    Start(written);
    // Compares the whole map, so a key dropped, added or altered on the way from file to
    // controller would show.
    EXPECT_EQ(controller->GetStartValues().parameters, written);
    // A second run's controller sees only its own file.
    Start(FullParams());
    EXPECT_EQ(controller->GetStartValues().parameters, FullParams());
}

// Mode is the key numbered 15, late in the order, so the server and the school number are already
// stored while no step after the check has run.
TEST_F(ClientStartTest, AMissingKeyStopsWithItsNumberAndKeepsWhatWasRead) {
    const ClientStart start = Start(With(FullParams(), {}, "Mode"));
    EXPECT_TRUE(start.Stopped());
    EXPECT_EQ(start.missingKey, 15);
    EXPECT_EQ(start.stopMessage, StartCommandMessage(15));
    EXPECT_TRUE(start.cipherProblem.empty()) << "the cipher component is at hand";
    // The title is set before the keys are checked, so a refused start has one as well.
    EXPECT_EQ(start.title, MainTitleText());
    // Keeps its default: the mode was not read, and its starting value must not be taken for a
    // normal start.
    EXPECT_FALSE(start.acceptsDrops);
    EXPECT_EQ(controller->GetStartValues().server.Text(), "http://school.example");
    EXPECT_EQ(controller->GetStartValues().schoolId, 12) << "read before the missing key";
    // The profile is filled only after the check has passed.
    EXPECT_EQ(controller->GetProfile().GetUserType(), 0) << "no profile from a refused start";
}

TEST_F(ClientStartTest, TheKickFileIsRemovedOnceItIsRead) {
    // This file is not the one that is read: Start writes a real start file of the same name in
    // the outer folder. The start succeeds from that one, while the "x" in the program folder is
    // what gets removed.
    WriteBytes(program + "/" + kKickFileName, "x");
    const ClientStart start = Start(FullParams(), kKickFileName);
    EXPECT_FALSE(start.Stopped());
    EXPECT_FALSE(std::filesystem::exists(program + "/" + kKickFileName));
}

// Without the cipher component no start file can be read: the start stops
// with message 0 and says why, for the developer, with the command that
// registers the component's library where it lies (beside the program in a
// build, in lib/ beside bin/ installed).
TEST(ClientStartWithoutCipher, StopsWithMessageZeroAndNamesTheCause) {
    const platform::test_support::TempDir installed{"dokubox-installed"};
    std::filesystem::create_directories(installed.file("bin"));
    std::filesystem::create_directories(installed.file("lib"));
    // The content does not matter, as the library is looked for by its existence and is not loaded
    // here.
    std::ofstream(installed.file("lib/libValtoCrypt.so")) << "ELF";
    // The first row has no library in either place, so the path beside the program is expected;
    // the second has one in lib/ only, so the installed path is.
    const struct {
        std::string program;
        std::string library;
    } cases[] = {{"/p", "/p/libValtoCrypt.so"},
                 {installed.file("bin"), installed.file("lib/libValtoCrypt.so")}};
    for (const auto& c : cases) {
        // A fresh store for each row, in which the cipher component is not registered. It is set
        // up before the controller and the start that look for the component.
        const platform::com::test_support::ScopedPrivateRegistry registry;
        CFolderController controller;
        // The file does not exist either, but a missing file by itself would leave `cipherProblem`
        // empty; the text checked below comes from the missing component.
        const ClientStart start = StartFolderClient(controller, "/no/such/start.kSR3kdb",
                                                    ProgramFolders{c.program, c.program});
        EXPECT_EQ(start.missingKey, 0);
        EXPECT_NE(start.cipherProblem.find("not registered"), std::string::npos)
            << start.cipherProblem;
        // Looks for the tool and the library as one piece of text, so the command must name both
        // in the right order.
        EXPECT_NE(start.cipherProblem.find(c.program + "/valto-regsvr " + c.library),
                  std::string::npos)
            << start.cipherProblem;
    }
}

// A machine's registry that the user may not read is told as such, not as a
// component that is not registered.
TEST(ClientStartWithoutCipher, AnUnreadableRegistryIsNotTakenForAnUnregisteredComponent) {
    const platform::com::test_support::ScopedPrivateRegistry registry;
    // The component is registered on purpose: the only thing wrong in this test is that the store
    // cannot be read.
    ASSERT_TRUE(outside::test_support::registerCipherComponentForTests());
    const std::string folder = platform::registryDir(platform::Hive::LocalMachine);
    // As root the folder is closed to others with 0700, since the check runs as another user; for
    // an ordinary user only mode 0 also shuts out the owner.
    ASSERT_EQ(::chmod(folder.c_str(), platform::test_support::runsAsRoot() ? 0700 : 0), 0);
    const std::string hive = platform::hivePath(platform::Hive::LocalMachine);
    platform::test_support::runUnprivileged([&](const std::string&) {
        // The check has to look at the closed folder, so the variable names it for as long as this
        // block runs.
        const platform::test_support::ScopedEnv shared{"VALTO_REGISTRY_DIR", folder};
        const std::string problem = CipherComponentProblem("/p");
        EXPECT_NE(problem.find("the machine's registry " + hive + " is unreadable"),
                  std::string::npos)
            << problem;
        // The message for an unreadable store says "not the same as unregistered", which does not
        // contain the text searched for, so the two answers can be told apart.
        EXPECT_EQ(problem.find("is not registered"), std::string::npos) << problem;
        // Here the command begins with sudo, because the advice is to let root write to the store.
        // With no library under "/p" or "/lib" to be found instead, the path beside the program is
        // named.
        EXPECT_NE(problem.find("sudo /p/valto-regsvr /p/libValtoCrypt.so"), std::string::npos)
            << problem;
    });
    ::chmod(folder.c_str(), 0700);
}

} // namespace
} // namespace dokubox
