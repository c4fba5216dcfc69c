#include "platform/registry.h"

#include "platform/ascii.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

// The machine's registry folder, named once by the build
// (VALTO_MACHINE_REGISTRY_DIR in cmake/install.cmake); tests give their own.
std::mutex machineDirGuard;
std::string& machineDir() {
    static std::string dir = VALTO_MACHINE_REGISTRY_DIR;
    return dir;
}
std::string machineRegistryDir() {
    const std::lock_guard lock(machineDirGuard);
    return machineDir();
}

std::atomic<std::chrono::milliseconds::rep> busyDeadline{
    std::chrono::milliseconds(std::chrono::minutes(1)).count()};

std::string hiveFile(Hive hive) {
    return registryDir(hive) +
           (hive == Hive::LocalMachine ? "/local_machine.db" : "/current_user.db");
}

// Whether the hive lies in the machine's folder, which every user reads.
bool inMachineFolder(Hive hive) {
    return hive == Hive::LocalMachine && registryDir(hive) == machineRegistryDir();
}

// The machine's hive is never written in place: a write copies it beside
// itself, changes the copy and renames it over the hive. A reader, who may
// not write, then never meets a half-done write nor a journal that only a
// writer could roll back: a writer cut off at any point leaves the hive as
// its last finished write left it, read by every user at once. Its writes
// are few (set-up, registrations), so the copy costs nothing anyone feels.
// The user's own hive is written in place, with a write-ahead log.
bool replacedWhole(Hive hive) {
    return hive == Hive::LocalMachine;
}

std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Whether this process may change the file, or make it where it is missing
// (in its folder, or the nearest one above that exists).
bool mayWriteFile(const std::string& file) {
    if (::access(file.c_str(), F_OK) == 0)
        return ::access(file.c_str(), W_OK) == 0 && ::access(parentOf(file).c_str(), W_OK) == 0;
    std::string dir = parentOf(file);
    while (dir != "/" && ::access(dir.c_str(), F_OK) != 0)
        dir = parentOf(dir);
    return ::access(dir.c_str(), W_OK) == 0;
}

