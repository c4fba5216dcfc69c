/*
 * Wraps SQLite for the school scripts. A SchoolDb opens the file, creates the tables and loads the
 * seed in one transaction, then hands out Statements that are bound, stepped and read column by
 * column. Failures to open, prepare, step or run direct SQL become DbError. Statements use the
 * connection of their SchoolDb, so they must be gone before it is closed.
 */
#include "outside/school-scripts/school_db.h"

#include <fstream>
#include <sstream>

namespace outside::school {

namespace {

// Runs at each opening, which IF NOT EXISTS makes harmless for tables that are already there. The
// primary keys of the rr_ tables decide which row an INSERT OR REPLACE overwrites.
const char kSchema[] = R"SQL(
CREATE TABLE IF NOT EXISTS received(id INTEGER PRIMARY KEY, script TEXT, login TEXT,
  user_agent TEXT, content_type TEXT, plain BLOB);
CREATE TABLE IF NOT EXISTS years(sid INTEGER, id INTEGER, name TEXT, PRIMARY KEY(sid, id));
CREATE TABLE IF NOT EXISTS grades(sid INTEGER, year_id INTEGER, id INTEGER, name TEXT,
  PRIMARY KEY(sid, year_id, id));
CREATE TABLE IF NOT EXISTS classes(sid INTEGER, year_id INTEGER, grade_id INTEGER, id INTEGER,
  name TEXT, PRIMARY KEY(sid, year_id, id));
CREATE TABLE IF NOT EXISTS pupils(sid INTEGER, year_id INTEGER, class_id INTEGER, id TEXT,
  name TEXT, PRIMARY KEY(sid, year_id, class_id, id));
CREATE TABLE IF NOT EXISTS homes(login TEXT, kadai_id INTEGER, kind INTEGER, path TEXT,
  home_key TEXT, PRIMARY KEY(login, kadai_id));
CREATE TABLE IF NOT EXISTS rr_folders(location TEXT, name TEXT, created INTEGER,
  PRIMARY KEY(location, name));
CREATE TABLE IF NOT EXISTS rr_names(location TEXT, name TEXT, issued INTEGER,
  PRIMARY KEY(location, name));
CREATE TABLE IF NOT EXISTS rr_items(location TEXT, folder TEXT, title TEXT, author TEXT,
  file TEXT, keywords TEXT, sid INTEGER, login TEXT, registered INTEGER,
  PRIMARY KEY(location, folder));
CREATE TABLE IF NOT EXISTS retrievals(id INTEGER PRIMARY KEY, login TEXT, user_type TEXT,
  user_id TEXT, request_id TEXT, path_name TEXT, file_name TEXT);
CREATE TABLE IF NOT EXISTS study_results(id INTEGER PRIMARY KEY, login TEXT, school_id TEXT,
  user_type TEXT, user_id TEXT, ex_id TEXT, kyozai_id TEXT, results TEXT, result_id TEXT,
  status INTEGER);
CREATE TABLE IF NOT EXISTS seeded(done INTEGER);
)SQL";

} // namespace

Statement::Statement(sqlite3* database, const char* sql) : db_(database) {
    sqlite3_stmt* raw = nullptr;
    // SQLite leaves raw null when preparing fails, so there is nothing to finalize before the
    // throw.
    if (sqlite3_prepare_v2(db_, sql, -1, &raw, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_errmsg(db_));
    stmt_.reset(raw);
}

Statement& Statement::Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so callers may bind temporaries such as the
    // result of Field. Parameters count from 1, result columns from 0.
    sqlite3_bind_text(stmt_.get(), index, text.data(), static_cast<int>(text.size()),
                      SQLITE_TRANSIENT);
    return *this;
}

Statement& Statement::Bind(int index, long long value) {
    sqlite3_bind_int64(stmt_.get(), index, value);
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        throw DbError(sqlite3_errmsg(db_));
    return false;
}

void Statement::Run() {
    while (Step()) {
    }
}

std::string Statement::Text(int column) const {
    // The text is fetched before its byte count, so that the count belongs to the UTF-8 form. A
    // NULL column becomes an empty string.
    const auto* text = sqlite3_column_text(stmt_.get(), column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column)))
                : std::string();
}

long long Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_.get(), column);
}

SchoolDb::SchoolDb(const std::string& path, const std::string& seedFile) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can return a handle even when opening fails, so it is taken over before rc is tested
    // and gets closed either way.
    db_.reset(raw);
    if (rc != SQLITE_OK)
        throw DbError("cannot open " + path);
    sqlite3_busy_timeout(db_.get(), 10000);
    // Tables, seed and marker form one transaction: two first requests cannot both seed, and a
    // failing seed leaves no half-filled tables. The seed's SQL therefore must not begin or commit
    // a transaction itself.
    Begin();
    Exec(kSchema);
    Statement seeded = Prepare("SELECT count(*) FROM seeded");
    seeded.Step();
    // An empty seedFile leaves the marker unset, so a later opening that names a file still loads
    // it.
    if (seeded.Int(0) == 0 && !seedFile.empty()) {
        std::ifstream in(seedFile, std::ios::binary);
        if (!in)
            throw DbError("cannot read " + seedFile);
        std::stringstream text;
        text << in.rdbuf();
        Exec(text.str());
        Exec("INSERT INTO seeded VALUES (1)");
    }
    Commit();
}

void SchoolDb::Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw DbError(message);
    }
}

} // namespace outside::school
