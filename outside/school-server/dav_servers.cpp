/*
 * Runs one of several WebDAV servers behind a common interface, so that a test can be repeated on
 * each. DavServer::Start picks the implementation: Apache is passed on to a SchoolServer, the
 * others are child processes of an OtherServer. That one makes a temporary folder, writes the user
 * file, then tries ports until the program listens, and takes both process and folder away when
 * destroyed. The file functions work straight on the local folder, not through the server, and the
 * base class builds its URLs from Port() alone.
 */
#include "outside/school-server/dav_servers.h"

#include "outside/school-server/server_process.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <vector>

#ifndef VALTO_DAV_SERVER_CONF_DIR
#error "VALTO_DAV_SERVER_CONF_DIR must name the folder of the configurations"
#endif

namespace fs = std::filesystem;

namespace outside {
namespace {

std::string ConfFile(const char* name) {
    return std::string(VALTO_DAV_SERVER_CONF_DIR) + "/" + name;
}

// The school server stand-in, seen as one of the servers.
class ApacheServer final : public DavServer {
public:
    ApacheServer() : DavServer(DavServerKind::Apache) {}
    int Port() const override { return server.Port(); }
    const std::string& DavRoot() const override { return server.DavRoot(); }
    void PutFile(std::string_view relPath, std::string_view content) override {
        server.PutFile(relPath, content);
    }
    void MakeSparseFile(std::string_view relPath, std::uint64_t bytes) override {
        server.MakeSparseFile(relPath, bytes);
    }
    void MakeFolder(std::string_view relPath) override { server.MakeFolder(relPath); }
    std::string LogTail() const override { return server.ErrorLogTail(); }

private:
    SchoolServer server;
};

// One of the others: a program started on a free port with the folder
// below /dav/ in a temporary folder of its own, which holds its
// configuration, logs and stores too.
class OtherServer final : public DavServer {
public:
    explicit OtherServer(DavServerKind kind) : DavServer(kind) {
        const char* tmp = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. For nginx this gives "/tmp/valto-nginx-XXXXXX", whose
        // X's mkdtemp overwrites in place, so pattern holds the real name afterwards.
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                              "/valto-" + Name() + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create " + pattern);
        }
        root = pattern;
        davRoot = root + "/htdocs/dav";
        // The destructor does not run for an object whose constructor throws, so the folder and a
        // process already started are cleared up here before the error goes on.
        try {
            for (const char* dir : {"/htdocs/dav", "/logs", "/run"}) {
                fs::create_directories(root + dir);
            }
            // Has to exist before Start, which hands its path to the servers. Rclone is the
            // exception and gets the login on its command line.
            server_process::WriteWhole(
                root + "/users",
                server_process::BasicLine(SchoolServer::kTeacher, SchoolServer::kTeacherPassword));
            Start();
        } catch (...) {
            Stop();
            throw;
        }
    }
    ~OtherServer() override { Stop(); }

    int Port() const override { return port; }
    const std::string& DavRoot() const override { return davRoot; }
    void PutFile(std::string_view relPath, std::string_view content) override {
        const fs::path path = Local(relPath);
        fs::create_directories(path.parent_path());
        server_process::WriteWhole(path, content);
    }
    void MakeSparseFile(std::string_view relPath, std::uint64_t bytes) override {
        // Creates the empty file and its parents first, because resize_file only works on a file
        // that exists; growing it then writes no data.
        PutFile(relPath, {});
        fs::resize_file(Local(relPath), bytes);
    }
    void MakeFolder(std::string_view relPath) override { fs::create_directories(Local(relPath)); }
    std::string LogTail() const override {
        // The error log comes last, so it is favoured when the text is cut. With 3000 bytes of
        // output and 2000 of errors, the last 2000 of the output and all of the errors remain.
        std::string text;
        for (const char* log : {"/logs/output.log", "/logs/error.log"}) {
            text += server_process::ReadWhole(root + log);
        }
        constexpr std::size_t kTail = 4000;
        return text.size() > kTail ? text.substr(text.size() - kTail) : text;
    }

private:
    // relPath must not begin with "/": joining an absolute path would drop davRoot.
    fs::path Local(std::string_view relPath) const { return fs::path(davRoot) / relPath; }