// A connection to a hive, which waits for the hive while other connections
// keep it busy, up to the deadline of the operation it serves.
struct Connection {
    explicit Connection(std::string path) : file(std::move(path)) { startOperation(); }
    // Closed once the last of its statements is finalized, which may come
    // after (an operation's statements outlive the publishing of its copy).
    ~Connection() { sqlite3_close_v2(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void startOperation() {
        wait = std::chrono::milliseconds(busyDeadline.load());
        deadline = Clock::now() + wait;
    }

    std::string file;
    bool readOnly = false; // opened by a user who may only read the hive
    bool copy = false;     // to the copy of a hive replaced whole: its writer's alone
    std::chrono::milliseconds wait{};
    Clock::time_point deadline;
    sqlite3* db = nullptr;
    dev_t device = 0; // of the file it was opened on
    ino_t inode = 0;
};

// The connections a thread keeps between its operations, one a hive file:
// opening one (the file, its write-ahead log and shared memory, the tables
// made sure of) and closing it again take most of a millisecond, and a start
// reads dozens of keys. A kept connection serves only the file it was opened
// on, in the process that opened it: a hive deleted or replaced since is
// opened anew; a child of fork() opens its own and leaves its parent's
// alone (a connection must not cross a fork, nor may the child close it).
class KeptConnections {
public:
    KeptConnections() = default;
    KeptConnections(const KeptConnections&) = delete;
    KeptConnections& operator=(const KeptConnections&) = delete;
    ~KeptConnections() {
        if (pid_ != ::getpid())
            leaveToParent();
        kept_.clear();
        gone = true;
    }

    // The thread's connection to the file, or none; for writing, none that
    // was opened only to read.
    std::unique_ptr<Connection> take(const std::string& file, bool forWriting) {
        if (pid_ != ::getpid())
            leaveToParent();
        for (auto it = kept_.begin(); it != kept_.end(); ++it) {
            if ((*it)->file != file)
                continue;
            std::unique_ptr<Connection> c = std::move(*it);
            kept_.erase(it);
            struct stat now {};
            if (::stat(file.c_str(), &now) != 0 || now.st_dev != c->device ||
                now.st_ino != c->inode)
                return nullptr; // closed: the hive is not the file it was opened on
            if (forWriting && c->readOnly)
                return nullptr; // closed: the user may have been given the right since
            c->startOperation();
            return c;
        }
        return nullptr;
    }

    // Kept for the thread's next operation, unless it left a transaction
    // open (an operation that failed half-way), which closing undoes.
    void giveBack(std::unique_ptr<Connection> c) {
        if (pid_ != ::getpid() || sqlite3_get_autocommit(c->db) == 0)
            return;
        for (const auto& k : kept_) {
            if (k->file == c->file)
                return; // one a file: this one was opened beside it
        }
        if (kept_.size() == kMaxKept)
            kept_.erase(kept_.begin()); // the one used longest ago
        kept_.push_back(std::move(c));
    }

    // Whether the thread's connections have been closed at its end, after
    // which its operations open and close their own.
    static thread_local bool gone;

private:
    static constexpr std::size_t kMaxKept = 4;

    // The parent's connections stay open and reachable, untouched.
    void leaveToParent() {
        static auto* parents = new std::vector<std::unique_ptr<Connection>>;
        for (auto& c : kept_)
            parents->push_back(std::move(c));
        kept_.clear();
        pid_ = ::getpid();
    }

    std::vector<std::unique_ptr<Connection>> kept_;
    pid_t pid_ = ::getpid();
};
thread_local bool KeptConnections::gone = false;
thread_local KeptConnections keptConnections;

// The write of a hive that is replaced whole (replacedWhole): the writers'
// turn at it, taken in this process and then with a lock on the hive's
// folder, and the copy that the operation changes, renamed over the hive
// when the operation is done.
struct HiveCopy {
    std::unique_lock<std::timed_mutex> turn;
    int folder = -1; // locked while the copy is made and put in place
    std::unique_ptr<FileReplacement> file;

    HiveCopy() = default;
    HiveCopy(const HiveCopy&) = delete;
    HiveCopy& operator=(const HiveCopy&) = delete;
    ~HiveCopy() {
        file.reset(); // discarded unless it was put in place
        if (folder >= 0)
            ::close(folder);
    }
};

// The connection of one operation, borrowed from its thread's kept ones and
// given back when the operation ends; or, for a hive replaced whole, the
// connection to the copy that the operation changes.
class Db {
public:
    explicit Db(std::unique_ptr<Connection> c = nullptr) : c_(std::move(c)) {}
    Db(std::unique_ptr<Connection> c, std::unique_ptr<HiveCopy> copy)
        : c_(std::move(c)), copy_(std::move(copy)) {}
    Db(Db&&) noexcept = default;
    Db& operator=(Db&&) = delete;
    ~Db() {
        if (copy_)
            c_.reset(); // closed before its copy is discarded
        else if (c_ && !KeptConnections::gone)
            keptConnections.giveBack(std::move(c_));
    }

    explicit operator bool() const { return c_ != nullptr; }
    Connection& operator*() const { return *c_; }
    Connection* operator->() const { return c_.get(); }

    // The operation's changes made the hive's: for a hive replaced whole,
    // the copy closed and renamed over it. False, told, when that fails.
    bool publish(const std::string& what);

private:
    std::unique_ptr<Connection> c_;
    std::unique_ptr<HiveCopy> copy_;
};

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

bool isBusy(int rc) {
    return (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED;
}

// What an operation names (key paths and value names, code page 932) as
// the terminal shows it: UTF-8.
std::string shown(const std::string& what) {
    std::string utf8;
    return tryCp932ToUtf8(what, utf8) ? utf8 : what;
}

// Says on standard error what failed and why, so that no setting goes
// missing without a word; the caller then returns its failure.
void tellFailure(const std::string& file, const std::string& what, const std::string& why) {
    std::fprintf(stderr, "registry: %s in %s failed: %s\n", shown(what).c_str(), file.c_str(),
                 why.c_str());
}

void tellFailure(const Connection& c, const std::string& what, int rc) {
    if (isBusy(rc)) {
        char why[64];
        std::snprintf(why, sizeof why, "the hive stayed busy for %g s",
                      std::chrono::duration<double>(c.wait).count());
        tellFailure(c.file, what, why);
    } else {
        tellFailure(c.file, what, sqlite3_errstr(rc));
    }
}

// SQLite's busy handler: tries again after a pause of 1 ms growing to 8 ms,
// until the operation's deadline. SQLite's own handler grows its pause to
// 100 ms and gives up after the time it is given: on a loaded machine with
// many writers at once, a writer that waited that long between tries lost
// the hive to every newcomer, and gave up while they went on.
int waitWhileBusy(void* connection, int attempt) {
    if (Clock::now() >= static_cast<const Connection*>(connection)->deadline)
        return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + std::min(attempt, 7)));
    return 1;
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

// The writers of this process take their turn at a hive here, waiting
// without polling, up to their deadline: many threads polling SQLite's lock
// at once starve the one that holds it. Writers of other processes are
// waited for by the busy handler.
class WriterTurn {
public:
    WriterTurn(const Connection& c, const std::string& what)
        : lock_(turnOf(c.file), std::defer_lock), copy_(c.copy) {
        if (!copy_ && !lock_.try_lock_until(c.deadline))
            tellFailure(c, what, SQLITE_BUSY);
    }
    // A copy's writer took its turn when it made the copy.
    explicit operator bool() const { return copy_ || lock_.owns_lock(); }

    static std::timed_mutex& turnOf(const std::string& file) {
        static std::mutex guard;
        static std::map<std::string, std::unique_ptr<std::timed_mutex>> turns;
        const std::lock_guard lock(guard);
        auto& turn = turns[file];
        if (!turn)
            turn = std::make_unique<std::timed_mutex>();
        return *turn;
    }

private:
    std::unique_lock<std::timed_mutex> lock_;
    bool copy_;
};

// Runs a step of a connection's set-up again while SQLite reports the hive
// busy, up to the connection's deadline. On a fresh hive several
// connections race to switch it to WAL and to create the tables; SQLite
// answers some of them "busy" at once, without the busy handler, where
// waiting could dead-lock.
int execWhileBusy(const Connection& c, const char* sql) {
    for (int attempt = 0;; ++attempt) {
        const int rc = sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr);
        if (!isBusy(rc) || Clock::now() >= c.deadline)
            return rc;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt % 8));
    }
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys(path TEXT PRIMARY KEY COLLATE NOCASE);"
    "CREATE TABLE IF NOT EXISTS vals(key TEXT COLLATE NOCASE, name TEXT "
    "COLLATE NOCASE, type INTEGER, data BLOB, PRIMARY KEY(key, name));";

