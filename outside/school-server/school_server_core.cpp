/*
 * Sets up, runs and resets a temporary Apache whose files live under one folder. Construction
 * checks the files to copy, picks a base folder, lays out the tree and calls Start, which renders
 * the template and snippets and leaves launching and waiting to server_process. Test content goes
 * straight to disk. AccessLog first polls the status page until the workers are quiet, then
 * returns the lines written since accessLogStart_. Reset empties the document folders and moves
 * that offset to the current end of the log, so one running server can serve several tests.
 */
#include "outside/school-server/school_server_core.h"

#include "outside/school-server/loopback_socket.h"
#include "outside/school-server/server_process.h"

#include <ne_md5.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#ifndef VALTO_SCHOOL_SERVER_CONF
#error "VALTO_SCHOOL_SERVER_CONF must name the configuration template"
#endif

namespace fs = std::filesystem;

namespace outside {
namespace {

using server_process::BasicLine;
using server_process::ReadWhole;
using server_process::Substitute;
using server_process::WriteWhole;

constexpr const char* kApache = "/usr/sbin/apache2";
constexpr const char* kModules = "/usr/lib/apache2/modules";

std::string Md5Hex(std::string_view text) {
    ne_md5_ctx* ctx = ne_md5_create_ctx();
    ne_md5_process_bytes(text.data(), text.size(), ctx);
    // Room for 32 hex digits and the terminating NUL.
    char hex[33];
    ne_md5_finish_ascii(ctx, hex);
    ne_md5_destroy_ctx(ctx);
    return hex;
}

// Gives user:realm:MD5(user:realm:password), the form a digest user file needs. The realm is
// hashed in, so WriteAuthFile and the REALM variable in Start must use the same one.
std::string DigestLine(const char* user, const char* realm, const char* password) {
    const std::string prefix = std::string(user) + ":" + realm + ":";
    return prefix + Md5Hex(prefix + password) + "\n";
}

// The reply to one GET without authentication, head and body.
std::string Fetch(int port, const std::string& path) {
    const int fd = ConnectLoopback(port);
    if (fd < 0) {
        throw std::runtime_error("the school server does not answer");
    }
    // Limits each recv to five seconds, not the whole exchange, so a silent server cannot hang the
    // test.
    timeval timeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    // HTTP/1.0 without keep-alive makes the server close the connection after its reply, so the
    // end of the stream marks the end of the body.
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
    std::string reply;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
        static_cast<ssize_t>(request.size())) {
        char chunk[4096];
        // Ends on 0 when the server closes, or on -1 for an error or timeout; whatever has arrived
        // by then is returned. After an incomplete send the reply stays empty, which
        // AwaitIdleWorkers reports as missing worker states.
        for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) {
            reply.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return reply;
}

// Whether a configuration text has a Listen directive of its own: it would
// open a port the template does not choose, perhaps on every address.
bool HasListenDirective(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos) {
            continue;
        }
        // Cuts out the first word: for "  Listen 80" first is 2, the next blank is at 8, and 6
        // characters are taken. Without a blank after the word the length is huge and substr stops
        // at the end of the line.
        std::string word = line.substr(first, line.find_first_of(" \t", first) - first);
        // Apache matches directive names without regard to case. The cast to unsigned char is
        // needed because tolower is undefined for negative values, which bytes of non-ASCII text
        // can be.
        for (char& c : word) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        // Compares the whole word, so ListenBacklog and lines starting with # do not match.
        if (word == "listen") {
            return true;
        }
    }
    return false;
}

