/*
 * Fetches and passes on files of the update servers, starts a fetched installer and posts the
 * installation report. Requests to update servers start in one helper, which refuses a server the
 * settings do not allow; the download and upload functions add method and script and hand the
 * request to RunExchange. File contents travel through descriptors, and only a form's reply is
 * collected in memory. Fetching and starting an installer are separate calls joined by the file
 * name below the install folder, so the download has to come first. Failures come back as false, 0
 * or an empty result, without a reason.
 */
#include "support/utility/update_client.h"

#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "service/dav/dav_url.h"
#include "service/install/installation_values.h"
#include "service/install/installer_signature.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"
#include "support/utility/installer_start.h"
#include "support/utility/update_exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace support::utility {
namespace {

constexpr char kDownloadScript[] = "/autoupd/download.php";
constexpr char kUploadScript[] = "/autoupd/upload.php";
constexpr char kReportScript[] = "/ksr_established.php";

// write may take fewer bytes than offered, so the loop moves on by what was taken. A result of 0
// counts as failure, or the loop could turn forever.
bool WriteAll(int fd, const char* block, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, block, length);
        if (n <= 0) {
            return false;
        }
        block += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// The patch path is sent as a header value, where a line break would end the header and turn the
// rest of the text into header lines of its own.
bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// An allowed update server's exchange, with the update login.
std::optional<UpdateRequest> UpdateExchange(const UtilitySettings& settings,
                                            std::string_view server, std::string_view patchPath) {
    // The settings are asked about the server's text as given, with its port, not about the parsed
    // host.
    const auto target = service::ParseHostPort(server);
    if (!target || !settings.IsUpdateServer(server) || HasLineBreak(patchPath)) {
        return std::nullopt;
    }
    UpdateRequest exchange;
    exchange.host = target->host;
    // Port 0 means that the text named none: "upd.example" gives 80, "backup.example:8080" gives
    // 8080.
    exchange.port = target->port != 0 ? target->port : 80;
    exchange.login = settings.updateLogin;
    exchange.headers = {{"Accept", "*/*"},
                        {"Cache-Control", "no-cache"},
                        {"Pragma", "no-cache"},
                        {"patchpath", std::string(patchPath)}};
    return exchange;
}

// The install folder with a trailing "/" (code page 932); empty when the
// installation records none.
std::string InstallFolder() {
    // Empty has to stay empty, because callers test for it and would otherwise build paths from
    // the root. Any other result ends in a slash, so they append "Download/" directly.
    const std::string folder = ReadInstallValue(service::install::kInstallLocation).value_or("");
    return folder.empty() ? folder
                          : service::AddTrailingSlash(service::StripTrailingBackslash(folder));
}

} // namespace

bool IsPlainFileName(std::string_view name) {
    // Callers append the name to local folders and to the server's "client/" path without a
    // further check, so this one must come first.
    return service::IsSafePathElement(name) && name.find(':') == std::string_view::npos;
}

bool UpdateServerGet(const UtilitySettings& settings, std::string_view server,
                     std::string_view patchPath, int fd) {
    auto exchange = UpdateExchange(settings, server, patchPath);
    // The header text is built only to be measured. Name and line breaks take 15 characters, which
    // leaves 244 of the 259 for the patch path.
    if (!exchange || service::FormatString("patchpath: %.*s\r\n\r\n",
                                           static_cast<int>(patchPath.size()), patchPath.data())
                             .size() > kMaxTextLength) {
        return false;
    }
    exchange->method = "GET";
    exchange->path = kDownloadScript;
    // Blocks are written as they arrive, from the descriptor's current position, so after a
    // failure it may already hold part of the body.
    return RunExchange(*exchange, kMaxUpdateFileBytes,
                       [fd](const char* block, std::size_t n) { return WriteAll(fd, block, n); });
}

bool UpdateServerPost(const UtilitySettings& settings, std::string_view server,
                      std::string_view patchPath, int fd, std::uint64_t size) {
    auto exchange = UpdateExchange(settings, server, patchPath);
    // The fixed text takes 64 characters here and the digits of the size count too: for a size of
    // 1000000 the patch path may have 188. A path accepted by the download can therefore still be
    // refused.
    if (!exchange ||
        service::FormatString(
            "Content-type: application/gpg\r\nContent-length: %llu\r\npatchpath: %.*s\r\n\r\n",
            static_cast<unsigned long long>(size), static_cast<int>(patchPath.size()),
            patchPath.data())
                .size() > kMaxTextLength) {
        return false;
    }
    exchange->method = "POST";
    exchange->path = kUploadScript;
    exchange->headers.emplace_back("Content-type", "application/gpg");
    exchange->bodyFd = fd;
    exchange->bodyBytes = static_cast<std::int64_t>(size);
    // Only the status counts; the reply is read and dropped.
    return RunExchange(*exchange, kMaxReplyBytes, [](const char*, std::size_t) { return true; });
}

