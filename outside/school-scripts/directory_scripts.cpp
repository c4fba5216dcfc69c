// The user-directory, home-folder and retrieve scripts.

#include "outside/school-scripts/scripts.h"

#include <cstdlib>

namespace outside::school {

namespace {

// A decimal field; nullopt when missing or not a plain number.
std::optional<long long> Number(const ScriptRequest& request, const char* key) {
    const std::string text = Field(request, key);
    // Twelve digits fit easily into a long long, so atoll cannot overflow. A sign, a space or a
    // letter gives nullopt.
    if (text.empty() || text.size() > 12 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::atoll(text.c_str());
}

// One line for each row, id and name with a tab between. No rows give an empty string, so the
// reply then goes from its function number straight to END.
std::string Rows(Statement& rows) {
    std::string out;
    while (rows.Step())
        out += rows.Text(0) + "\t" + rows.Text(1) + "\n";
    return out;
}

} // namespace

// Walks down the school's directory one level per request: func 0 lists years, 1 grades, 2 classes
// and 3 pupils, each narrowed by ids from the levels above. With a single year 5 named "A", func 0
// answers DX2_USER, OK, 0, 5 tab A, END, each on its own line.
std::string UserDirectoryScript(SchoolDb& db, const ScriptRequest& request) {
    const std::optional<long long> func = Number(request, "func");
    const std::optional<long long> sid = Number(request, "sid");
    const std::optional<long long> year = Number(request, "nendoid");
    // The dereferences below rely on this check. The year may be missing only for func 0, which
    // lists the years themselves.
    if (!func || !sid || *func > 3 || (*func > 0 && !year))
        return "DX2_USER\nNG\nbad request\n";
    std::string reply = "DX2_USER\nOK\n" + std::to_string(*func) + "\n";
    if (*func == 0) {
        Statement rows = db.Prepare("SELECT id, name FROM years WHERE sid = ?1 ORDER BY id");
        rows.Bind(1, *sid);
        reply += Rows(rows);
    } else if (*func == 1) {
        Statement rows =
            db.Prepare("SELECT id, name FROM grades WHERE sid = ?1 AND year_id = ?2 ORDER BY id");
        rows.Bind(1, *sid).Bind(2, *year);
        reply += Rows(rows);
    } else if (*func == 2) {
        const std::optional<long long> grade = Number(request, "gradeid");
        // Returns a text of its own and drops the reply begun above, so a refusal does not start
        // with OK.
        if (!grade)
            return "DX2_USER\nNG\nno grade\n";
        Statement rows = db.Prepare("SELECT id, name FROM classes WHERE sid = ?1 AND year_id = ?2 "
                                    "AND grade_id = ?3 ORDER BY id");
        rows.Bind(1, *sid).Bind(2, *year).Bind(3, *grade);
        reply += Rows(rows);
    } else {
        const std::optional<long long> classId = Number(request, "classid");
        if (!classId)
            return "DX2_USER\nNG\nno class\n";
        // Pupils are found by class and year alone; a gradeid is not needed here.
        Statement rows = db.Prepare("SELECT id, name FROM pupils WHERE sid = ?1 AND year_id = ?2 "
                                    "AND class_id = ?3 ORDER BY id");
        rows.Bind(1, *sid).Bind(2, *year).Bind(3, *classId);
        reply += Rows(rows);
    }
    return reply + "END\n";
}

// func 0 reads the home kept for the login and the kadaiid, func 1 stores one. Both take the login
// from request.login, not from a field.
std::string HomeFolderScript(SchoolDb& db, const ScriptRequest& request) {
    const std::optional<long long> func = Number(request, "func");
    const std::optional<long long> kadai = Number(request, "kadaiid");
    if (!func || !kadai || *func > 1)
        return "DX2_HOME\nNG\nbad request\n";
    if (*func == 0) {
        Statement home =
            db.Prepare("SELECT kind, path, home_key FROM homes WHERE login = ?1 AND kadai_id = ?2");
        home.Bind(1, request.login).Bind(2, *kadai);
        // No stored home is still a success: kind 0 with an empty path and key, so the reply has
        // its two separators either way.
        if (!home.Step())
            return "DX2_HOME\nOK\n0\x0B\x0B\n";
        return "DX2_HOME\nOK\n" + std::to_string(home.Int(0)) + "\x0B" + home.Text(1) + "\x0B" +
               home.Text(2) + "\n";
    }
    // kind 0x0B path 0x0B key: exactly three parts, no line breaks.
    const std::string text = Field(request, "home");
    const std::size_t first = text.find('\x0B');
    // A missing first separator carries npos over, so the test of second covers both. For "1",
    // "a/b" and "k" joined by 0x0B, first is 1 and second is 5; the path is then the 3 characters
    // from position 2.
    const std::size_t second = first == std::string::npos ? first : text.find('\x0B', first + 1);
    if (second == std::string::npos || text.find('\x0B', second + 1) != std::string::npos ||
        text.find_first_of("\r\n") != std::string::npos)
        return "DX2_HOME\nNG\nbad home\n";
    db.Prepare("INSERT OR REPLACE INTO homes VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, request.login)
        .Bind(2, *kadai)
        .Bind(3, std::atoll(text.substr(0, first).c_str()))
        .Bind(4, text.substr(first + 1, second - first - 1))
        .Bind(5, text.substr(second + 1))
        .Run();
    return "DX2_HOME\nOK\n";
}

// Notes the request as a row of retrievals and answers OK; the reply carries no file.
std::string RetrieveScript(SchoolDb& db, const ScriptRequest& request) {
    // Request numbers are the server's own: digits only.
    const std::string requestId = Field(request, "RequestID");
    // func is compared as text, so "00" is refused here though Number would take it as 0.
    // RequestID stays text as well and has no limit of twelve digits.
    if (Field(request, "func") != "0" || requestId.empty() ||
        requestId.find_first_not_of("0123456789") != std::string::npos)
        return "DX2_RETRV\nNG\nbad request\n";
    db.Prepare("INSERT INTO retrievals (login, user_type, user_id, request_id, path_name, "
               "file_name) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
        .Bind(1, request.login)
        .Bind(2, Field(request, "UserType"))
        .Bind(3, Field(request, "UserID"))
        .Bind(4, Field(request, "RequestID"))
        .Bind(5, Field(request, "PathName"))
        .Bind(6, Field(request, "FileName"))
        .Run();
    return "DX2_RETRV\nOK\n";
}

} // namespace outside::school