// A connection to a hive file: read-only for a reader who may not write it
// and for the machine's hive, which is never written in place; otherwise
// (the user's own hive) with the tables made sure of and a write-ahead log,
// with which writers wait on each other far less.
std::unique_ptr<Connection> openConnection(std::string file, bool readOnly) {
    auto c = std::make_unique<Connection>(std::move(file));
    c->readOnly = readOnly;
    const int mode = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(c->file.c_str(), &c->db, mode | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        tellFailure(*c, "opening the hive", rc);
        return nullptr;
    }
    sqlite3_busy_handler(c->db, &waitWhileBusy, c.get());
    if (!readOnly) {
        if ((rc = execWhileBusy(*c, "PRAGMA journal_mode=WAL")) != SQLITE_OK ||
            (rc = execWhileBusy(*c, kSchema)) != SQLITE_OK) {
            tellFailure(*c, "setting up a connection", rc);
            return nullptr;
        }
        // With the write-ahead log a commit need not reach the disk at once to
        // keep the hive whole (a crash loses no committed key; a power cut at
        // most the last ones).
        sqlite3_exec(c->db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    struct stat opened {};
    if (::stat(c->file.c_str(), &opened) == 0) {
        c->device = opened.st_dev;
        c->inode = opened.st_ino;
    }
    return c;
}

// The connection an operation reads with: none when the hive does not exist
// (it holds nothing, and is not made for a reader).
Db openForReading(Hive hive) {
    std::string file = hiveFile(hive);
    if (!KeptConnections::gone) {
        if (auto kept = keptConnections.take(file, false))
            return Db(std::move(kept));
    }
    if (::access(file.c_str(), F_OK) != 0)
        return Db();
    const bool readOnly = replacedWhole(hive) || !mayWriteFile(file);
    return Db(openConnection(std::move(file), readOnly));
}

// The hive's folder, made with its parents where missing. The machine's
// folder and the one above it are readable by every user whatever the
// writer's umask, also where an earlier set-up left them closed; the
// others are private.
void makeHiveFolder(const std::string& folder, bool shared) {
    if (!shared) {
        makeDirs(folder, 0700);
        return;
    }
    std::vector<std::string> opened{folder, parentOf(folder)};
    for (std::string dir = parentOf(opened.back()); dir != "/" && ::access(dir.c_str(), F_OK) != 0;
         dir = parentOf(dir))
        opened.push_back(dir); // made now
    makeDirs(folder, 0755);
    for (const std::string& dir : opened) {
        struct stat st {};
        constexpr mode_t everyone = S_IRGRP | S_IXGRP | S_IROTH | S_IXOTH;
        if (::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & everyone) != everyone)
            ::chmod(dir.c_str(), (st.st_mode & 07777) | everyone);
    }
}

// Waits for the lock of the writers of the hive's folder, up to the
// deadline; false when it did not come.
bool lockFolder(int folder, Clock::time_point deadline) {
    for (int attempt = 0;; ++attempt) {
        if (::flock(folder, LOCK_EX | LOCK_NB) == 0)
            return true;
        if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + std::min(attempt, 7)));
    }
}

