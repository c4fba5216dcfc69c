/*
 * Decides how the binder starts and with which login. The command line is sorted into a mode by
 * its ending; the start data then comes either from a start command's map or from the session
 * file, and both routes end in the same StartData. A start command leaves just UserID in the
 * session parameters, while a restart fills them from the whole key table and copies the values
 * into the map as well.
 */
#include "folvane/app/start/start_data.h"

#include "folvane/app/start/session_file.h"
#include "platform/ascii.h"
#include "service/dav/dav_url.h"

#include <algorithm>

namespace folvane {
namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() &&
           platform::equalsIgnoringAsciiCase(text.substr(text.size() - ending.size()), ending);
}

const std::string* Find(const CValtoCrypt& map, std::string_view key) {
    const auto it = map.values.find(std::string(key));
    return it != map.values.end() ? &it->second : nullptr;
}

} // namespace

BinderCommandLine ReadBinderCommandLine(std::string_view text) {
    BinderCommandLine line;
    line.text = std::string(text);
    line.path = line.text;
    line.path.erase(std::remove(line.path.begin(), line.path.end(), '"'), line.path.end());
    line.waitsForViewer = line.text.find(kSessionFileName) != std::string::npos;
    // Tests the text, not the path: a lone quotation mark leaves an empty path, yet counts as a
    // start command.
    if (line.text.empty()) {
        line.mode = StartMode::Local;
    } else if (EndsWithIgnoringCase(line.path, ".qvx")) {
        line.mode = StartMode::BinderFile;
    } else if (EndsWithIgnoringCase(line.path, ".ini")) {
        line.mode = StartMode::Restart;
    } else {
        line.mode = StartMode::StartCommand;
    }
    return line;
}

std::optional<service::DavUrl> TeacherPageAddress(const service::ServerAddress& server) {
    if (server.Empty()) {
        return std::nullopt;
    }
    // An https server on 443 gives a page on http's port 80, while a server on 81 keeps 81.
    const service::DavUrl& url = server.Url();
    // The port stays with the host: a school server on another port than
    // its scheme's keeps its teacher page there.
    const int port =
        url.port != service::DefaultPortOf(url.scheme) ? url.port : service::DefaultPortOf("http");
    return service::DavUrl{"http", url.host, port, "/sw/folvane_teiji/index.html"};
}

StartData TakeStartCommand(const CValtoCrypt& map, SessionParameters& session) {
    StartData data;
    // An empty value still counts as present here; what matters is whether the key exists.
    for (const char* key : {"ServerURL", "LoginID", "LoginPass", "UserType"}) {
        if (Find(map, key) == nullptr) {
            data.standAlone = true;
        }
    }
    if (const std::string* userType = Find(map, "UserType"); userType && *userType == "2") {
        data.teacherMode = false;
    }
    const std::string* serverUrl = Find(map, "ServerURL");
    data.teacherPage = TeacherPageAddress(
        serverUrl ? service::ServerAddress::Parse(*serverUrl).value_or(service::ServerAddress())
                  : service::ServerAddress());
    if (!data.teacherPage) {
        data.standAlone = true;
    }
    if (const std::string* userId = Find(map, "UserID")) {
        session.UserID = *userId;
        if (*userId == "0") {
            data.standAlone = true;
        }
    }
    return data;
}

StartData TakeRestartFile(const std::string& sessionFile, CValtoCrypt& map,
                          SessionParameters& session) {
    StartData data;
    for (const SessionKey& key : kSessionFileKeys) {
        std::string value = ReadSessionValue(sessionFile, key.name);
        key.Set(session, value);
        // Comes after Set, since the value is moved away here; emplace keeps an entry the map
        // already has.
        map.values.emplace(std::string(key.name), std::move(value));
    }
    data.teacherMode = session.UserType != "2";
    data.teacherPage = TeacherPageAddress(session.ServerURL);
    // A UserType of "3", or none at all, thus gives teacher mode but stand-alone.
    data.standAlone = session.UserType != "2" && session.UserType != "1";
    session.UserID = map.values["UserID"];
    if (session.UserID == "0") {
        data.standAlone = true;
    }
    return data;
}

} // namespace folvane
