// Stand-ins of the scripts the web-page objects talk to, as one CGI program
// that Apache runs for each script address (SCRIPT_NAME tells which):
//
//   /pellio/pellio.php       the school server's init script of the WebDAV
//                            self-test: "func=init&pass=<init password>"
//                            makes a test folder below the test area
//   /autoupd/download.php    an update server's download: the file named by
//                            the "patchpath" header, with its length
//   /autoupd/upload.php      an update server's upload: the body stored
//                            under the "patchpath" header's name
//   /ksr_established.php     the installation-report script: "p=<school
//                            code>", answered with the server's reply
//
// The environment names the places and values (see conf/*.conf.in). Every
// request is noted, one line each, in WEB_SCRIPTS_LOG. Replies that need a
// length (Apache sends a CGI program's reply chunked) are handed to Apache's
// file serving by a local redirect.

#include "platform/ascii.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace outside::web_scripts {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxBody = 64u * 1024u * 1024u;

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void Send(const std::string& status, const std::string& type, const std::string& body) {
    std::cout << "Status: " << status << "\r\n"
              << "Content-Type: " << type << "\r\n"
              << "Content-Length: " << body.size() << "\r\n"
              << "Cache-Control: no-store\r\n\r\n"
              << body;
    std::cout.flush();
}

void SendText(const std::string& body) {
    Send("200 OK", "text/plain", body);
}

std::optional<std::string> ReadBody() {
    const std::string text = Env("CONTENT_LENGTH");
    if (text.empty()) {
        return std::string();
    }
    char* end = nullptr;
    const unsigned long long length = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || length > kMaxBody) {
        return std::nullopt;
    }
    std::string body(static_cast<std::size_t>(length), '\0');
    std::cin.read(body.data(), static_cast<std::streamsize>(length));
    if (static_cast<unsigned long long>(std::cin.gcount()) != length) {
        return std::nullopt;
    }
    return body;
}

// "a=b&c=d", form-decoded; a broken escape leaves its bytes as they are.
std::map<std::string, std::string> FormFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    std::istringstream pairs(body);
    for (std::string pair; std::getline(pairs, pair, '&');) {
        std::string decoded;
        for (std::size_t i = 0; i < pair.size(); ++i) {
            const char c = pair[i];
            const int high = i + 2 < pair.size() ? platform::hexDigitValue(pair[i + 1]) : -1;
            const int low = i + 2 < pair.size() ? platform::hexDigitValue(pair[i + 2]) : -1;
            if (c == '%' && high >= 0 && low >= 0) {
                decoded += static_cast<char>(high * 16 + low);
                i += 2;
            } else {
                decoded += c == '+' ? ' ' : c;
            }
        }
        const auto equals = decoded.find('=');
        fields[decoded.substr(0, equals)] =
            equals == std::string::npos ? std::string() : decoded.substr(equals + 1);
    }
    return fields;
}

void Note(const std::string& script, const std::string& detail) {
    std::ofstream out(Env("WEB_SCRIPTS_LOG"), std::ios::app | std::ios::binary);
    out << script << '\t' << Env("REMOTE_USER") << '\t' << Env("HTTP_USER_AGENT") << '\t'
        << Env("CONTENT_TYPE") << '\t' << detail << '\n';
}

// A patch path names a file below the store: relative, without "." or ".."
// elements, backslashes or control characters.
std::optional<fs::path> StorePath(const std::string& patchPath) {
    if (patchPath.empty() || patchPath.front() == '/' ||
        patchPath.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    for (const char c : patchPath) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return std::nullopt;
        }
    }
    const fs::path relative(patchPath);
    for (const auto& part : relative) {
        if (part == "." || part == ".." || part.empty()) {
            return std::nullopt;
        }
    }
    return fs::path(Env("UPDATE_STORE")) / relative;
}

std::string InitReply(const std::string& result, const std::string& third) {
    return "dav_access_check\n" + result + "\n" + third + "\n";
}

void PellioInit(const std::string& body) {
    const auto fields = FormFields(body);
    const auto func = fields.find("func");
    const auto pass = fields.find("pass");
    Note("pellio", func != fields.end() ? func->second : "");
    if (func == fields.end() || func->second != "init") {
        SendText(InitReply("NG", "5"));
        return;
    }
    if (pass == fields.end() || pass->second != Env("PELLIO_INIT_PASSWORD")) {
        SendText(InitReply("NG", "1"));
        return;
    }
    const fs::path area(Env("PELLIO_AREA"));
    std::error_code error;
    fs::create_directories(area, error);
    const int lock =
        ::open((area.parent_path() / "pellio.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) {
        SendText(InitReply("NG", "2"));
        return;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        SendText(InitReply("NG", "3"));
        return;
    }
    std::string folder = Env("PELLIO_FOLDER");
    if (folder.empty()) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        folder =
            "check-" +
            std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) +
            "-" + std::to_string(::getpid());
    }
    fs::create_directories(area / folder, error);
    ::close(lock);
    if (error || !fs::is_directory(area / folder)) {
        SendText(InitReply("NG", "4"));
        return;
    }
    SendText(InitReply("OK", folder));
}

// Apache serves the file at the path (below its document root) in reply.
void HandOver(const std::string& path) {
    std::string escaped;
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            escaped += c;
        } else {
            escaped += '%';
            escaped += platform::hexDigit(u >> 4);
            escaped += platform::hexDigit(u & 0xF);
        }
    }
    std::cout << "Location: " << escaped << "\r\n\r\n";
    std::cout.flush();
}

void Download() {
    const std::string patchPath = Env("HTTP_PATCHPATH");
    Note("download", patchPath);
    const auto path = StorePath(patchPath);
    if (!path || !fs::is_regular_file(*path)) {
        Send("404 Not Found", "text/plain", "no such file\n");
        return;
    }
    HandOver("/autoupd-store/" + patchPath);
}

void Upload(const std::string& body) {
    const std::string patchPath = Env("HTTP_PATCHPATH");
    Note("upload", patchPath + "\t" + std::to_string(body.size()));
    const auto path = StorePath(patchPath);
    if (!path) {
        Send("400 Bad Request", "text/plain", "bad patch path\n");
        return;
    }
    std::error_code error;
    fs::create_directories(path->parent_path(), error);
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    out.close();
    if (!out) {
        Send("500 Internal Server Error", "text/plain", "cannot store\n");
        return;
    }
    HandOver("/web-replies/ok.txt");
}

void SetupReport(const std::string& body) {
    const auto fields = FormFields(body);
    const auto code = fields.find("p");
    Note("report", code != fields.end() ? code->second : "");
    HandOver("/web-replies/report.txt");
}

int Run() {
    const std::optional<std::string> body = ReadBody();
    if (!body) {
        Send("400 Bad Request", "text/plain", "bad body\n");
        return 0;
    }
    const std::string script = Env("SCRIPT_NAME");
    if (script == "/pellio/pellio.php") {
        PellioInit(*body);
    } else if (script == "/autoupd/download.php") {
        Download();
    } else if (script == "/autoupd/upload.php") {
        Upload(*body);
    } else if (script == "/ksr_established.php") {
        SetupReport(*body);
    } else {
        Send("404 Not Found", "text/plain", "no such script\n");
    }
    return 0;
}

} // namespace
} // namespace outside::web_scripts

int main() {
    return outside::web_scripts::Run();
}