// Whether every folder on the way to `path` lets the user search it (by the
// owner, group or others bit; supplementary groups and ACLs are not read).
bool Enterable(const fs::path& path, uid_t uid, gid_t gid) {
    fs::path at;
    for (const auto& part : fs::absolute(path)) {
        // Grows one part at a time: /tmp/x is tested as /, /tmp and /tmp/x. stat follows links, so
        // a linked folder is judged by its target.
        at /= part;
        struct stat st {};
        if (::stat(at.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return false;
        }
        // Exactly one permission class applies, as in the kernel's own check. A folder of mode
        // 0701 whose group is the user's, but whose owner is not, is refused: the group bit is
        // missing and the others bit does not help.
        const mode_t bit = st.st_uid == uid ? S_IXUSR : st.st_gid == gid ? S_IXGRP : S_IXOTH;
        if ((st.st_mode & bit) == 0) {
            return false;
        }
    }
    return true;
}

// The byte size of a file, 0 when it is not there.
std::size_t SizeOf(const std::string& path) {
    std::error_code missing;
    const auto size = fs::file_size(path, missing);
    return missing ? 0 : static_cast<std::size_t>(size);
}

// Removes the contents but leaves the folder, so its owner and mode stay as they were.
void EmptyFolder(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        fs::remove_all(entry.path());
    }
}

// Shared by the polling in AwaitIdleWorkers and the filter in AccessLog, so the requests made for
// polling are the ones left out of the result.
constexpr std::string_view kStatusPath = "/server-status";

void ChownTree(const fs::path& path, uid_t uid, gid_t gid) {
    ::lchown(path.c_str(), uid, gid);
    // A link to a folder changes owner itself, but its target is not walked.
    if (fs::is_directory(fs::symlink_status(path))) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            ::lchown(entry.path().c_str(), uid, gid);
        }
    }
}

} // namespace

// Counts in the half-open range from..to; a `to` beyond the end is cut to the number of lines, so
// a large value means "up to the last line".
std::size_t ChallengesLogged(const std::vector<std::string>& lines, std::size_t from,
                             std::size_t to) {
    std::size_t count = 0;
    for (std::size_t i = from; i < std::min(to, lines.size()); ++i) {
        // `127.0.0.1 "GET /dav/ HTTP/1.1" 401 381`: the status follows the request.
        const std::size_t quote = lines[i].rfind('"');
        // The six characters are the closing quote, a space, the status and a space. Starting at
        // the last quote keeps a 401 inside the request path from being counted.
        count += quote != std::string::npos && lines[i].compare(quote, 6, "\" 401 ") == 0 ? 1 : 0;
    }
    return count;
}

std::string LogText(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The port is released again before returning, so it is a candidate and not a reservation. Start
// copes with losing it by trying another.
int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket failed");
    }
    sockaddr_in addr = LoopbackAddress(0);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port");
    }
    const int port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

SchoolServer::SchoolServer(SchoolServerOptions options) : options_(std::move(options)) {
    // Runs before anything is created, so a refused path leaves nothing to clear. Normalizing
    // first leaves any escape at the front: "a/../../b" becomes "../b" and is refused, while
    // "a/../b" becomes "b" and passes.
    for (const auto& [rel, source] : options_.files) {
        const fs::path path = fs::path(rel).lexically_normal();
        if (path.empty() || path.is_absolute() || *path.begin() == "..") {
            throw std::invalid_argument("a copied file must stay below the server root: " + rel);
        }
    }
    std::string base;
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0') {
        base = tmp;
    } else {
        base = "/tmp";
    }
    if (::geteuid() == 0) {
        // Apache refuses to run its workers as root: they run as www-data
        // (or nobody) and the whole temporary tree belongs to that user.
        const passwd* pw = ::getpwnam("www-data");
        if (pw == nullptr) {
            pw = ::getpwnam("nobody");
        }
        if (pw == nullptr) {
            throw std::runtime_error("no unprivileged user for the server's workers");
        }
        workerUid_ = static_cast<int>(pw->pw_uid);
        workerGid_ = static_cast<int>(pw->pw_gid);
        // ChownTree covers only the tree itself, so the folders above it must already let the
        // worker user through, or the workers could not reach their documents.
        if (!Enterable(base, pw->pw_uid, pw->pw_gid)) {
            base = "/tmp"; // root's own TMPDIR is often closed to others
        }
    }
    std::string pattern = base + "/valto-school-XXXXXX";
    // mkdtemp fills in the X characters in place, so pattern holds the real name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create " + pattern);
    }
    root_ = pattern;
    davRoot_ = root_ + "/htdocs/dav";
    pubRoot_ = root_ + "/htdocs/pub";
    kyozaiRoot_ = root_ + "/htdocs/kyozai";
    runDir_ = root_ + "/run";
    logDir_ = root_ + "/logs";
    snippetDir_ = root_ + "/conf.d";
    authFile_ = root_ + "/users";
    // The try block starts as soon as the temporary folder exists. A throwing constructor gets no
    // destructor call, so the handler has to run Stop for the tree and any process.
    try {
        for (const auto& dir : {davRoot_, pubRoot_, kyozaiRoot_, runDir_, logDir_, snippetDir_}) {
            fs::create_directories(dir);
        }
        WriteAuthFile();
        CopyFiles();
        if (options_.demoTree) {
            PutDemoTree();
        }
        Start();
    } catch (...) {
        Stop();
        throw;
    }
}

