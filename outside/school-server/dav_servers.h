#pragma once
// The WebDAV servers a school may run instead of Apache, for the tests that
// try the folder client on each: nginx with its dav-ext module, lighttpd
// with mod_webdav, `rclone serve webdav` and sabre/dav under PHP's built-in
// server, each started from its configuration in conf/ (rclone from its
// command line), and Apache as the school server stand-in
// (school_server_core.h) starts it.
//
// Each serves a folder of its own below "/dav/" on a free port of 127.0.0.1
// behind Basic authentication with the school server's teacher login, runs
// as the user the test runs as and writes nothing outside its temporary
// folder (its files, logs, locks and property stores), which goes with the
// object. Paths given to the file functions are UTF-8 and relative to the
// WebDAV root; the URLs it hands out are code page 932 and unescaped, as the
// client holds them.

#include "outside/school-server/school_server_core.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace outside {

enum class DavServerKind { Apache, Nginx, Lighttpd, Rclone, SabreDav };

inline constexpr DavServerKind kDavServerKinds[] = {DavServerKind::Apache, DavServerKind::Nginx,
                                                    DavServerKind::Lighttpd, DavServerKind::Rclone,
                                                    DavServerKind::SabreDav};

// "Apache", "nginx", "lighttpd", "rclone", "sabredav".
const char* DavServerName(DavServerKind kind);

class DavServer {
public:
    // Starts a server of that kind; throws std::runtime_error with its log
    // when it does not come up within a few seconds.
    static std::unique_ptr<DavServer> Start(DavServerKind kind);
    virtual ~DavServer() = default;
    DavServer(const DavServer&) = delete;
    DavServer& operator=(const DavServer&) = delete;

    DavServerKind Kind() const { return kind_; }
    const char* Name() const { return DavServerName(kind_); }
    // Whether it keeps dead properties, such as the client's template and
    // author marks; one that does not refuses to set them.
    bool KeepsDeadProperties() const;

    virtual int Port() const = 0;
    // "127.0.0.1:<port>".
    std::string HostPort() const;
    // "http://127.0.0.1:<port>", what the start parameters call ServerURL.
    std::string ServerUrl() const;
    // ServerUrl() + "/dav/" + path (code page 932, unescaped).
    std::string DavUrl(std::string_view cp932Path = {}) const;

    // The folder behind "/dav/" (UTF-8).
    virtual const std::string& DavRoot() const = 0;
    // Files and folders straight into that folder, parents created.
    virtual void PutFile(std::string_view relPath, std::string_view content) = 0;
    // A file of that many zero bytes that takes no room on the disk.
    virtual void MakeSparseFile(std::string_view relPath, std::uint64_t bytes) = 0;
    virtual void MakeFolder(std::string_view relPath) = 0;
    std::string ReadFile(std::string_view relPath) const;
    bool Exists(std::string_view relPath) const;

    // The end of the server's logs, for failure messages.
    virtual std::string LogTail() const = 0;

protected:
    explicit DavServer(DavServerKind kind) : kind_(kind) {}

private:
    DavServerKind kind_;
};

} // namespace outside