// Copies the hive's content into the connection (a new, empty file). A hive
// left by an earlier version, which wrote it in place, may still have the
// journal of a write that was cut off, or a write-ahead log: opened to be
// written, the one is rolled back and the other folded in and dropped, so
// that the copy is whole and no stale file stays beside the new hive.
int copyHive(const std::string& file, Connection& c) {
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &source, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_handler(source, &waitWhileBusy, &c);
    bool wal = false;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(
            source, "SELECT count(*) FROM sqlite_master; PRAGMA journal_mode",
            [](void* mode, int, char** values, char**) {
                if (values[0] != nullptr && std::string_view(values[0]) == "wal")
                    *static_cast<bool*>(mode) = true;
                return 0;
            },
            &wal, nullptr);
    if (rc == SQLITE_OK && wal)
        rc = sqlite3_exec(source, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup* backup = sqlite3_backup_init(c.db, "main", source, "main")) {
            while ((rc = sqlite3_backup_step(backup, -1)) != SQLITE_DONE && isBusy(rc) &&
                   Clock::now() < c.deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        } else {
            rc = sqlite3_errcode(c.db);
        }
    }
    sqlite3_close(source);
    return rc;
}

// The connection an operation writes with, the hive and its folder made when
// missing. None, told, for a user who may only read the hive, as a limited
// user may only read the machine's part of the registry.
Db openForWriting(Hive hive, const std::string& what) {
    std::string file = hiveFile(hive);
    if (!replacedWhole(hive) && !KeptConnections::gone) {
        if (auto kept = keptConnections.take(file, true))
            return Db(std::move(kept));
    }
    const bool shared = inMachineFolder(hive);
    if (!mayWriteFile(file)) {
        tellFailure(file, what,
                    std::string("access denied (") +
                        (shared ? "the machine's registry is written by root"
                                : "the hive may only be read") +
                        ")");
        return Db();
    }
    if (!replacedWhole(hive)) {
        makeHiveFolder(parentOf(file), false);
        return Db(openConnection(std::move(file), false));
    }

    // The machine's hive: its copy, beside it, under the writers' turn.
    makeHiveFolder(parentOf(file), shared);
    auto c = std::make_unique<Connection>(file);
    c->copy = true;
    auto copy = std::make_unique<HiveCopy>();
    copy->turn = std::unique_lock(WriterTurn::turnOf(file), std::defer_lock);
    copy->folder = ::open(parentOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!copy->turn.try_lock_until(c->deadline) || copy->folder < 0 ||
        !lockFolder(copy->folder, c->deadline)) {
        tellFailure(*c, what, SQLITE_BUSY);
        return Db();
    }
    ReplaceOptions options;
    // The machine's own hive reaches the disk before it is replaced, so that
    // a power cut leaves the one or the other; a hive of a folder that
    // VALTO_REGISTRY_DIR names (tests, demos) is spared the waits.
    options.durable = shared;
    options.newFileMode = 0644; // as SQLite makes a file; the umask applies
    copy->file = std::make_unique<FileReplacement>(file, options);
    // Every user reads the machine's hive, whatever the writer's umask.
    if (!copy->file->error() && shared && ::fchmod(copy->file->fd(), 0644) != 0) {
        tellFailure(file, what,
                    "the copy cannot be made readable: " +
                        std::error_code(errno, std::generic_category()).message());
        return Db();
    }
    if (const std::error_code error = copy->file->error()) {
        tellFailure(file, what, "the hive cannot be copied: " + error.message());
        return Db();
    }
    int rc = sqlite3_open_v2(copy->file->path().c_str(), &c->db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // The copy keeps its journal in memory: a copy cut off is never used.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(c->db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF", nullptr,
                          nullptr, nullptr);
    if (rc == SQLITE_OK && ::access(file.c_str(), F_OK) == 0)
        rc = copyHive(file, *c);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(c->db, kSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        tellFailure(*c, what, rc);
        return Db();
    }
    sqlite3_busy_handler(c->db, &waitWhileBusy, c.get());
    return Db(std::move(c), std::move(copy));
}