SchoolServer::~SchoolServer() {
    Stop();
}

std::string SchoolServer::HostPort() const {
    return "127.0.0.1:" + std::to_string(port_);
}

// The path is appended as it is, with no percent-encoding, so its bytes are the caller's choice.
std::string SchoolServer::DavUrl(std::string_view cp932Path) const {
    return "http://" + HostPort() + "/dav/" + std::string(cp932Path);
}

std::string SchoolServer::PubUrl(std::string_view path) const {
    return "http://" + HostPort() + "/pub/" + std::string(path);
}

std::string SchoolServer::ServerUrl() const {
    return "http://" + HostPort();
}

// The brackets separate the colons of the address from the one before the port. Start adds a
// listener for this address only when options_.ipv6 is set.
std::string SchoolServer::Ipv6HostPort() const {
    return "[::1]:" + std::to_string(port_);
}

void SchoolServer::WriteAuthFile() const {
    std::string text;
    if (options_.auth == AuthKind::Basic) {
        text = BasicLine(kTeacher, kTeacherPassword) + BasicLine(kPupil, kPupilPassword);
    } else {
        text = DigestLine(kTeacher, kRealm, kTeacherPassword) +
               DigestLine(kPupil, kRealm, kPupilPassword);
    }
    WriteWhole(authFile_, text);
}

void SchoolServer::Start() {
    const std::string conf = root_ + "/httpd.conf";
    for (int tries = 0; tries < 3; ++tries) {
        port_ = FreeLoopbackPort();
        // The caller's variables are the base; the names assigned below replace entries of the
        // same name.
        std::map<std::string, std::string> vars = options_.vars;
        vars["PORT"] = std::to_string(port_);
        // Reads PORT back from the map, so it has to come after the assignment above. Without IPv6
        // the placeholder is replaced by nothing.
        vars["LISTEN_IPV6"] = options_.ipv6 ? "Listen [::1]:" + vars["PORT"] : "";
        vars["SERVER_ROOT"] = root_;
        vars["DOC_ROOT"] = root_ + "/htdocs";
        vars["RUN_DIR"] = runDir_;
        vars["LOG_DIR"] = logDir_;
        vars["MODULES"] = kModules;
        vars["SNIPPET_DIR"] = snippetDir_;
        vars["AUTH_FILE"] = authFile_;
        vars["REALM"] = kRealm;
        vars["AUTH_TYPE"] = options_.auth == AuthKind::Basic ? "Basic" : "Digest";
        vars["USER_GROUP"] = "";
        if (workerUid_ >= 0) {
            vars["USER_GROUP"] =
                "User #" + std::to_string(workerUid_) + "\nGroup #" + std::to_string(workerGid_);
        }
        for (const auto& [name, text] : options_.snippets) {
            // Substituted before the check, so a Listen that arrives through a variable is caught
            // as well. The exception leaves through the constructor, which clears the tree.
            const std::string snippet = Substitute(text, vars);
            if (HasListenDirective(snippet)) {
                throw std::invalid_argument("the snippet " + name +
                                            " opens a port: the server listens on " + HostPort() +
                                            " only");
            }
            WriteWhole(snippetDir_ + "/" + name, snippet);
        }
        WriteWhole(conf, Substitute(ReadWhole(VALTO_SCHOOL_SERVER_CONF), vars));
        // Has to come after the configuration and snippets are written and before the launch, so
        // that files just created by root also change owner.
        if (workerUid_ >= 0) {
            ChownTree(root_, static_cast<uid_t>(workerUid_), static_cast<gid_t>(workerGid_));
        }

        pid_ = server_process::Spawn({kApache, "-d", root_, "-f", conf, "-DFOREGROUND"},
                                     logDir_ + "/stderr.log");
        // Yes ends the start and Silent gives up. The remaining outcome goes on to the log, where
        // only an address clash earns another try with a new port; other failures would repeat.
        const server_process::Listening listening = server_process::AwaitListening(pid_, port_);
        if (listening == server_process::Listening::Yes) {
            return;
        }
        if (listening == server_process::Listening::Silent) {
            break; // running but not listening: give up below
        }
        if (ErrorLogTail().find("Address already in use") == std::string::npos) {
            break;
        }
    }
    throw std::runtime_error("the school server did not start:\n" + ErrorLogTail());
}

