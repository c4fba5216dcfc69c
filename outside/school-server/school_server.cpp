/*
 * Runs a private Apache for tests. The constructor makes a temporary tree, writes the user file
 * and optional sample content, then starts the server; the destructor stops it and deletes the
 * tree. Start picks a port, expands the configuration template, forks Apache in the foreground and
 * polls until the port accepts a connection. Test content is written straight to disk below the
 * document roots and, under root, handed to the worker user. The fixture at the end ties one
 * server to each test through SetUp and TearDown.
 */
#include "outside/school-server/school_server.h"

#include <ne_md5.h>

#include <arpa/inet.h>
#include <crypt.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#ifndef VALTO_SCHOOL_SERVER_CONF
#error "VALTO_SCHOOL_SERVER_CONF must name the configuration template"
#endif

namespace fs = std::filesystem;

namespace outside {
namespace {

constexpr const char* kApache = "/usr/sbin/apache2";
constexpr const char* kModules = "/usr/lib/apache2/modules";

// A file that cannot be opened reads as an empty string, not as an error. ErrorLogTail depends on
// this when a log does not exist yet.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteWhole(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A failed open leaves the stream in a failed state, so this test after the write also covers
    // a missing parent folder.
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::string Substitute(std::string text, const std::map<std::string, std::string>& vars) {
    for (const auto& [name, value] : vars) {
        const std::string key = "@" + name + "@";
        // The search resumes behind the inserted value, so a value holding its own key cannot
        // loop. With PORT=8080, "Listen @PORT@" matches at 7, becomes "Listen 8080", and the
        // search goes on at 11. Names are applied in map order, so a value may still bring in a
        // key that sorts later.
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

std::string Md5Hex(std::string_view text) {
    ne_md5_ctx* ctx = ne_md5_create_ctx();
    ne_md5_process_bytes(text.data(), text.size(), ctx);
    // 32 hex digits and the terminating NUL.
    char hex[33];
    ne_md5_finish_ascii(ctx, hex);
    ne_md5_destroy_ctx(ctx);
    return hex;
}

std::string BasicLine(const char* user, const char* password) {
    crypt_data data{};
    // The result may point into data, so it is copied into the returned string before data goes
    // out of scope. The fixed salt gives the same hash for the same password on each run. A
    // leading '*' is how crypt reports failure without returning null.
    const char* hash = crypt_r(password, "$6$schoolsalt$", &data);
    if (hash == nullptr || hash[0] == '*') {
        throw std::runtime_error("crypt failed");
    }
    return std::string(user) + ":" + hash + "\n";
}

// The digest user file stores user:realm:MD5(user:realm:password), so user u, realm r and password
// p give "u:r:" and the hash of "u:r:p". The realm is part of the hash: it must equal the REALM
// that Start puts into the configuration, or no password matches.
std::string DigestLine(const char* user, const char* realm, const char* password) {
    const std::string prefix = std::string(user) + ":" + realm + ":";
    return prefix + Md5Hex(prefix + password) + "\n";
}

bool PortAccepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

void ChownTree(const fs::path& path, uid_t uid, gid_t gid) {
    ::lchown(path.c_str(), uid, gid);
    // symlink_status does not follow links, so a link to a folder changes owner itself but its
    // target is not walked.
    if (fs::is_directory(fs::symlink_status(path))) {
        for (const auto& entry : fs::recursive_directory_iterator(path)) {
            ::lchown(entry.path().c_str(), uid, gid);
        }
    }
}

} // namespace

// Binds to port 0 and asks the kernel which port it chose. The socket is closed before returning,
// so the number is a candidate and not a reservation; Start tries again if another process takes
// it first.
int FreeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket failed");
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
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
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/valto-school-XXXXXX";
    // mkdtemp replaces the X characters in place, which is why pattern is a mutable string and
    // becomes root_ afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create " + pattern);
    }
    root_ = pattern;
    davRoot_ = root_ + "/htdocs/dav";
    pubRoot_ = root_ + "/htdocs/pub";
    runDir_ = root_ + "/run";
    logDir_ = root_ + "/logs";
    snippetDir_ = root_ + "/conf.d";
    authFile_ = root_ + "/users";
    for (const auto& dir : {davRoot_, pubRoot_, runDir_, logDir_, snippetDir_}) {
        fs::create_directories(dir);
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
        // From here on, a workerUid_ of 0 or more tells Start and Own that files must change
        // owner.
        workerUid_ = static_cast<int>(pw->pw_uid);
        workerGid_ = static_cast<int>(pw->pw_gid);
    }
    try {
        WriteAuthFile();
        if (options_.demoTree) {
            PutDemoTree();
        }
        Start();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the child process and the
        // temporary tree have to be cleared here.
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

// The path is appended byte for byte, without percent-encoding; the caller passes it in the form
// the request should carry.
std::string SchoolServer::DavUrl(std::string_view cp932Path) const {
    return "http://" + HostPort() + "/dav/" + std::string(cp932Path);
}

std::string SchoolServer::PubUrl(std::string_view path) const {
    return "http://" + HostPort() + "/pub/" + std::string(path);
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
        // The caller's variables go in first, so the names set below win over entries of the same
        // name.
        std::map<std::string, std::string> vars = options_.vars;
        vars["PORT"] = std::to_string(port_);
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
        // Written again on each try, because a snippet may contain the port, which changes.
        for (const auto& [name, text] : options_.snippets) {
            WriteWhole(snippetDir_ + "/" + name, Substitute(text, vars));
        }
        WriteWhole(conf, Substitute(ReadWhole(VALTO_SCHOOL_SERVER_CONF), vars));
        // Must follow the writes above and precede the fork: files created by root would otherwise
        // keep root as owner when the workers start.
        if (workerUid_ >= 0) {
            ChownTree(root_, static_cast<uid_t>(workerUid_), static_cast<gid_t>(workerGid_));
        }

        // Taken before the fork so the child can compare. If the parent dies before prctl takes
        // effect, no death signal would come; the child then sees another parent id and exits.
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid < 0) {
            throw std::runtime_error("fork failed");
        }
        if (pid == 0) {
            // The server goes down with the test process, however it ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) {
                ::_exit(127);
            }
            ::setpgid(0, 0);
            // The copies made by dup2 do not inherit O_CLOEXEC, so output and error stay open
            // across exec while this descriptor closes.
            const int out = ::open((logDir_ + "/stderr.log").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (out >= 0) {
                ::dup2(out, 1);
                ::dup2(out, 2);
            }
            ::execl(kApache, "apache2", "-d", root_.c_str(), "-f", conf.c_str(), "-DFOREGROUND",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        pid_ = pid;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool exited = false;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // Exit is checked before the port: once the child is gone, a connection accepted by
            // another process on that port is not taken for the server. waitpid has reaped the
            // child, so pid_ is cleared to keep Stop from signalling a number that may be reused.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                exited = true;
                pid_ = -1;
                break;
            }
            if (PortAccepts(port_)) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!exited) {
            break; // running but not listening: give up below
        }
        // Only a port clash is worth another try with a new port; a configuration error would just
        // repeat.
        if (ErrorLogTail().find("Address already in use") == std::string::npos) {
            break;
        }
    }
    throw std::runtime_error("the school server did not start:\n" + ErrorLogTail());
}

void SchoolServer::Stop() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // Apache gets three seconds to end by itself after SIGTERM. The group kill that follows
        // works because the child made itself the leader of a group numbered pid_.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        bool gone = false;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                gone = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Whatever is left of the group (workers included) is killed.
        ::kill(-pid_, SIGKILL);
        // After SIGKILL a blocking wait is short, and it keeps a zombie from staying behind.
        if (!gone) {
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    // The variable keeps the tree for inspection whatever its value, even empty. The error_code
    // overload stops a failed removal from throwing out of the destructor.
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

void SchoolServer::PutFile(std::string_view relPath, std::string_view content) {
    const std::string path = LocalPath(relPath);
    fs::create_directories(fs::path(path).parent_path());
    WriteWhole(path, content);
    Own(path);
}

void SchoolServer::MakeFolder(std::string_view relPath) {
    const std::string path = LocalPath(relPath);
    fs::create_directories(path);
    Own(path);
}

void SchoolServer::PutPubFile(std::string_view relPath, std::string_view content) {
    const std::string path = pubRoot_ + "/" + std::string(relPath);
    fs::create_directories(fs::path(path).parent_path());
    WriteWhole(path, content);
    Own(path);
}

// A missing file also reads as empty; Exists tells the two apart.
std::string SchoolServer::ReadFile(std::string_view relPath) const {
    return ReadWhole(LocalPath(relPath));
}

bool SchoolServer::Exists(std::string_view relPath) const {
    // Looks at the entry itself, so a dangling link counts as existing.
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

std::string SchoolServer::ErrorLogTail() const {
    std::string text = ReadWhole(logDir_ + "/stderr.log") + ReadWhole(logDir_ + "/error.log");
    constexpr std::size_t kTail = 4000;
    // Keeps the last 4000 bytes of both logs joined: of 5000 bytes the first 1000 go. The error
    // log comes last and so survives the cut longest.
    if (text.size() > kTail) {
        text.erase(0, text.size() - kTail);
    }
    return text;
}

void SchoolServerTest::SetUp() {
    // ServerOptions is virtual and is called here, not in a constructor, so a derived fixture's
    // override takes effect.
    server_ = std::make_unique<SchoolServer>(ServerOptions());
}

void SchoolServerTest::TearDown() {
    server_.reset();
}

} // namespace outside
