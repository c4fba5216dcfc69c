/*
 * Follows start-up from the command line to the start data. The start-command tests write an
 * enciphered file through CValtoCrypt and read it again, so TakeStartCommand gets a map that has
 * been through the file; the restart test does the same with WriteSessionProfile and
 * TakeRestartFile. Both compare teacher mode and stand-alone for small changes of the login. The
 * last test stands apart and checks the paths that MakeWorkPlaces builds.
 */
#include "folvane/app/start/start_data.h"

#include "folvane/app/start/session_file.h"
#include "folvane/app/start/work_places.h"
#include "outside/cipher/testing/cipher_registration.h"
#include "platform/testing/temp_dir.h"
#include "service/handoff/handoff_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sys/stat.h>

namespace folvane {
namespace {

using Map = std::map<std::string, std::string>;
using platform::test_support::readFile;
using platform::test_support::TempDir;

// An address as a browser is given it; "" for none.
std::string AddressText(const std::optional<service::DavUrl>& url) {
    return url ? service::OriginOf(*url) + url->path : std::string();
}

TEST(StartCommandLine, ChoosesTheModeByTheEndingWithoutQuotes) {
    struct Case {
        const char* text;
        StartMode mode;
        const char* path;
        bool waitsForViewer;
    };
    // Quotation marks go before the ending is compared, so a quoted .QVX is a binder file. The
    // session file's name in capitals is still a restart, but does not wait for the viewer, as
    // that search is case-sensitive. A lone quotation mark is not an empty command line, and
    // a.qvx.txt does not end in .qvx: both are start commands.
    const Case cases[] = {
        {"", StartMode::Local, "", false},
        {"/home/t/math.qvx", StartMode::BinderFile, "/home/t/math.qvx", false},
        {"\"/home/t/My Binder.QVX\"", StartMode::BinderFile, "/home/t/My Binder.QVX", false},
        {"/s/folvanesw.ini", StartMode::Restart, "/s/folvanesw.ini", true},
        {"\"/x/other.INI\"", StartMode::Restart, "/x/other.INI", false},
        {"/x/FOLVANESW.INI", StartMode::Restart, "/x/FOLVANESW.INI", false},
        {"/tmp/start.kSR3fvt", StartMode::StartCommand, "/tmp/start.kSR3fvt", false},
        {"\"", StartMode::StartCommand, "", false},
        {"a.qvx.txt", StartMode::StartCommand, "a.qvx.txt", false},
    };
    for (const Case& c : cases) {
        const BinderCommandLine line = ReadBinderCommandLine(c.text);
        EXPECT_EQ(line.mode, c.mode) << c.text;
        EXPECT_EQ(line.path, c.path) << c.text;
        EXPECT_EQ(line.text, c.text);
        EXPECT_EQ(line.waitsForViewer, c.waitsForViewer) << c.text;
    }
}

// The start command as the folder client's neighbour writes it.
class BinderStartFile : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so a missing cipher component shows
    // as such and not as a failed read.
    void SetUp() override { ASSERT_TRUE(outside::test_support::registerCipherComponentForTests()); }

    // Uses EXPECT for its checks, since ASSERT cannot stand in a function that returns a value.
    CValtoCrypt ReadBack(const Map& values) {
        CValtoCrypt writer(service::kBinderEditorStartMagic);
        writer.values = values;
        EXPECT_TRUE(writer.Write(file));
        CValtoCrypt reader(service::kBinderEditorStartMagic);
        std::string quoted = "\"" + file + "\"";
        EXPECT_TRUE(reader.Read(quoted));
        EXPECT_EQ(quoted, file); // the caller's text loses its quotes
        return reader;
    }

