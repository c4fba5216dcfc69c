/*
 * Reads the start file, checks its keys in a fixed order and explains why the file could not be
 * read when the cipher component is at fault. ReadStartCommandFile fills the parameter map and
 * ReadStartValues takes it apart; a file that could not be read leaves the map empty, so it shows
 * up as the first key missing, number 0. CipherComponentProblem is a separate question, asked
 * after such a stop, and creates the component to find the answer.
 */
#include "dokubox/shell/app/start/start_command.h"

#include "dokubox/model/profile/user_profile.h"
#include "platform/com/activation.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "service/cipher/cipher_contract.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace dokubox {

namespace {

// Tells an absent key from an empty one: a key with an empty value is found. It refers to the map
// without copying it, so the map must outlive the reader.
class KeyReader {
public:
    explicit KeyReader(const std::map<std::string, std::string>& params) : params(params) {}

    // The value, or nothing when the key is absent.
    std::optional<std::string> Find(const char* key) const {
        const auto it = params.find(key);
        if (it == params.end()) {
            return std::nullopt;
        }
        return it->second;
    }

private:
    const std::map<std::string, std::string>& params;
};

} // namespace

int ReadStartValues(const std::map<std::string, std::string>& params, StartValues& values,
                    StartProfileTexts& profile) {
    const KeyReader keys(params);
    // Stores the value of a key that is there; false when it is missing.
    auto take = [&](const char* key, std::string& out) {
        // A key that is there with an empty value passes the check. When the key is missing, `out`
        // keeps what it held.
        if (const auto value = keys.Find(key)) {
            out = *value;
            return true;
        }
        return false;
    };
    std::string text;
    if (!take("ServerURL", text)) {
        return 0;
    }
    // A text that names no server leaves no server: no request is made.
    values.server = service::ServerAddress::Parse(text).value_or(service::ServerAddress());
    if (!take("CgiURL", text)) {
        return 1;
    }
    values.scripts = SplitCgiUrl(text);
    if (!take("SchoolName", values.schoolName)) {
        return 2;
    }
    if (!take("UserType", profile.userType)) {
        return 3;
    }
    if (!take("UserName", profile.userName)) {
        return 5;
    }
    if (!take("LoginID", profile.loginId)) {
        return 6;
    }
    if (!take("LoginPass", profile.loginPass)) {
        return 7;
    }
    // Grade, ClassID and KadaiID may be absent without stopping the start, so they have no number
    // to return; an absent one is stored as empty text.
    profile.grade = keys.Find("Grade").value_or(std::string());
    profile.classId = keys.Find("ClassID").value_or(std::string());
    // The assignment number the home-folder setting is stored under; without
    // it the client shows no home node and no Home button.
    profile.kadaiId = keys.Find("KadaiID").value_or(std::string());
    if (!take("AuthID", profile.authId)) {
        return 10;
    }
    if (!take("AuthPass", profile.authPass)) {
        return 11;
    }
    if (!take("SchoolID", text)) {
        return 12;
    }
    // A text with no leading digits still counts as present: "12x" gives 12 and "x7" gives 0. A
    // required number therefore stops the start only when its key is absent.
    values.schoolId = LeadingDecimal(text);
    if (!take("ServerType", text)) {
        return 13;
    }
    values.serverType = LeadingDecimal(text);
    if (!take("GroupID", text)) {
        return 14;
    }
    values.groupId = LeadingDecimal(text);
    if (!take("Mode", text)) {
        return 15;
    }
    values.mode = LeadingDecimal(text);
    // Mode has to be read first, since it decides whether RequestID is required. In mode 1 with
    // both RequestID and UserID absent, the result is 16, as this check comes before the one for
    // UserID.
    if (values.mode == 1 && !take("RequestID", values.requestId)) {
        return 16;
    }
    if (values.mode != 1) {
        values.requestId = keys.Find("RequestID").value_or(std::string());
    }
    if (!take("UserID", values.userId)) {
        return 17;
    }
    // Reached only when every required key is there; after an earlier stop `saveLoad` is left as
    // it was passed in.
    values.saveLoad = keys.Find("SaveLoad").value_or(std::string());
    return -1;
}

