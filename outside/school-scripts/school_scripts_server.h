#pragma once
// The school server with its script stand-ins: the WebDAV server of
// outside/school-server plus the resource-room, user-directory, home-folder
// and retrieve scripts, over a database seeded with a small school (school 12;
// years 2009 and 2010; classes 3 and 4 of 2009 grade 1; pupils of class 4).
// The database is made on the first request and dropped by Reset.

#include "outside/school-server/school_server_core.h"

#include <string>
#include <vector>

namespace outside {

enum class SchoolScript { ResourceRoom, UserDirectory, HomeFolder, Retrieve, Study };

// Adds the script stand-ins to the options. The program and the seed are
// copied into the server's folder, where the workers can always reach them.
SchoolServerOptions WithSchoolScripts(SchoolServerOptions options = {});

// "http://127.0.0.1:<port>/scripts/dr.cgi" and its sisters (study.cgi: the
// binder's study results).
std::string SchoolScriptUrl(const SchoolServer& server, SchoolScript script);
// The database behind the scripts (exists after the first request).
std::string SchoolDatabasePath(const SchoolServer& server);

// The request texts the scripts received, oldest first: script ("dr",
// "user", "home", "retrv"), login, user agent, content type and the
// deciphered plain text.
struct ReceivedRequest {
    std::string script, login, userAgent, contentType, plain;
};
std::vector<ReceivedRequest> ReceivedRequests(const SchoolServer& server);

// The study results the study script kept, oldest first.
struct StudyResultRow {
    std::string login, schoolId, userType, userId, exId, kyozaiId, results, resultId;
    long long status = 0;
};
std::vector<StudyResultRow> StudyResultRows(const SchoolServer& server);

} // namespace outside