    // Declared before file, which is built from it; members are initialised in this order.
    TempDir dir;
    const std::string file = dir.file("start.kSR3fvt");
};

TEST_F(BinderStartFile, OneEncipheredCrLfLinePerEntryAfterTheMagic) {
    ReadBack({{"UserType", "2"}});
    const std::string bytes = readFile(file);
    ASSERT_EQ(bytes.substr(0, 8), std::string("kSR3fvt\x01"));
    // Keeps the subtractions below from wrapping: 7 letters of magic, one byte 1 and the 2 bytes
    // of the line end make 10.
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    const std::string line = bytes.substr(8, bytes.size() - 10);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::string plain;
    ASSERT_TRUE(CCryptComponent().Decrypt(line, plain));
    EXPECT_EQ(plain, "UserType=\"2\",");

    // The same lines ended by LF alone, with the key twice: the first stays.
    std::string second;
    ASSERT_TRUE(CCryptComponent().Encrypt("UserType=\"1\",", second));
    // The enciphered line is reused as it is and a second one with UserType "1" follows, so a
    // reader that let later entries win would return "1".
    std::ofstream(file, std::ios::binary) << "kSR3fvt\x01" << line << "\n" << second << "\n";
    CValtoCrypt reader(service::kBinderEditorStartMagic);
    std::string path = file;
    ASSERT_TRUE(reader.Read(path));
    EXPECT_EQ(reader.values, (Map{{"UserType", "2"}}));
}

TEST_F(BinderStartFile, TheLoginDecidesTeacherPupilAndStandAlone) {
    // A teacher's complete login; the cases below change or remove single entries of it.
    const Map full = {{"ServerURL", "http://school.example:8080"},
                      {"LoginID", "t01"},
                      {"LoginPass", "pw"},
                      {"UserType", "1"},
                      {"UserID", "5"}};
    struct Case {
        const char* name;
        Map changes;
        std::vector<std::string> removed;
        bool teacher;
        bool standAlone;
    };
    // Teacher mode is lost by UserType "2" alone, so the rows with a login value missing stay
    // teacher but turn stand-alone. A missing UserID is allowed where "0" is not, and port 99999
    // is above the highest possible 65535, so that address names no server.
    const Case cases[] = {
        {"teacher", {}, {}, true, false},
        {"pupil", {{"UserType", "2"}}, {}, false, false},
        {"no LoginPass", {}, {"LoginPass"}, true, true},
        {"no UserType", {}, {"UserType"}, true, true},
        {"no UserID is fine", {}, {"UserID"}, true, false},
        {"UserID 0", {{"UserID", "0"}}, {}, true, true},
        {"a ServerURL that names no server",
         {{"ServerURL", "http://school:99999"}},
         {},
         true,
         true},
    };
    for (const Case& c : cases) {
        Map values = full;
        for (const auto& [key, value] : c.changes) {
            values[key] = value;
        }
        for (const std::string& key : c.removed) {
            values.erase(key);
        }
        SessionParameters session;
        const StartData data = TakeStartCommand(ReadBack(values), session);
        EXPECT_EQ(data.teacherMode, c.teacher) << c.name;
        EXPECT_EQ(data.standAlone, c.standAlone) << c.name;
        // A left-out UserID must leave the session's empty; the count comes first because
        // operator[] would add the key.
        EXPECT_EQ(session.UserID, values.count("UserID") ? values["UserID"] : "") << c.name;
        EXPECT_TRUE(session.LoginPass.empty()); // only UserID is taken in this mode
    }
    SessionParameters session;
    const StartData data = TakeStartCommand(ReadBack(full), session);
    // No login in the address.
    EXPECT_EQ(AddressText(data.teacherPage),
              "http://school.example:8080/sw/folvane_teiji/index.html");
    // The page is served over http at the server's host, and at its port
    // where that is not its scheme's.
    for (const auto& [server, page] :
         {std::pair{"http://school.example/", "http://school.example/sw/folvane_teiji/index.html"},
          std::pair{"https://school.example", "http://school.example/sw/folvane_teiji/index.html"},
          std::pair{"school.example:81", "http://school.example:81/sw/folvane_teiji/index.html"},
          std::pair{"http://[::1]:8080/", "http://[::1]:8080/sw/folvane_teiji/index.html"}}) {
        // The https address had its scheme's default port, so the page shows none, while 81 and
        // 8080 stay; the IPv6 host keeps its brackets.
        EXPECT_EQ(AddressText(TeacherPageAddress(*service::ServerAddress::Parse(server))), page)
            << server;
    }
    EXPECT_FALSE(TeacherPageAddress(service::ServerAddress()));
}

TEST(RestartFile, TakesEveryKeyIntoTheSessionAndTheStartMap) {
    const TempDir dir;
    const std::string file = dir.file(kSessionFileName);
    SessionParameters written;
    for (const SessionKey& key : kSessionFileKeys) {
        key.Set(written, "v-" + std::string(key.name));
    }
    // The placeholder texts from the loop would not do for ServerURL and UserType: the checks
    // below need a real address and a known type.
    written.ServerURL = *service::ServerAddress::Parse("http://127.0.0.1:8123");
    written.UserType = "2";
    ASSERT_TRUE(WriteSessionProfile(file, written));

    CValtoCrypt map(service::kBinderEditorStartMagic);
    SessionParameters session;
    const StartData data = TakeRestartFile(file, map, session);
    EXPECT_FALSE(data.teacherMode);
    EXPECT_FALSE(data.standAlone);
    EXPECT_EQ(AddressText(data.teacherPage), "http://127.0.0.1:8123/sw/folvane_teiji/index.html");
    EXPECT_EQ(map.values.size(), kSessionFileKeys.size());
    for (const SessionKey& key : kSessionFileKeys) {
        EXPECT_EQ(key.Get(session), key.Get(written)) << key.name;
        EXPECT_EQ(map.values[std::string(key.name)], key.Get(written)) << key.name;
    }

    struct Case {
        const char* userType;
        const char* userId;
        bool teacher;
        bool standAlone;
    };
    // UserType "3" and an empty one still count as teacher but give stand-alone; UserID "0" does
    // the same even with type "1".
    for (const Case& c : {Case{"1", "7", true, false}, Case{"3", "7", true, true},
                          Case{"", "7", true, true}, Case{"1", "0", true, true}}) {
        written.UserType = c.userType;
        written.UserID = c.userId;
        ASSERT_TRUE(WriteSessionProfile(file, written));
        // A new map for each round: TakeRestartFile does not replace entries that are already
        // there, and it takes UserID from the map.
        CValtoCrypt again(service::kBinderEditorStartMagic);
        SessionParameters read;
        const StartData result = TakeRestartFile(file, again, read);
        EXPECT_EQ(result.teacherMode, c.teacher) << c.userType << "/" << c.userId;
        EXPECT_EQ(result.standAlone, c.standAlone) << c.userType << "/" << c.userId;
    }
}

TEST(WorkPlaces, BindersOfOneSecondGetTheirOwnWorkFolder) {
    const std::time_t start = 1710228930; // a fixed second
    // The instance number is the sole difference between the two calls, so it must be what tells
    // the work folders apart.
    const WorkPlaces first = MakeWorkPlaces("/state", start, 0);
    const WorkPlaces second = MakeWorkPlaces("/state", start, 1);
    EXPECT_NE(first.workFolder, second.workFolder);
    EXPECT_EQ(first.workRoot, second.workRoot);
    EXPECT_EQ(first.workRoot, "/state/@FvWork$Dir@/");
    EXPECT_EQ(first.workFolder.substr(0, 7), "/state/");
    EXPECT_EQ(first.workFolder.substr(first.workFolder.size() - 4), "_00/");
    // Compares the length alone, so the date and time text is not tied to a time zone.
    EXPECT_EQ(second.workFolder.size(), std::string("/state/YYYYMMDD_HHMMSS_01/").size());
    EXPECT_EQ(first.restartFile, "/state/folvanesw.ini");
    EXPECT_EQ(first.restartDocument, "/state/$$TEMPFOLVANE015$$.qvx");
    EXPECT_EQ(first.viewerDownloadFile, "/state/$$tmpViewerFile$$.QVX");

    const std::string state = BinderStateFolder();
    ASSERT_FALSE(state.empty());
    struct stat info {};
    // BinderStateFolder is expected to have made the folder, open to its owner and nobody else.
    ASSERT_EQ(::stat(state.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

} // namespace
} // namespace folvane