void SchoolServer::Stop() {
    // Apache's own stop takes tens of milliseconds, now and then a second,
    // to reclaim workers.
    server_process::Stop(pid_, port_);
    // Setting the variable, even to an empty value, keeps the tree for inspection. With the
    // error_code overload a failed removal does not throw out of the destructor.
    if (!root_.empty() && std::getenv("VALTO_KEEP_SCHOOL_SERVER") == nullptr) {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
}

std::string SchoolServer::LocalPath(std::string_view relPath) const {
    return davRoot_ + "/" + std::string(relPath);
}

void SchoolServer::Own(const std::string& path) const {
    if (workerUid_ < 0) {
        return;
    }
    // The path and every parent up to the temporary root.
    for (fs::path p = path; !p.empty() && p.string().size() > root_.size(); p = p.parent_path()) {
        ::lchown(p.c_str(), static_cast<uid_t>(workerUid_), static_cast<gid_t>(workerGid_));
    }
}

// Relies on the constructor's path check, and on running before Start, whose ChownTree gives the
// copies their owner. It runs after WriteAuthFile, so an entry named "users" replaces the
// generated user file.
void SchoolServer::CopyFiles() const {
    for (const auto& [rel, source] : options_.files) {
        const fs::path target = fs::path(root_) / rel;
        fs::create_directories(target.parent_path());
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
    }
}

void SchoolServer::PutFile(std::string_view relPath, std::string_view content) {
    const std::string path = LocalPath(relPath);
    fs::create_directories(fs::path(path).parent_path());
    WriteWhole(path, content);
    Own(path);
}

void SchoolServer::MakeSparseFile(std::string_view relPath, std::uint64_t bytes) {
    const std::string path = LocalPath(relPath);
    fs::create_directories(fs::path(path).parent_path());
    // Creates the file or empties an old one, so the resize only adds zero bytes. No data is
    // written for them, and a file system with sparse files spends hardly any space on a large
    // size.
    WriteWhole(path, {});
    fs::resize_file(path, bytes);
    Own(path);
}

void SchoolServer::MakeFolder(std::string_view relPath) {
    const std::string path = LocalPath(relPath);
    fs::create_directories(path);
    Own(path);
}

void SchoolServer::PutPubFile(std::string_view relPath, std::string_view content) {
    putFileBelow(pubRoot_, relPath, content);
}

void SchoolServer::PutKyozaiFile(std::string_view relPath, std::string_view content) {
    putFileBelow(kyozaiRoot_, relPath, content);
}

void SchoolServer::putFileBelow(const std::string& root, std::string_view relPath,
                                std::string_view content) const {
    const std::string path = root + "/" + std::string(relPath);
    fs::create_directories(fs::path(path).parent_path());
    WriteWhole(path, content);
    Own(path);
}

// A missing file gives an empty string too; use Exists to tell it from an empty one.
std::string SchoolServer::ReadFile(std::string_view relPath) const {
    return ReadWhole(LocalPath(relPath));
}

bool SchoolServer::Exists(std::string_view relPath) const {
    // Checks the entry itself without following it, so a dangling link exists.
    return fs::exists(fs::symlink_status(LocalPath(relPath)));
}

void SchoolServer::PutDemoTree() {
    MakeFolder("共有");
    PutFile("共有/お知らせ.txt", "今週の連絡です。\n");
    PutFile("教材/国語/漢字ドリル.txt", "漢字の練習\n");
    PutFile("教材/算数/計算カード.txt", "1 + 1 = 2\n");
    MakeFolder("教材/理科");
    PutFile("資料 1/a b.doc", "document\n");
    MakeFolder("ホーム/teacher");
    MakeFolder("ホーム/pupil");
}

void SchoolServer::AwaitIdleWorkers() const {
    // "Scoreboard: _W__L_..." has a letter per worker: W while one handles a
    // request and sends its reply, L while it writes the log line. The one
    // answering this very request is always busy.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string reply = Fetch(port_, std::string(kStatusPath) + "?auto");
        const auto at = reply.find("\nScoreboard: ");
        if (at == std::string::npos) {
            throw std::runtime_error("no worker states from the school server");
        }
        // 13 is the length of the searched text, including its leading newline. With at = 100 and
        // the next newline at 120, the board starts at 113 and has 7 letters.
        const std::string board = reply.substr(at + 13, reply.find('\n', at + 1) - at - 13);
        // One busy worker is the one answering this poll. "_W__L_" counts 2 and polls again;
        // "_W____" counts 1 and returns. If five seconds pass first, the loop ends without an
        // error and the caller reads the log as it stands.
        if (std::count(board.begin(), board.end(), 'W') +
                std::count(board.begin(), board.end(), 'L') <=
            1) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::vector<std::string> SchoolServer::AccessLog() const {
    AwaitIdleWorkers();
    std::string text = ReadWhole(AccessLogPath());
    // Drops what was logged before the last Reset: with a start of 300 and a log of 450 bytes, 150
    // bytes remain.
    text.erase(0, std::min(accessLogStart_, text.size()));
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(kStatusPath) == std::string::npos) {
            lines.push_back(line);
        }
    }
    return lines;
}

