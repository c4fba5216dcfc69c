/*
 * Adds the script program, its configuration snippet and the seed to the server options, and reads
 * back what the scripts stored. Both readers open the SQLite file beside the WebDAV root and
 * return an empty list while it does not exist. They name no seed file, so reading never loads the
 * school's data.
 */
#include "outside/school-scripts/school_scripts_server.h"

#include "outside/school-scripts/school_db.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace outside {

namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

SchoolServerOptions WithSchoolScripts(SchoolServerOptions options) {
    // The names below the server root are the ones the snippet uses.
    options.snippets["school-scripts.conf"] = ReadWhole(VALTO_SCHOOL_SCRIPTS_CONF);
    options.files["cgi-bin/school-scripts"] = VALTO_SCHOOL_SCRIPTS_BIN;
    options.files["school-seed.sql"] = VALTO_SCHOOL_SCRIPTS_SEED;
    return options;
}

std::string SchoolScriptUrl(const SchoolServer& server, SchoolScript script) {
    // Indexed by the enum value, so the order must match SchoolScript: HomeFolder is 2 and gives
    // "home".
    static const char* const names[] = {"dr", "user", "home", "retrv", "study"};
    return "http://" + server.HostPort() + "/scripts/" + names[static_cast<int>(script)] + ".cgi";
}

std::string SchoolDatabasePath(const SchoolServer& server) {
    return std::filesystem::path(server.DavRoot()).parent_path().string() + "/school.sqlite";
}

std::vector<ReceivedRequest> ReceivedRequests(const SchoolServer& server) {
    std::vector<ReceivedRequest> out;
    // Opening a SchoolDb would create the file, so a missing one is answered before that.
    if (!std::filesystem::exists(SchoolDatabasePath(server)))
        return out;
    school::SchoolDb db(SchoolDatabasePath(server), "");
    school::Statement rows = db.Prepare(
        "SELECT script, login, user_agent, content_type, plain FROM received ORDER BY id");
    while (rows.Step())
        out.push_back({rows.Text(0), rows.Text(1), rows.Text(2), rows.Text(3), rows.Text(4)});
    return out;
}

std::vector<StudyResultRow> StudyResultRows(const SchoolServer& server) {
    std::vector<StudyResultRow> out;
    if (!std::filesystem::exists(SchoolDatabasePath(server)))
        return out;
    school::SchoolDb db(SchoolDatabasePath(server), "");
    school::Statement rows =
        db.Prepare("SELECT login, school_id, user_type, user_id, ex_id, kyozai_id, results, "
                   "result_id, status FROM study_results ORDER BY id");
    // The braces fill StudyResultRow by position, so columns 0 to 8 must follow the order of its
    // members, with the numeric status last.
    while (rows.Step())
        out.push_back({rows.Text(0), rows.Text(1), rows.Text(2), rows.Text(3), rows.Text(4),
                       rows.Text(5), rows.Text(6), rows.Text(7), rows.Int(8)});
    return out;
}

} // namespace outside