    // The command line of the server, its configuration written for the port.
    std::vector<std::string> Command() const {
        // Depends on the current port, so Start calls Command again for each try and the
        // configuration is written anew with it.
        std::map<std::string, std::string> vars = {
            {"ROOT", root},
            {"DOC_ROOT", root + "/htdocs"},
            {"PORT", std::to_string(port)},
            {"AUTH_FILE", root + "/users"},
            {"REALM", SchoolServer::kRealm},
            // A master run by root gives its workers to "nobody" unless told.
            {"USER_LINE", ::geteuid() == 0 ? "user root;" : ""},
        };
        // Fills in the template and writes it under its own name into root, then returns the path
        // for the command line. Only the branch of the chosen server calls it.
        const auto configure = [&](const char* name) {
            const std::string conf = root + "/" + name;
            server_process::WriteWhole(
                conf, server_process::Substitute(server_process::ReadWhole(ConfFile(name)), vars));
            return conf;
        };
        const std::string address = "127.0.0.1:" + std::to_string(port);
        switch (Kind()) {
        case DavServerKind::Nginx:
            // The error log is also named on the command line, so that messages from before the
            // configuration is read land where LogTail looks.
            return {"/usr/sbin/nginx",         "-p", root, "-e", root + "/logs/error.log", "-c",
                    configure("nginx.conf.in")};
        case DavServerKind::Lighttpd:
            // -D keeps lighttpd in the foreground, so the process that was spawned stays the
            // server and can be stopped by its pid.
            return {"/usr/sbin/lighttpd", "-D", "-f", configure("lighttpd.conf.in")};
        case DavServerKind::Rclone:
            // No cache of the folder's listing: the tests change it behind
            // the server's back.
            return {"/usr/bin/rclone",  "serve",
                    "webdav",           davRoot,
                    "--addr",           address,
                    "--baseurl",        "/dav",
                    "--user",           SchoolServer::kTeacher,
                    "--pass",           SchoolServer::kTeacherPassword,
                    "--dir-cache-time", "0s",
                    "--config",         root + "/run/rclone.conf",
                    "--cache-dir",      root + "/run/cache"};
        case DavServerKind::SabreDav:
            // PHP's built-in server hands the requests to the script. The script is used from the
            // configuration folder as it is, without substitution; folder, users, locks and realm
            // are passed in the DAV_ variables that Start sets. The error log is put where LogTail
            // reads it.
            return {"/usr/bin/php",
                    "-d",
                    "display_errors=0",
                    "-d",
                    "log_errors=1",
                    "-d",
                    "error_log=" + root + "/logs/error.log",
                    "-d",
                    "sys_temp_dir=" + root + "/run",
                    "-d",
                    "upload_tmp_dir=" + root + "/run",
                    "-d",
                    "include_path=/usr/share/php",
                    "-S",
                    address,
                    ConfFile("sabredav.php")};
        // DavServer::Start never makes an OtherServer for Apache, so reaching this is a mistake in
        // the program and ends in the logic_error.
        case DavServerKind::Apache:
            break;
        }
        throw std::logic_error("no command for this server");
    }

    void Start() {
        // Home, configuration and cache folders point into root, which keeps the programs from
        // reading or writing the user's own.
        const std::map<std::string, std::string> environment = {
            {"HOME", root + "/run"},
            {"XDG_CONFIG_HOME", root + "/run"},
            {"XDG_CACHE_HOME", root + "/run"},
            {"DAV_ROOT", davRoot},
            {"DAV_USERS", root + "/users"},
            {"DAV_LOCKS", root + "/run/locks"},
            {"DAV_REALM", SchoolServer::kRealm},
        };
        for (int tries = 0; tries < 3; ++tries) {
            port = FreeLoopbackPort();
            pid = server_process::Spawn(Command(), root + "/logs/output.log", environment);
            // Yes ends the search. Silent gives up at once, as a new port would not help. Any
            // other result is tried again only if the log speaks of an address "in use", up to
            // three tries in all.
            const server_process::Listening listening = server_process::AwaitListening(pid, port);
            if (listening == server_process::Listening::Yes) {
                return;
            }
            // Another process may have taken the port in between: again.
            if (listening == server_process::Listening::Silent ||
                LogTail().find("in use") == std::string::npos) {
                break;
            }
        }
        // The log goes into the message here because the constructor's catch then calls Stop,
        // which removes the log files.
        throw std::runtime_error(std::string("the ") + Name() + " server did not start:\n" +
                                 LogTail());
    }

    void Stop() {
        // The process goes first, since a running server could still write into the folder being
        // removed.
        server_process::Stop(pid, port);
        // Setting VALTO_KEEP_SCHOOL_SERVER, even to an empty value, leaves the folder for
        // inspection.
        if (!root.empty() && std::getenv("VALTO_KEEP_SCHOOL_SERVER") == nullptr) {
            // Stop also runs in the destructor, where an exception would end the program, so a
            // failed removal is ignored.
            std::error_code ignored;
            fs::remove_all(root, ignored);
        }
    }

    std::string root;
    std::string davRoot;
    // Stop sees these first values of port and pid when the constructor fails before anything was
    // spawned.
    int port = 0;
    int pid = -1;
};

} // namespace

const char* DavServerName(DavServerKind kind) {
    switch (kind) {
    case DavServerKind::Apache:
        return "Apache";
    case DavServerKind::Nginx:
        return "nginx";
    case DavServerKind::Lighttpd:
        return "lighttpd";
    case DavServerKind::Rclone:
        return "rclone";
    case DavServerKind::SabreDav:
        return "sabredav";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

std::unique_ptr<DavServer> DavServer::Start(DavServerKind kind) {
    if (kind == DavServerKind::Apache) {
        return std::make_unique<ApacheServer>();
    }
    return std::make_unique<OtherServer>(kind);
}

bool DavServer::KeepsDeadProperties() const {
    // Tests that need such properties have to ask this first, as nginx and rclone do not keep
    // them.
    return kind_ != DavServerKind::Nginx && kind_ != DavServerKind::Rclone;
}

std::string DavServer::HostPort() const {
    return "127.0.0.1:" + std::to_string(Port());
}

std::string DavServer::ServerUrl() const {
    return "http://" + HostPort();
}

std::string DavServer::DavUrl(std::string_view cp932Path) const {
    // Nothing is escaped or converted; an empty path gives the root with its closing slash.
    return ServerUrl() + "/dav/" + std::string(cp932Path);
}

std::string DavServer::ReadFile(std::string_view relPath) const {
    return server_process::ReadWhole(fs::path(DavRoot()) / relPath);
}

bool DavServer::Exists(std::string_view relPath) const {
    // symlink_status does not follow links, so a link whose target is gone still counts as
    // existing.
    return fs::exists(fs::symlink_status(fs::path(DavRoot()) / relPath));
}

} // namespace outside
