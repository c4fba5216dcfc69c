#include "platform/registry.h"

#include "platform/ascii.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include <sqlite3.h>

namespace platform {
namespace {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

std::string hiveFile(Hive hive) {
    return registryDir() + (hive == Hive::LocalMachine ? "/local_machine.db" : "/current_user.db");
}

// A separator is a single-byte "\\" (or "/"): the second byte of a
// double-byte character may be 0x5C ("ソ" is 83 5C) and is part of its name.
bool isSeparatorAt(std::string_view path, std::size_t pos) {
    return charLength(path, pos) == 1 && (path[pos] == '\\' || path[pos] == '/');
}

// The position of the first separator at or after `from` (a character
// boundary); npos when there is none.
std::size_t findSeparator(std::string_view path, std::size_t from) {
    for (std::size_t pos = from; pos < path.size(); pos += charLength(path, pos)) {
        if (isSeparatorAt(path, pos))
            return pos;
    }
    return std::string_view::npos;
}

// Key paths are kept without leading, trailing or doubled separators. A name
// may end in a byte 0x5C ("...ソ"), so the last separator is remembered, not
// looked for.
std::string normalise(std::string_view path) {
    std::string out;
    bool separatorDue = false;
    for (std::size_t pos = 0; pos < path.size();) {
        const std::size_t length = charLength(path, pos);
        if (isSeparatorAt(path, pos)) {
            separatorDue = !out.empty();
        } else {
            if (separatorDue)
                out += '\\';
            separatorDue = false;
            out.append(path.substr(pos, length));
        }
        pos += length;
    }
    return out;
}

constexpr int kBusyTimeoutMs = 10000;

// Runs a step of a connection's set-up again while SQLite reports the hive
// busy. On a fresh hive several connections race to switch it to WAL and to
// create the tables; SQLite answers some of them "busy" at once, without the
// busy handler, where waiting could dead-lock.
bool execWhileBusy(sqlite3* db, const char* sql) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    for (int attempt = 0;; ++attempt) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) & 0xFF;
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            return rc == SQLITE_OK;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt % 8));
    }
}

Db openDb(Hive hive) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(hiveFile(hive).c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return nullptr;
    }
    Db db(raw);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    const char* schema = "CREATE TABLE IF NOT EXISTS keys(path TEXT PRIMARY KEY COLLATE NOCASE);"
                         "CREATE TABLE IF NOT EXISTS vals(key TEXT COLLATE NOCASE, name TEXT "
                         "COLLATE NOCASE, type INTEGER, data BLOB, PRIMARY KEY(key, name));";
    if (!execWhileBusy(raw, "PRAGMA journal_mode=WAL") || !execWhileBusy(raw, schema))
        return nullptr;
    // With the write-ahead log a commit need not reach the disk at once to
    // keep the hive whole (a crash loses no committed key; a power cut at
    // most the last ones); writers then wait on each other for far less.
    sqlite3_exec(raw, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    return db;
}

Stmt prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK)
        return nullptr;
    return Stmt(s);
}

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool keyExists(sqlite3* db, const std::string& path) {
    if (path.empty())
        return true; // the hive root
    Stmt s = prepare(db, "SELECT 1 FROM keys WHERE path = ?");
    if (!s)
        return false;
    bindText(s.get(), 1, path);
    return sqlite3_step(s.get()) == SQLITE_ROW;
}

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    const int n = sqlite3_column_bytes(s, col);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

std::string registryDir() {
    std::string dir;
    if (const char* v = std::getenv("VALTO_REGISTRY_DIR"); v && *v)
        dir = v;
    else
        dir = userDataDir() + "/registry";
    makeDirs(dir, 0700);
    return dir;
}

std::optional<RegistryKey> RegistryKey::open(Hive hive, std::string_view path) {
    Db db = openDb(hive);
    const std::string key = normalise(path);
    if (!db || !keyExists(db.get(), key))
        return std::nullopt;
    return RegistryKey(hive, key);
}