bool Db::publish(const std::string& what) {
    if (!copy_)
        return true;
    const std::string file = c_->file;
    c_.reset(); // the copy's connection let go: its transaction is committed, all of it in the file
    if (const std::error_code error = copy_->file->commit()) {
        tellFailure(file, what, "the changed copy cannot replace the hive: " + error.message());
        return false;
    }
    return true;
}

Stmt prepare(const Connection& c, const char* sql, const std::string& what) {
    sqlite3_stmt* s = nullptr;
    if (const int rc = sqlite3_prepare_v2(c.db, sql, -1, &s, nullptr); rc != SQLITE_OK) {
        tellFailure(c, what, rc);
        return nullptr;
    }
    return Stmt(s);
}

// One step of a statement: SQLITE_ROW, SQLITE_DONE, or the error, told.
int step(const Connection& c, sqlite3_stmt* s, const std::string& what) {
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        tellFailure(c, what, rc);
    return rc;
}

bool exec(const Connection& c, const char* sql, const std::string& what) {
    const int rc = sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        tellFailure(c, what, rc);
    return rc == SQLITE_OK;
}

void bindText(sqlite3_stmt* s, int index, std::string_view text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool keyExists(const Connection& c, const std::string& path) {
    if (path.empty())
        return true; // the hive root
    const std::string what = "looking up key \"" + path + "\"";
    Stmt s = prepare(c, "SELECT 1 FROM keys WHERE path = ?", what);
    if (!s)
        return false;
    bindText(s.get(), 1, path);
    return step(c, s.get(), what) == SQLITE_ROW;
}

// How an operation on a value names it when it fails.
std::string valueName(const char* doing, std::string_view key, std::string_view name) {
    return std::string(doing) + " value \"" + std::string(name) + "\" of key \"" +
           std::string(key) + "\"";
}

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
    const int n = sqlite3_column_bytes(s, col);
    return p ? std::string(p, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

std::string registryDir(Hive hive) {
    if (const char* v = std::getenv("VALTO_REGISTRY_DIR"); v && *v) {
        std::string dir = v;
        while (dir.size() > 1 && dir.back() == '/')
            dir.pop_back();
        return dir;
    }
    if (hive == Hive::LocalMachine)
        return machineRegistryDir();
    return userDataDir() + "/registry";
}

std::string hivePath(Hive hive) {
    return hiveFile(hive);
}

bool hiveUnreadable(Hive hive) {
    return ::access(hiveFile(hive).c_str(), R_OK) != 0 && errno != ENOENT;
}

bool mayWriteHive(Hive hive) {
    return mayWriteFile(hiveFile(hive));
}

std::chrono::milliseconds registryBusyDeadline() {
    return std::chrono::milliseconds(busyDeadline.load());
}

void setRegistryBusyDeadline(std::chrono::milliseconds deadline) {
    busyDeadline = deadline.count();
}

void setMachineRegistryDir(std::string dir) {
    const std::lock_guard lock(machineDirGuard);
    machineDir() = std::move(dir);
}

std::optional<RegistryKey> RegistryKey::open(Hive hive, std::string_view path) {
    const std::string key = normalise(path);
    if (key.empty())
        return RegistryKey(hive, key); // the root, there in every hive
    Db db = openForReading(hive);
    if (!db || !keyExists(*db, key))
        return std::nullopt;
    return RegistryKey(hive, key);
}

std::optional<RegistryKey> RegistryKey::create(Hive hive, std::string_view path) {
    const std::string key = normalise(path);
    const std::string what = "creating key \"" + key + "\"";
    Db db = openForWriting(hive, what);
    if (!db)
        return std::nullopt;
    Stmt s = prepare(*db, "INSERT OR IGNORE INTO keys(path) VALUES(?)", what);
    // Busy past the deadline: nothing is written, rather than part of it.
    const WriterTurn turn(*db, what);
    if (!s || !turn || !exec(*db, "BEGIN IMMEDIATE", what))
        return std::nullopt;
    // Every ancestor exists too, as with the real registry.
    for (std::size_t pos = 0; pos <= key.size() && !key.empty();) {
        const auto next = findSeparator(key, pos);
        const std::string prefix = key.substr(0, next);
        sqlite3_reset(s.get());
        bindText(s.get(), 1, prefix);
        if (step(*db, s.get(), what) != SQLITE_DONE) {
            sqlite3_exec(db->db, "ROLLBACK", nullptr, nullptr, nullptr);
            return std::nullopt;
        }
        if (next == std::string::npos)
            break;
        pos = next + 1;
    }
    if (!exec(*db, "COMMIT", what) || !db.publish(what))
        return std::nullopt;
    return RegistryKey(hive, key);
}

bool RegistryKey::deleteTree(Hive hive, std::string_view path) {
    const std::string key = normalise(path);
    if (key.empty())
        return false;
    const std::string what = "deleting key \"" + key + "\"";
    Db db = openForWriting(hive, what);
    if (!db)
        return false;
    // Escape LIKE wildcards of the key itself.
    std::string pattern;
    for (char c : key) {
        if (c == '%' || c == '_' || c == '!')
            pattern += '!';
        pattern += c;
    }
    pattern += "\\%";
    const WriterTurn turn(*db, what);
    if (!turn || !exec(*db, "BEGIN IMMEDIATE", what))
        return false;
    for (const char* sql : {"DELETE FROM keys WHERE path = ?1 OR path LIKE ?2 ESCAPE '!'",
                            "DELETE FROM vals WHERE key = ?1 OR key LIKE ?2 ESCAPE '!'"}) {
        Stmt s = prepare(*db, sql, what);
        if (s) {
            bindText(s.get(), 1, key);
            bindText(s.get(), 2, pattern);
        }
        if (!s || step(*db, s.get(), what) != SQLITE_DONE) {
            sqlite3_exec(db->db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    return exec(*db, "COMMIT", what) && db.publish(what);
}

std::optional<RegistryValue> RegistryKey::read(std::string_view name) const {
    Db db = openForReading(hive_);
    if (!db)
        return std::nullopt;
    const std::string what = valueName("reading", path_, name);
    Stmt s = prepare(*db, "SELECT name, type, data FROM vals WHERE key = ? AND name = ?", what);
    if (!s)
        return std::nullopt;
    bindText(s.get(), 1, path_);
    bindText(s.get(), 2, name);
    if (step(*db, s.get(), what) != SQLITE_ROW)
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
    const std::string what = valueName("writing", path_, name);
    Db db = openForWriting(hive_, what);
    if (!db)
        return false;
    Stmt s =
        prepare(*db, "INSERT OR REPLACE INTO vals(key, name, type, data) VALUES(?,?,?,?)", what);
    const WriterTurn turn(*db, what);
    if (!s || !turn)
        return false;
    bindText(s.get(), 1, path_);
    bindText(s.get(), 2, name);
    sqlite3_bind_int(s.get(), 3, static_cast<int>(type));
    sqlite3_bind_blob(s.get(), 4, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return step(*db, s.get(), what) == SQLITE_DONE && db.publish(what);
}

bool RegistryKey::writeDword(std::string_view name, std::uint32_t value) {
    return writeText(name, std::to_string(value), ValueType::Dword);
}

bool RegistryKey::writeBinary(std::string_view name, std::string_view bytes) {
    return writeText(name, bytes, ValueType::Binary);
}

bool RegistryKey::deleteValue(std::string_view name) {
    const std::string what = valueName("deleting", path_, name);
    Db db = openForWriting(hive_, what);
    if (!db)
        return false;
    Stmt s = prepare(*db, "DELETE FROM vals WHERE key = ? AND name = ?", what);
    const WriterTurn turn(*db, what);
    if (!s || !turn)
        return false;
    bindText(s.get(), 1, path_);
    bindText(s.get(), 2, name);
    return step(*db, s.get(), what) == SQLITE_DONE && sqlite3_changes(db->db) > 0 &&
           db.publish(what);
}

std::vector<RegistryValue> RegistryKey::values() const {
    std::vector<RegistryValue> out;
    Db db = openForReading(hive_);
    if (!db)
        return out;
    const std::string what = "listing the values of key \"" + path_ + "\"";
    Stmt s = prepare(*db, "SELECT name, type, data FROM vals WHERE key = ? ORDER BY rowid", what);
    if (!s)
        return out;
    bindText(s.get(), 1, path_);
    while (step(*db, s.get(), what) == SQLITE_ROW) {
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
    Db db = openForReading(hive_);
    if (!db)
        return out;
    const std::string what = "listing the subkeys of key \"" + path_ + "\"";
    Stmt s = prepare(*db, "SELECT path FROM keys ORDER BY path", what);
    if (!s)
        return out;
    const std::string prefix = path_.empty() ? std::string() : path_ + "\\";
    while (step(*db, s.get(), what) == SQLITE_ROW) {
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
