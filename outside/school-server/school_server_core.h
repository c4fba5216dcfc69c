#pragma once
// The school server stand-in: Apache httpd with mod_dav on 127.0.0.1, started
// from conf/httpd.conf.in with its own server root, document root and logs in
// a temporary folder, and stopped (killed by pid) when the object goes.
//
//   http://127.0.0.1:<port>/dav/...   WebDAV, Basic or Digest authentication
//   http://127.0.0.1:<port>/pub/...   plain files without authentication
//   http://127.0.0.1:<port>/sw/kyozai/... the question bank, Basic
//                                       authentication
//
// Paths given to the put functions are relative to the WebDAV root (the
// folder behind "/dav/") and UTF-8; the URLs it hands out are code page 932
// and unescaped, as the client holds them.
//
// Apache listens on the loopback only: on 127.0.0.1 and, when the options
// ask for it, on [::1] at the same port; a snippet with a Listen line of its
// own is refused. Under root the workers run as www-data (or nobody) and the
// server's folder is theirs; it lies below TMPDIR when they can enter it,
// else below /tmp.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace outside {

enum class AuthKind { Basic, Digest };

struct SchoolServerOptions {
    AuthKind auth = AuthKind::Basic;
    // Extra configuration snippets: file name ("*.conf") -> text. @NAME@ in
    // a snippet is replaced by the vars below and by the server's own
    // (PORT, SERVER_ROOT, DOC_ROOT, RUN_DIR, LOG_DIR, MODULES, SNIPPET_DIR,
    // AUTH_FILE, REALM, AUTH_TYPE).
    std::map<std::string, std::string> snippets;
    std::map<std::string, std::string> vars;
    // Local files copied below the server root before the start: path below
    // the root -> source. The workers can read the copies wherever the
    // sources lie (under root they run as another user).
    std::map<std::string, std::string> files;
    // Fill the document root with the small demo school tree.
    bool demoTree = false;
    // Listen on the IPv6 loopback [::1] too (see HasIpv6Loopback).
    bool ipv6 = false;

    bool operator==(const SchoolServerOptions&) const = default;
};

class SchoolServer {
public:
    static constexpr const char* kTeacher = "teacher";
    static constexpr const char* kTeacherPassword = "kyoshi-2026";
    static constexpr const char* kPupil = "pupil";
    static constexpr const char* kPupilPassword = "seito-2026";
    static constexpr const char* kRealm = "school";

    // Starts the server; throws std::runtime_error with the error log when it
    // does not come up within a few seconds, std::invalid_argument for a
    // snippet that would open a port of its own.
    explicit SchoolServer(SchoolServerOptions options = {});
    ~SchoolServer();
    SchoolServer(const SchoolServer&) = delete;
    SchoolServer& operator=(const SchoolServer&) = delete;

    const SchoolServerOptions& Options() const { return options_; }
    int Port() const { return port_; }
    // The Apache parent process.
    int ProcessId() const { return pid_; }
    // "127.0.0.1:<port>", the server URL without scheme.
    std::string HostPort() const;
    // "http://127.0.0.1:<port>/dav/" + path (code page 932 path, unescaped).
    std::string DavUrl(std::string_view cp932Path = {}) const;
    // "http://127.0.0.1:<port>/pub/" + path.
    std::string PubUrl(std::string_view path = {}) const;
    // "http://127.0.0.1:<port>", what the start parameters call ServerURL.
    std::string ServerUrl() const;
    // "[::1]:<port>", where the options ask for IPv6.
    std::string Ipv6HostPort() const;

    // Local folders (UTF-8).
    const std::string& ServerRoot() const { return root_; }
    const std::string& DavRoot() const { return davRoot_; }
    const std::string& PubRoot() const { return pubRoot_; }
    const std::string& KyozaiRoot() const { return kyozaiRoot_; }
    const std::string& LogDir() const { return logDir_; }

    // Files and folders straight into the document root, parents created.
    // Paths are UTF-8 and relative to the WebDAV root (or to pub).
    void PutFile(std::string_view relPath, std::string_view content);
    // A file of that many zero bytes that takes no room on the disk.
    void MakeSparseFile(std::string_view relPath, std::uint64_t bytes);
    void MakeFolder(std::string_view relPath);
    void PutPubFile(std::string_view relPath, std::string_view content);
    // A file of the question bank: relPath below "/sw/kyozai/".
    void PutKyozaiFile(std::string_view relPath, std::string_view content);
    std::string ReadFile(std::string_view relPath) const;
    bool Exists(std::string_view relPath) const;
    // The small school tree of the demo.
    void PutDemoTree();

    // The access log since the start or the last Reset, one line per
    // request: `127.0.0.1 "PROPFIND /dav/a/ HTTP/1.1" 207 1234`. Every
    // request answered before the call is in it: Apache writes a line only
    // after its reply has gone out, so the call first waits until no worker
    // is busy with a request (the harness's own look at the workers' states,
    // at "/server-status", is left out). The lines stand in the order Apache
    // wrote them, which for replies close together need not be the order of
    // the requests.
    std::vector<std::string> AccessLog() const;

    // Back to the state of a fresh start without restarting Apache: the
    // document root emptied (the WebDAV and public folders stay, empty; what
    // the snippets' programs keep beside them goes), the WebDAV locks
    // dropped, the demo tree put back when the options ask for it, the
    // access log read from here on. Port, users and configuration stay.
    // Call it only while no request is under way.
    void Reset();

    // The tail of the error log, for failure messages.
    std::string ErrorLogTail() const;

private:
    void Start();
    void Stop();
    void Own(const std::string& path) const;
    void putFileBelow(const std::string& root, std::string_view relPath,
                      std::string_view content) const;
    void WriteAuthFile() const;
    void CopyFiles() const;
    void AwaitIdleWorkers() const;
    std::string LocalPath(std::string_view relPath) const;
    std::string AccessLogPath() const { return logDir_ + "/access.log"; }

    SchoolServerOptions options_;
    std::string root_;
    std::string davRoot_;
    std::string pubRoot_;
    std::string kyozaiRoot_;
    std::string runDir_;
    std::string logDir_;
    std::string snippetDir_;
    std::string authFile_;
    int port_ = 0;
    int pid_ = -1;
    int workerUid_ = -1; // set when running as root: the user the workers run as
    int workerGid_ = -1;
    std::size_t accessLogStart_ = 0; // byte offset of the first line AccessLog() returns
};

// A free loopback TCP port (bound once and released).
int FreeLoopbackPort();

// How many of the access-log lines [from, to) were answered with the
// server's challenge (401).
std::size_t ChallengesLogged(const std::vector<std::string>& lines, std::size_t from = 0,
                             std::size_t to = static_cast<std::size_t>(-1));
// The lines one under another, for failure messages.
std::string LogText(const std::vector<std::string>& lines);

} // namespace outside