void SchoolServer::Reset() {
    // The three served folders are emptied but kept; anything else a test left in htdocs is
    // removed whole.
    for (const auto& entry : fs::directory_iterator(fs::path(root_) / "htdocs")) {
        if (entry.path() == davRoot_ || entry.path() == pubRoot_ || entry.path() == kyozaiRoot_) {
            EmptyFolder(entry.path());
        } else {
            fs::remove_all(entry.path());
        }
    }
    for (const auto& entry : fs::directory_iterator(runDir_)) {
        // rfind with position 0 can match only at the start, so this tests for a prefix. Locks are
        // kept apart from the documents and would otherwise outlive the files they belong to.
        if (entry.path().filename().string().rfind("davlock", 0) == 0) {
            fs::remove(entry.path());
        }
    }
    if (options_.demoTree) {
        PutDemoTree();
    }
    // The running Apache holds the log open, so the start offset moves instead of the file being
    // cut. A log that does not exist yet gives 0.
    accessLogStart_ = SizeOf(AccessLogPath());
}

std::string SchoolServer::ErrorLogTail() const {
    std::string text = ReadWhole(logDir_ + "/stderr.log") + ReadWhole(logDir_ + "/error.log");
    constexpr std::size_t kTail = 4000;
    // Keeps the last 4000 bytes of the two logs joined, so the end of the error log is what a
    // failed start shows first of all.
    if (text.size() > kTail) {
        text.erase(0, text.size() - kTail);
    }
    return text;
}

} // namespace outside