std::string StartCommandMessage(int number) {
    return service::FormatString(platform::sjis("起動コマンドが不正です。(%d)").c_str(), number);
}

void ReadStartCommandFile(CValtoCrypt& params, std::string& commandLine,
                          const std::string& programFolder) {
    params.Read(commandLine); // a failed read leaves no values: the first check stops
    // Comes after the read, because the kick file may be the very file named on the command line.
    // The removal does not depend on whether the read succeeded.
    RemoveKickFile(commandLine, programFolder);
}

namespace {

// The cipher component's library: beside the program in a build, in the
// libraries' folder (lib/ beside bin/) of an installed copy.
std::string CipherLibrary(const std::string& programFolder) {
    // For the program folder "/opt/x/bin" the two places are "/opt/x/bin/libValtoCrypt.so" and
    // "/opt/x/lib/libValtoCrypt.so". A folder without a slash has no parent to cut down to, so "."
    // takes its place.
    const std::string beside = programFolder + "/libValtoCrypt.so";
    const auto slash = programFolder.find_last_of('/');
    const std::string installed =
        (slash == std::string::npos ? std::string(".") : programFolder.substr(0, slash)) +
        "/lib/libValtoCrypt.so";
    // The installed library is named only when it exists and none lies beside the program. With
    // neither there, the path beside the program is given, so the message names a definite file in
    // either case.
    return ::access(beside.c_str(), F_OK) != 0 && ::access(installed.c_str(), F_OK) == 0 ? installed
                                                                                         : beside;
}

} // namespace

std::string CipherComponentProblem(const std::string& programFolder) {
    namespace com = platform::com;
    com::ComPtr<service::IValtoCrypt> cipher;
    // Creating the component is the test itself: it covers the registration and the loading of the
    // library in one step.
    const com::HResult result = com::createInstance(service::kValtoCryptClsid, cipher);
    if (com::succeeded(result) && cipher) {
        return {};
    }
    const std::string regsvr = programFolder + "/valto-regsvr " + CipherLibrary(programFolder);
    // Must come before the plain "not registered" answer: a registry this user cannot read gives
    // the same error code, and registering again as this user would not be the right advice.
    if (result == com::REGDB_E_CLASSNOTREG &&
        platform::hiveUnreadable(platform::Hive::LocalMachine)) {
        return "the machine's registry " + platform::hivePath(platform::Hive::LocalMachine) +
               " is unreadable for this user (which is not the same as unregistered), so the "
               "cipher component cannot be found and no start file can be read; a write of "
               "root's makes it readable to every user again, such as: sudo " +
               regsvr;
    }
    const std::string how =
        "register it with: " + regsvr + " (with the VALTO_REGISTRY_DIR the client runs with)";
    if (result == com::REGDB_E_CLASSNOTREG) {
        return "the cipher component is not registered, so no start file can be read; " + how;
    }
    // Left for a component that is registered but cannot be created; the message names the library
    // the registration points to, which may be a different one from that in the command.
    const std::optional<std::string> library = com::inprocServerPath(service::kValtoCryptClsid);
    return "the cipher component (" + library.value_or("no library") +
           ") cannot be created, so no start file can be read; " + how;
}

bool RemoveKickFile(const std::string& commandLine, const std::string& programFolder) {
    std::string folder;
    std::string name;
    service::SplitLocalPath(commandLine, folder, name);
    // The comparison is exact, upper and lower case included. With an empty program folder the
    // path built below would begin at the file system's root, so nothing is deleted then.
    if (name != kKickFileName || programFolder.empty()) {
        return false;
    }
    // The folder of the command line is not used: the file deleted is the one in the program
    // folder, even when the client was started on a file of that name elsewhere. When no such file
    // is there, remove fails and the result is false.
    return std::remove((programFolder + "/" + name).c_str()) == 0;
}

} // namespace dokubox
