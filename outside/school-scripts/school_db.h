#pragma once
// The school's data behind the script stand-ins, in one SQLite database
// beside the WebDAV document root: the school years, grades, classes and
// pupils, the users' home records, the resource room's folders and registered
// items, the retrieve requests, and every request received. Texts are UTF-8.
// Every statement is prepared with bound parameters.

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace outside::school {

class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* database, const char* sql);
    Statement& Bind(int index, const std::string& text);
    Statement& Bind(int index, long long value);
    // True while a row is there.
    bool Step();
    void Run(); // steps to the end
    std::string Text(int column) const;
    long long Int(int column) const;

private:
    struct Finalizer {
        void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
    };
    sqlite3* db_;
    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

class SchoolDb {
public:
    // Opens (creates) the database, makes its tables and, when they are new
    // and seedFile names a file, runs that file's SQL once.
    SchoolDb(const std::string& path, const std::string& seedFile);

    Statement Prepare(const char* sql) { return Statement(db_.get(), sql); }
    void Begin() { Exec("BEGIN IMMEDIATE"); }
    void Commit() { Exec("COMMIT"); }
    long long Changes() const { return sqlite3_changes(db_.get()); }

private:
    void Exec(const std::string& sql);
    struct Closer {
        void operator()(sqlite3* d) const { sqlite3_close(d); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

} // namespace outside::school
