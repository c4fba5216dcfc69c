#pragma once
// The servers the web-page objects talk to, as the school server stand-in
// (outside/school-server) with the script stand-ins of this folder:
//
// - the school server's part of the WebDAV self-test: the init script
//   "/pellio/pellio.php" and the test area "/pellio/main/" (WebDAV);
// - an update server: "/autoupd/download.php" and "/autoupd/upload.php" over
//   a store of files named by patch paths;
// - the installation-report server: HTTPS only, with a certificate of a test
//   authority made by the openssl program, and "/ksr_established.php".
//
// All of them behind the stand-in's login (teacher, pupil), except the report.

#include "outside/school-server/school_server_core.h"

#include <string>
#include <string_view>
#include <vector>

namespace outside {

// Adds the init script and the test area. The script hands out `folder`
// (a fresh name per request when empty) after checking the init password.
SchoolServerOptions WithPellioScript(SchoolServerOptions options = {}, std::string folder = {},
                                     std::string initPassword = "qorwem");
// "127.0.0.1:<port>/", the server as a page names it to the self-test.
std::string PellioServerAddress(const SchoolServer& server);
// The local folder behind "/pellio/main/" (UTF-8).
std::string PellioAreaPath(const SchoolServer& server);

// Adds the update scripts.
SchoolServerOptions WithUpdateScripts(SchoolServerOptions options = {});
// The local folder of the update store (UTF-8).
std::string UpdateStorePath(const SchoolServer& server);
// A file of the store, parents created, readable and replaceable by the
// server's workers.
void PutUpdateFile(const SchoolServer& server, std::string_view patchPath, std::string_view bytes);

// A test authority and a server certificate it signed, both valid for two
// days, made in `folder` with the openssl program. subjectAltNames as openssl
// writes them ("DNS:localhost,IP:127.0.0.1"). Throws std::runtime_error when
// openssl fails.
struct TestCertificates {
    std::string authorityFile; // the authority's certificate (PEM), for the clients' trust
    std::string certificateFile;
    std::string keyFile;
};
TestCertificates MakeTestCertificates(const std::string& folder,
                                      const std::string& subjectAltNames = "DNS:localhost,"
                                                                           "IP:127.0.0.1");
// A report server presenting that certificate; every report is answered with
// returnCode.
SchoolServerOptions ReportServerOptions(const TestCertificates& certificates,
                                        std::string returnCode);

// The requests the scripts received, oldest first. detail: the init
// request's "func", the patch path (and for uploads the body's length after
// a TAB), the reported school code, each form-decoded.
struct ScriptNote {
    std::string script; // "pellio", "download", "upload", "report"
    std::string login;
    std::string userAgent;
    std::string contentType;
    std::string detail;
};
std::vector<ScriptNote> ReceivedScriptRequests(const SchoolServer& server);

} // namespace outside