std::optional<RegistryKey> RegistryKey::create(Hive hive, std::string_view path) {
    Db db = openDb(hive);
    if (!db)
        return std::nullopt;
    const std::string key = normalise(path);
    Stmt s = prepare(db.get(), "INSERT OR IGNORE INTO keys(path) VALUES(?)");
    if (!s)
        return std::nullopt;
    // Busy past the timeout: nothing is written, rather than part of it.
    if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::nullopt;
    // Every ancestor exists too, as with the real registry.
    for (std::size_t pos = 0; pos <= key.size() && !key.empty();) {
        const auto next = findSeparator(key, pos);
        const std::string prefix = key.substr(0, next);
        sqlite3_reset(s.get());
        bindText(s.get(), 1, prefix);
        if (sqlite3_step(s.get()) != SQLITE_DONE) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return std::nullopt;
        }
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    if (sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::nullopt;
    return RegistryKey(hive, key);
}

bool RegistryKey::deleteTree(Hive hive, std::string_view path) {
    Db db = openDb(hive);
    if (!db)
        return false;
    const std::string key = normalise(path);
    if (key.empty())
        return false;
    // Escape LIKE wildcards of the key itself.
    std::string pattern;
    for (char c : key) {
        if (c == '%' || c == '_' || c == '!')
            pattern += '!';
        pattern += c;
    }
    pattern += "\\%";
    if (sqlite3_exec(db.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    for (const char* sql : {"DELETE FROM keys WHERE path = ?1 OR path LIKE ?2 ESCAPE '!'",
                            "DELETE FROM vals WHERE key = ?1 OR key LIKE ?2 ESCAPE '!'"}) {
        Stmt s = prepare(db.get(), sql);
        if (!s) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
        bindText(s.get(), 1, key);
        bindText(s.get(), 2, pattern);
        if (sqlite3_step(s.get()) != SQLITE_DONE) {
            sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    return sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::optional<RegistryValue> RegistryKey::read(std::string_view name) const {
    Db db = openDb(hive_);
    if (!db)
        return std::nullopt;
    Stmt s = prepare(db.get(), "SELECT name, type, data FROM vals WHERE key = ? AND name = ?");
    if (!s)
        return std::nullopt;
    bindText(s.get(), 1, path_);
    bindText(s.get(), 2, name);
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        return std::nullopt;
    RegistryValue v;
    v.name = columnText(s.get(), 0);
    v.type = static_cast<ValueType>(sqlite3_column_int(s.get(), 1));
    v.data = columnText(s.get(), 2);
    return v;
}

std::optional<std::string> RegistryKey::readText(std::string_view name) const {
    auto v = read(name);
    if (!v)
        return std::nullopt;
    return v->data;
}

std::optional<std::uint32_t> RegistryKey::readDword(std::string_view name) const {
    auto v = read(name);
    if (!v || v->data.empty())
        return std::nullopt;
    char* end = nullptr;
    const unsigned long long n = std::strtoull(v->data.c_str(), &end, 10);
    if (end == v->data.c_str() || *end != '\0')
        return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

bool RegistryKey::writeText(std::string_view name, std::string_view value, ValueType type) {
    Db db = openDb(hive_);
    if (!db)
        return false;
    Stmt s =
        prepare(db.get(), "INSERT OR REPLACE INTO vals(key, name, type, data) VALUES(?,?,?,?)");
    if (!s)
        return false;
    bindText(s.get(), 1, path_);
    bindText(s.get(), 2, name);
    sqlite3_bind_int(s.get(), 3, static_cast<int>(type));
    sqlite3_bind_blob(s.get(), 4, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return sqlite3_step(s.get()) == SQLITE_DONE;
}

bool RegistryKey::writeDword(std::string_view name, std::uint32_t value) {
    return writeText(name, std::to_string(value), ValueType::Dword);
}

bool RegistryKey::writeBinary(std::string_view name, std::string_view bytes) {
    return writeText(name, bytes, ValueType::Binary);
}

bool RegistryKey::deleteValue(std::string_view name) {
    Db db = openDb(hive_);
    if (!db)
        return false;
    Stmt s = prepare(db.get(), "DELETE FROM vals WHERE key = ? AND name = ?");
    if (!s)
        return false;
    bindText(s.get(), 1, path_);
    bindText(s.get(), 2, name);
    return sqlite3_step(s.get()) == SQLITE_DONE && sqlite3_changes(db.get()) > 0;
}

std::vector<RegistryValue> RegistryKey::values() const {
    std::vector<RegistryValue> out;
    Db db = openDb(hive_);
    if (!db)
        return out;
    Stmt s = prepare(db.get(), "SELECT name, type, data FROM vals WHERE key = ? ORDER BY rowid");
    if (!s)
        return out;
    bindText(s.get(), 1, path_);
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        RegistryValue v;
        v.name = columnText(s.get(), 0);
        v.type = static_cast<ValueType>(sqlite3_column_int(s.get(), 1));
        v.data = columnText(s.get(), 2);
        out.push_back(std::move(v));
    }
    return out;
}

std::vector<std::string> RegistryKey::subkeys() const {
    std::vector<std::string> out;
    Db db = openDb(hive_);
    if (!db)
        return out;
    Stmt s = prepare(db.get(), "SELECT path FROM keys ORDER BY path");
    if (!s)
        return out;
    const std::string prefix = path_.empty() ? std::string() : path_ + "\\";
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        const std::string p = columnText(s.get(), 0);
        if (p.size() <= prefix.size())
            continue;
        // Byte by byte, as the NOCASE collation of the table compares.
        if (startsWithIgnoringAsciiCase(p, prefix) &&
            findSeparator(p, prefix.size()) == std::string::npos)
            out.push_back(p.substr(prefix.size()));
    }
    return out;
}

} // namespace platform
