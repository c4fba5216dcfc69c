#pragma once
// The school server stand-in: Apache httpd with mod_dav on 127.0.0.1, started
// from conf/httpd.conf.in with its own server root, document root and logs in
// a temporary folder, and stopped (killed by pid) when the object goes.
//
//   http://127.0.0.1:<port>/dav/...   WebDAV, Basic or Digest authentication
//   http://127.0.0.1:<port>/pub/...   plain files without authentication
//
// Paths given to the put functions are relative to the WebDAV root (the
// folder behind "/dav/") and UTF-8; the URLs it hands out are code page 932
// and unescaped, as the client holds them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace outside {

enum class AuthKind { Basic, Digest };

struct SchoolServerOptions {
    AuthKind auth = AuthKind::Basic;
    // Extra configuration snippets: file name ("*.conf") -> text. @NAME@ in
    // a snippet is replaced by the vars below and by the fixture's own
    // (PORT, DOC_ROOT, RUN_DIR, LOG_DIR, MODULES, SNIPPET_DIR, SERVER_ROOT).
    std::map<std::string, std::string> snippets;
    std::map<std::string, std::string> vars;
    // Fill the document root with the small demo school tree.
    bool demoTree = false;
};

class SchoolServer {
public:
    static constexpr const char* kTeacher = "teacher";
    static constexpr const char* kTeacherPassword = "kyoshi-2026";
    static constexpr const char* kPupil = "pupil";
    static constexpr const char* kPupilPassword = "seito-2026";
    static constexpr const char* kRealm = "school";

    // Starts the server; throws std::runtime_error with the error log when it
    // does not come up within a few seconds.
    explicit SchoolServer(SchoolServerOptions options = {});
    ~SchoolServer();
    SchoolServer(const SchoolServer&) = delete;
    SchoolServer& operator=(const SchoolServer&) = delete;

    int Port() const { return port_; }
    // "127.0.0.1:<port>", the server URL without scheme.
    std::string HostPort() const;
    // "http://127.0.0.1:<port>/dav/" + path (code page 932 path, unescaped).
    std::string DavUrl(std::string_view cp932Path = {}) const;
    // "http://127.0.0.1:<port>/pub/" + path.
    std::string PubUrl(std::string_view path = {}) const;

    // Local folders (UTF-8).
    const std::string& DavRoot() const { return davRoot_; }
    const std::string& PubRoot() const { return pubRoot_; }
    const std::string& LogDir() const { return logDir_; }

    // Files and folders straight into the document root, parents created.
    // Paths are UTF-8 and relative to the WebDAV root (or to pub).
    void PutFile(std::string_view relPath, std::string_view content);
    void MakeFolder(std::string_view relPath);
    void PutPubFile(std::string_view relPath, std::string_view content);
    std::string ReadFile(std::string_view relPath) const;
    bool Exists(std::string_view relPath) const;
    // The small school tree of the demo.
    void PutDemoTree();

    // The tail of the error log, for failure messages.
    std::string ErrorLogTail() const;

private:
    void Start();
    void Stop();
    void Own(const std::string& path) const;
    void WriteAuthFile() const;
    std::string LocalPath(std::string_view relPath) const;

    SchoolServerOptions options_;
    std::string root_;
    std::string davRoot_;
    std::string pubRoot_;
    std::string runDir_;
    std::string logDir_;
    std::string snippetDir_;
    std::string authFile_;
    int port_ = 0;
    int pid_ = -1;
    int workerUid_ = -1; // set when running as root: the user the workers run as
    int workerGid_ = -1;
};

// A test that has the server running for its whole body.
class SchoolServerTest : public ::testing::Test {
protected:
    // Override to change the options before the server starts.
    virtual SchoolServerOptions ServerOptions() const { return {}; }
    void SetUp() override;
    void TearDown() override;

    SchoolServer& Server() { return *server_; }

private:
    std::unique_ptr<SchoolServer> server_;
};

// A free loopback TCP port (bound once and released).
int FreeLoopbackPort();

} // namespace outside
