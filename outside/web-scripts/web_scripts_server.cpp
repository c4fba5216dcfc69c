#include "outside/web-scripts/web_scripts_server.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace outside {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a request log not yet written means no
// requests.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DocRoot(const SchoolServer& server) {
    return fs::path(server.DavRoot()).parent_path().string();
}

// Assigns a fixed key, so options that pass through here twice still hold one entry for the
// program.
SchoolServerOptions WithScriptsProgram(SchoolServerOptions options) {
    options.files["cgi-bin/web-scripts"] = VALTO_WEB_SCRIPTS_BIN;
    return options;
}

// Runs the program with the arguments (no shell); throws when it fails.
void RunProgram(const std::vector<std::string>& args) {
    // The pointers borrow from args, which outlives the spawn; the list must end with a null
    // pointer.
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With no input a prompt cannot hang the test. Standard error stays inherited, so the
    // program's own messages remain visible.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // The wait happens only after a successful spawn. An end by signal counts as failure just as a
    // nonzero exit code does; args.at(1) names the openssl subcommand, such as "req".
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error("openssl failed: " + args.at(1));
    }
}

} // namespace

SchoolServerOptions WithPellioScript(SchoolServerOptions options, std::string folder,
                                     std::string initPassword) {
    options.snippets["pellio.conf"] = ReadWhole(VALTO_WEB_SCRIPTS_CONF_DIR "/pellio.conf.in");
    options.vars["PELLIO_FOLDER"] = std::move(folder);
    options.vars["PELLIO_INIT_PASSWORD"] = std::move(initPassword);
    return WithScriptsProgram(std::move(options));
}

std::string PellioServerAddress(const SchoolServer& server) {
    return server.HostPort() + "/";
}

std::string PellioAreaPath(const SchoolServer& server) {
    return DocRoot(server) + "/pellio/main";
}

SchoolServerOptions WithUpdateScripts(SchoolServerOptions options) {
    options.snippets["update.conf"] = ReadWhole(VALTO_WEB_SCRIPTS_CONF_DIR "/update.conf.in");
    // The upload script answers a stored file by redirecting to this reply.
    options.files["web-replies/ok.txt"] = VALTO_WEB_SCRIPTS_CONF_DIR "/ok.txt";
    return WithScriptsProgram(std::move(options));
}

std::string UpdateStorePath(const SchoolServer& server) {
    return DocRoot(server) + "/autoupd";
}

void PutUpdateFile(const SchoolServer& server, std::string_view patchPath, std::string_view bytes) {
    const fs::path root = DocRoot(server);
    // patchPath has to be relative: joining an absolute path would replace the store's path
    // instead of extending it.
    const fs::path path = fs::path(UpdateStorePath(server)) / patchPath;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Under root the workers are another user: they own the document root,
    // and get what is put below it.
    struct stat owner {};
    if (::stat(root.c_str(), &owner) == 0) {
        // Walks from the file up to, but not including, the root: for "a/b.dat" it changes b.dat,
        // a and autoupd. The second condition ends the walk at "/", which is its own parent.
        for (fs::path p = path; p != root && p.has_relative_path(); p = p.parent_path()) {
            ::lchown(p.c_str(), owner.st_uid, owner.st_gid);
        }
    }
}

TestCertificates MakeTestCertificates(const std::string& folder,
                                      const std::string& subjectAltNames) {
    fs::create_directories(folder);
    TestCertificates made;
    made.authorityFile = folder + "/authority.pem";
    made.certificateFile = folder + "/server.pem";
    made.keyFile = folder + "/server.key";
    const std::string authorityKey = folder + "/authority.key";
    const std::string request = folder + "/server.csr";
    // Shared by both keys. "-nodes" leaves them unencrypted, so openssl asks for no passphrase.
    const std::vector<std::string> ecKey = {"-newkey", "ec", "-pkeyopt",
                                            "ec_paramgen_curve:prime256v1", "-nodes"};
    // "-x509" makes a self-signed certificate at once; the server's call below lacks it and yields
    // only a signing request.
    std::vector<std::string> authority = {"openssl", "req", "-x509"};
    authority.insert(authority.end(), ecKey.begin(), ecKey.end());
    authority.insert(authority.end(),
                     {"-keyout", authorityKey, "-out", made.authorityFile, "-days", "2", "-subj",
                      "/CN=Valto Test Authority", "-addext", "basicConstraints=critical,CA:TRUE",
                      "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    RunProgram(authority);
    std::vector<std::string> server = {"openssl", "req"};
    server.insert(server.end(), ecKey.begin(), ecKey.end());
    server.insert(server.end(),
                  {"-keyout", made.keyFile, "-out", request, "-subj", "/CN=Valto Test Server",
                   "-addext", "subjectAltName=" + subjectAltNames});
    RunProgram(server);
    // Needs the files of both earlier runs. Signing a request drops its extensions by default, so
    // without "-copy_extensions" the certificate would lose its subjectAltName and clients would
    // reject the host name.
    RunProgram({"openssl", "x509", "-req", "-in", request, "-CA", made.authorityFile, "-CAkey",
                authorityKey, "-CAcreateserial", "-out", made.certificateFile, "-days", "2",
                "-copy_extensions", "copyall"});
    return made;
}

SchoolServerOptions ReportServerOptions(const TestCertificates& certificates,
                                        std::string returnCode) {
    SchoolServerOptions options;
    options.snippets["report.conf"] = ReadWhole(VALTO_WEB_SCRIPTS_CONF_DIR "/report.conf.in");
    // The reply is written beside the certificate, so a second call with certificates from the
    // same folder overwrites it. returnCode goes in unescaped: "0" gives returncode='0'.
    const std::string reply = fs::path(certificates.certificateFile).parent_path() / "report.txt";
    std::ofstream(reply, std::ios::binary | std::ios::trunc)
        << "<html><body>returncode='" << returnCode << "'</body></html>\n";
    options.files["web-replies/report.txt"] = reply;
    options.files["tls/server.pem"] = certificates.certificateFile;
    options.files["tls/server.key"] = certificates.keyFile;
    return WithScriptsProgram(std::move(options));
}

// Splits each line in the order the CGI program writes it; an empty login between two TABs stays
// an empty field.
std::vector<ScriptNote> ReceivedScriptRequests(const SchoolServer& server) {
    std::vector<ScriptNote> notes;
    std::istringstream lines(ReadWhole(DocRoot(server) + "/web-scripts.log"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        ScriptNote note;
        std::getline(fields, note.script, '\t');
        std::getline(fields, note.login, '\t');
        std::getline(fields, note.userAgent, '\t');
        std::getline(fields, note.contentType, '\t');
        // Read to the end of the line, not to a TAB, so an upload's detail keeps both path and
        // length, as in "a/b.dat", TAB, "12".
        std::getline(fields, note.detail);
        notes.push_back(std::move(note));
    }
    return notes;
}

} // namespace outside
