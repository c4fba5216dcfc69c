// The school server's script stand-ins as one CGI program. Apache runs it
// for each script URL (SCRIPT_NAME tells which) after its own Basic or Digest
// check of the login; the environment names the database, the seed file and
// the WebDAV root:
//   VALTO_SCHOOL_DB, VALTO_SCHOOL_SEED, VALTO_SCHOOL_DAV_ROOT, VALTO_SCHOOL_DAV_PREFIX

#include "outside/school-scripts/school_db.h"
#include "outside/school-scripts/script_request.h"
#include "outside/school-scripts/scripts.h"
#include "platform/text.h"

#include <cstdlib>
#include <iostream>

namespace outside::school {
namespace {

void Send(const char* status, const std::string& utf8Body) {
    std::cout << "Status: " << status << "\r\n"
              << "Content-Type: text/plain; charset=Shift_JIS\r\n"
              << "Cache-Control: no-store\r\n\r\n"
              << platform::utf8ToCp932(utf8Body);
    std::cout.flush();
}

// Answers the one request of this process.
int Run() {
    std::string error;
    const std::optional<ScriptRequest> request = ReadScriptRequest(error);
    if (!request) {
        Send("400 Bad Request", error + "\n");
        return 0;
    }
    try {
        SchoolDb db(Env("VALTO_SCHOOL_DB"), Env("VALTO_SCHOOL_SEED"));
        db.Prepare("INSERT INTO received (script, login, user_agent, content_type, plain) "
                   "VALUES (?1, ?2, ?3, ?4, ?5)")
            .Bind(1, request->script)
            .Bind(2, request->login)
            .Bind(3, request->userAgent)
            .Bind(4, request->contentType)
            .Bind(5, request->plain)
            .Run();
        const DavPlace dav{Env("VALTO_SCHOOL_DAV_ROOT"), Env("VALTO_SCHOOL_DAV_PREFIX", "/dav/")};
        std::string reply;
        if (request->script == "dr")
            reply = ResourceRoomScript(db, dav, *request);
        else if (request->script == "user")
            reply = UserDirectoryScript(db, *request);
        else if (request->script == "home")
            reply = HomeFolderScript(db, *request);
        else if (request->script == "retrv")
            reply = RetrieveScript(db, *request);
        else if (request->script == "study") {
            reply = StudyScript(db, *request);
            if (reply.rfind("NG", 0) == 0) {
                Send("400 Bad Request", reply);
                return 0;
            }
        } else {
            Send("404 Not Found", "no such script\n");
            return 0;
        }
        Send("200 OK", reply);
    } catch (const std::exception& e) {
        std::cerr << "school-scripts: " << e.what() << "\n";
        Send("500 Internal Server Error", "server error\n");
    }
    return 0;
}

} // namespace
} // namespace outside::school

int main() {
    return outside::school::Run();
}