// Neither the list of update servers nor the update login plays a part here. An empty reply is a
// success and differs from nullopt.
std::optional<std::string> PostHttpsForm(std::string_view hostPort, const std::string& path,
                                         const std::string& body) {
    const auto target = service::ParseHostPort(hostPort);
    if (!target) {
        return std::nullopt;
    }
    UpdateRequest exchange;
    exchange.scheme = "https";
    exchange.host = target->host;
    exchange.port = target->port != 0 ? target->port : 443;
    exchange.method = "POST";
    exchange.path = path;
    exchange.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    exchange.body = body;
    std::string reply;
    if (!RunExchange(exchange, kMaxReplyBytes, [&reply](const char* block, std::size_t n) {
            reply.append(block, n);
            return true;
        })) {
        return std::nullopt;
    }
    return reply;
}

std::string DownloadInstaller(const UtilitySettings& settings, std::string_view server,
                              std::string_view fileName) {
    const std::string install = InstallFolder();
    if (install.empty() || !IsPlainFileName(fileName)) {
        return {};
    }
    const std::string folder = install + "Download/";
    // The limit applies to the code page 932 text; the UTF-8 path made from it may be longer.
    if ((folder + std::string(fileName)).size() > kMaxTextLength) {
        return {};
    }
    const std::string localFolder = platform::cp932ToUtf8(folder);
    // Creates one level only, so the install folder must exist. EEXIST is fine as long as the
    // thing found is a directory.
    if (::mkdir(localFolder.c_str(), 0755) != 0) {
        struct stat st {};
        if (errno != EEXIST || ::stat(localFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            return {};
        }
    }
    const std::string path = localFolder + platform::cp932ToUtf8(fileName);
    // The file appears only once the whole body has arrived; it is a program.
    platform::FileReplacement file(path, platform::ReplaceOptions{0777, false});
    if (file.error() ||
        !UpdateServerGet(settings, server, "client/" + std::string(fileName), file.fd())) {
        return {};
    }
    // commit returns an error, so a true value means failure and gives the empty path.
    return file.commit() ? std::string() : path;
}

int KickInstaller(const UtilitySettings& settings, std::string_view fileName,
                  std::string_view showUrl) {
    const std::string install = InstallFolder();
    // The URL becomes part of one argument, closed by a fixed marker: "abc" is passed as
    // "/OpenURL=abcEOURL/".
    if (install.empty() || !IsPlainFileName(fileName) ||
        showUrl.find_first_of(" \"") != std::string_view::npos) {
        return 0;
    }
    const std::string download = platform::cp932ToUtf8(install + "Download/");
    const std::string name = platform::cp932ToUtf8(fileName);
    // What starts is the checked program alone (a script would read the
    // signature as code), from a folder beside the download, which keeps its
    // signature for a later start.
    const std::string program = download + "run/" + name;
    // The order is binding: without a publisher key nothing is created, the folder must exist
    // before the program is written into it, and only a program whose signature was accepted
    // reaches the start below.
    if (settings.installerPublisherKey.empty() || !platform::makeDirs(download + "run", 0755) ||
        !service::install::WriteSignedProgram(download + name, settings.installerPublisherKey,
                                              program, 0777)) {
        return 0;
    }
    const std::string url = platform::cp932ToUtf8(showUrl);
    return StartDetached(program, {"/OpenURL=" + url + "EOURL/", "/SILENT"}) ? 1 : 0;
}

int GetPatchFile(const UtilitySettings& settings, std::string_view source,
                 std::string_view destination, std::string_view patchPath) {
    // The file passes through a temporary file of the user's own.
    const platform::TemporaryFile file({}, "patch-");
    const int fd = file.fd();
    if (file.error() || !UpdateServerGet(settings, source, patchPath, fd)) {
        return 0;
    }
    // The download left the offset at the end. Seeking there yields the size, and seeking back
    // lets the upload begin with the first byte. The destination is checked only now, inside
    // UpdateServerPost.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    return size >= 0 && ::lseek(fd, 0, SEEK_SET) == 0 &&
                   UpdateServerPost(settings, destination, patchPath, fd,
                                    static_cast<std::uint64_t>(size))
               ? 1
               : 0;
}

std::string PostSetupReport(const UtilitySettings& settings, std::string_view schoolCode) {
    // Encoded, so that an "&" or "=" in the code cannot add fields.
    std::string code(schoolCode);
    service::UrlEncode(code);
    // The limit counts the encoded text, where an escaped byte takes three characters: 85 of them
    // give 257 and pass, 86 give 260 and are refused.
    const std::string body = "p=" + code;
    if (settings.reportHost.empty() || body.size() > kMaxTextLength) {
        return {};
    }
    const auto reply = PostHttpsForm(settings.reportHost, kReportScript, body);
    return reply ? ReturnCodeOf(*reply) : std::string();
}

std::string ReturnCodeOf(std::string_view reply) {
    // A failed search hands npos on to the next step, so one test at the end covers all three. In
    // "returncode='12'" the quotes stand at 11 and 14, which leaves two characters; the 10 skips
    // the key word itself.
    const std::size_t key = reply.find("returncode");
    const std::size_t open = key == std::string_view::npos ? key : reply.find('\'', key + 10);
    const std::size_t close = open == std::string_view::npos ? open : reply.find('\'', open + 1);
    if (close == std::string_view::npos || close - open - 1 > kMaxTextLength) {
        return {};
    }
    return std::string(reply.substr(open + 1, close - open - 1));
}

} // namespace support::utility
