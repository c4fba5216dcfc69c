/*
 * Works out which proxy, if any, connections to a server host should use, and writes it into the
 * caller's settings record. DetectProxy reads the user's settings once and hands that snapshot to
 * the automatic path, then to the manual path only if the first returned 0. The automatic path
 * looks for a marked line in the script and starts a separate evaluator program only when none is
 * found; either source yields a text that ParseProxyAnswer turns into the record. The manual path
 * compares resolved addresses to honour the bypass list. Name look-ups, the download and the
 * evaluator all block the calling thread.
 */
#include "service/dav/proxy_detect.h"

#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "service/dav/dav_url.h"
#include "service/dav/http_exchange.h"
#include "service/dav/http_session.h"
#include "service/log/log_sink.h"
#include "service/text/text_util.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace service {
namespace {

constexpr const char* kSettingsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
constexpr int kErrorInsufficientBuffer = 122;
constexpr int kErrorNameNotResolved = 12007;
constexpr int kErrorInternal = 12004;
// The time the download of a script may take.
constexpr std::chrono::seconds kScriptFetchTime{10};

// A start-up text of the log, ended by a line break.
void Note(ILogSink* log, std::string_view text) {
    if (log != nullptr) {
        log->LogPending(std::string(text) + "\r\n");
    }
}

// The URL's body into the file, at most the script bound: 0, or -1 on any
// failure (a longer body included).
int DownloadToFile(const std::string& url, int fd) {
    const auto parsed = ParseDavUrl(url);
    if (!parsed || fd < 0) {
        return -1;
    }
    const auto escaped = EscapeDavPath(parsed->path);
    SessionOptions options; // no proxy: the script says which one to use
    options.connectTimeout = kScriptFetchTime;
    options.readTimeout = kScriptFetchTime;
    const NeSessionPtr session = OpenHttpSession(*parsed, options);
    if (!escaped || !session) {
        return -1;
    }
    HttpExchange::Request request;
    request.target = *escaped;
    // The connect and read timeouts each bound a single wait; this deadline is set for the request
    // as a whole, so that a server sending a few bytes at a time cannot stretch the download.
    RequestBounds bounds{RequestDeadline(kScriptFetchTime)};
    bounds.maxBodyBytes = kMaxProxyScriptBytes;
    HttpExchange exchange(session.get(), request, bounds);
    const bool fetched = exchange.Begin() && exchange.Status() / 100 == 2 &&
                         exchange.ReadBody([fd](const char* block, std::size_t len) {
                             // A short write counts as a failure too, since a script cut off in
                             // the middle could still be scanned as if it were whole.
                             return ::write(fd, block, len) == static_cast<ssize_t>(len);
                         });
    return fetched ? 0 : -1;
}

// Both readers of a script call this before they touch the file. Requiring a regular file keeps
// out directories and pipes, whose size says nothing about what a read would give.
bool FileWithinBound(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           static_cast<std::size_t>(st.st_size) <= kMaxProxyScriptBytes;
}

// The lower-case name is tried first although it is the second parameter. A variable set to the
// empty text counts as unset, so the other spelling still gets its turn.
std::optional<std::string> EnvValue(const char* upper, const char* lower) {
    for (const char* name : {lower, upper}) {
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            return std::string(value);
        }
    }
    return std::nullopt;
}

} // namespace

InternetSettings ReadInternetSettings() {
    InternetSettings settings;
    if (const auto key = platform::RegistryKey::open(platform::Hive::CurrentUser, kSettingsKey)) {
        settings.autoConfigUrl = key->readText("AutoConfigURL");
        settings.proxyEnable = key->readDword("ProxyEnable");
        settings.proxyServer = key->readText("ProxyServer");
        settings.proxyOverride = key->readText("ProxyOverride");
    }
    // Where the store has no manual proxy, the environment's stands in.
    if (!settings.proxyServer) {
        if (const auto env = EnvValue("HTTP_PROXY", "http_proxy")) {
            if (const auto hp = ParseHostPort(*env)) {
                settings.proxyServer =
                    hp->port != 0 ? hp->host + ":" + std::to_string(hp->port) : hp->host;
                // Only an absent switch is turned on. A stored 0 stays 0, so a user who disabled
                // the proxy is not overruled by the environment's server.
                if (!settings.proxyEnable) {
                    settings.proxyEnable = 1;
                }
            }
        }
    }
    if (!settings.proxyOverride) {
        if (auto env = EnvValue("NO_PROXY", "no_proxy")) {
            // The environment separates its entries by commas, while GetManuProxySetting splits at
            // semicolons: "a.lan,b.lan" becomes "a.lan;b.lan".
            for (char& c : *env) {
                if (c == ',') {
                    c = ';';
                }
            }
            settings.proxyOverride = *env;
        }
    }
    return settings;
}

int DetectProxy(std::string_view serverHost, ProxySettings& settings, ILogSink* log) {
    const InternetSettings internet = ReadInternetSettings();
    if (GetAutoProxySetting(serverHost, settings, log, internet) == 0) {
        GetManuProxySetting(serverHost, settings, log, internet);
    }
    return 0;
}

// Reads only the first entry of an answer: "PROXY cache:3128; DIRECT" is cut at the semicolon to
// "cache:3128", while "DIRECT; PROXY cache:3128" gives 0 because its first word is "DIRECT;". The
// keyword must be in capitals with no blank before it. Every return of 0 comes before the first
// write, so the caller's settings stay untouched then.
int ParseProxyAnswer(std::string_view answer, ProxySettings& settings) {
    if (answer.empty()) {
        return 0;
    }
    const auto blank = answer.find_first_of(" \t");
    if (blank == std::string_view::npos || answer.substr(0, blank) != "PROXY") {
        return 0;
    }
    std::string rest = service::TrimBlanks(answer.substr(blank + 1));
    rest = rest.substr(0, rest.find(';'));
    rest = service::TrimBlanks(rest);
    const auto hp = ParseHostPort(rest);
    // A host that does not fit the record is no answer.
    if (!hp || hp->host.size() >= sizeof settings.hostName) {
        return 0;
    }
    std::string scheme = "http";
    if (const auto mark = rest.find("://"); mark != std::string::npos) {
        scheme = rest.substr(0, mark);
    }
    settings.enabled = 1;
    service::CopyStringSafe(settings.hostName, hp->host, sizeof settings.hostName);
    // The port falls back to the default of the scheme written before the host, or of http when
    // the entry has none.
    settings.port = hp->port != 0 ? hp->port : DefaultPortOf(scheme);
    return 1;
}

int ScanScriptForMarker(const std::string& scriptPath, ProxySettings& settings) {
    if (!FileWithinBound(scriptPath)) {
        return 0;
    }
    std::ifstream in(scriptPath, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        const auto comment = line.find("//");
        if (comment == std::string::npos ||
            line.find("qimbrel", comment + 2) == std::string::npos) {
            continue;
        }
        const auto ret = line.find("return");
        if (ret == std::string::npos) {
            continue;
        }
        const auto open = line.find('"', ret + 6);
        // A missing opening quote is carried over as npos, so the one check below covers both
        // quotes.
        const auto close = open == std::string::npos ? open : line.find('"', open + 1);
        if (close == std::string::npos) {
            continue;
        }
        if (ParseProxyAnswer(std::string_view(line).substr(open + 1, close - open - 1), settings) ==
            1) {
            return 1;
        }
    }
    return 0;
}

std::optional<std::string> EvaluateProxyScript(const std::string& scriptPath,
                                               const std::string& url, const std::string& host,
                                               int timeoutMs) {
    if (!FileWithinBound(scriptPath)) {
        return std::nullopt;
    }
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the evaluator, and out of programs that other
    // threads start meanwhile. The copy made on standard output below does not inherit the flag,
    // so that is the one end the evaluator holds.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    // The script runs in a program of its own, started afresh rather than
    // forked from this one (whose threads a fork would leave half-copied),
    // so that an endless or crashing script costs only that program.
    const std::string program = platform::programDir() + "/" + kProxyEvaluator;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The default of 10000 ms gives 10000 / 1000 + 2 = 12, two seconds beyond the deadline kept
    // here. This variable is the evaluator's whole environment; nothing of this process's own is
    // passed on.
    const std::string seconds = "VALTO_PROXY_EVAL_SECONDS=" + std::to_string(timeoutMs / 1000 + 2);
    char* const args[] = {const_cast<char*>(program.c_str()), const_cast<char*>(scriptPath.c_str()),
                          const_cast<char*>(url.c_str()), const_cast<char*>(host.c_str()), nullptr};
    char* const env[] = {const_cast<char*>(seconds.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, args, env);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    ::close(fds[1]);
    // The parent's write end had to be closed before this point: while it stayed open, the read
    // below would never report the end of the output, and every run would last until the deadline.
    std::string answer;
    bool complete = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The time left is computed anew on each turn, so output that trickles in cannot extend
        // the limit. A poll that timed out or was interrupted by a signal comes back here as well.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) {
            continue;
        }
        char chunk[1024];
        const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
        if (n <= 0) {
            complete = n == 0;
            break;
        }
        // Output beyond the limit is still read but dropped, so the evaluator does not block on a
        // full pipe. The text can grow to 1022 + 1024 = 2046 bytes here, which is why the return
        // cuts it to 1023.
        if (answer.size() < 1023) {
            answer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fds[0]);
    // Without the kill, the wait below would last as long as a script that never ends. The wait is
    // needed in either case, to reap the child.
    if (!complete) {
        ::kill(pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Text alone is not enough: an evaluator that printed an answer and then crashed or exited
    // with an error counts as having given none.
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return answer.substr(0, 1023);
}

int GetAutoProxySetting(std::string_view serverHost, ProxySettings& settings, ILogSink* log,
                        const InternetSettings& internet) {
    if (serverHost.empty() || !internet.autoConfigUrl || internet.autoConfigUrl->empty()) {
        return 0;
    }
    const std::string host(serverHost);
    const std::string url = "http://" + host + "/";
    const std::string address = internet.autoConfigUrl->substr(0, 1023);
    if (log != nullptr) {
        log->LogPending("detect-pacfile:" + address);
    }
    // Declared outside the branch so that the temporary file's object lives until the scan and the
    // evaluation are done with its path.
    std::unique_ptr<platform::TemporaryFile> download;
    std::string script;
    if (address.rfind("http://", 0) == 0) {
        download = std::make_unique<platform::TemporaryFile>();
        const int ret = DownloadToFile(address, download->fd());
        if (log != nullptr) {
            log->LogPending("pacfile download to temp (ret=" + std::to_string(ret) + ")");
        }
        script = download->path();
    } else {
        script = address.rfind("file://", 0) == 0 ? address.substr(7) : address;
        script = script.substr(0, 260);
        Note(log, "pacfile copy to temp");
    }
    int result = 0;
    if (ScanScriptForMarker(script, settings) == 1) {
        result = 1;
    } else {
        Note(log, "pacfile parse fail");
        const auto answer = EvaluateProxyScript(script, url, host.substr(0, 255));
        if (!answer) {
            return 0;
        }
        // The result is deliberately not looked at: an answer that names no proxy, such as
        // "DIRECT", is still the script's decision, and returning 1 keeps DetectProxy from going
        // on to the manual settings.
        ParseProxyAnswer(*answer, settings);
        result = 1;
    }
    Note(log, "GetAutoProxySetting() succeeded");
    return result;
}

int GetManuProxySetting(std::string_view serverHost, ProxySettings& settings, ILogSink* log,
                        const InternetSettings& internet) {
    if (serverHost.empty()) {
        return 0;
    }
    char serverAddress[256] = {};
    std::size_t size = sizeof serverAddress;
    // When the server does not resolve, its address stays empty and no bypass entry can match, so
    // a configured proxy remains in use.
    if (ResolveHostName(serverHost, serverAddress, size) != 0) {
        serverAddress[0] = '\0';
    }
    settings = ProxySettings{};
    if (!internet.proxyEnable && !internet.proxyServer && !internet.proxyOverride) {
        Note(log, "GetManuProxySetting() succeeded");
        return 0;
    }
    const auto hp = internet.proxyServer ? ParseHostPort(*internet.proxyServer) : std::nullopt;
    if (!internet.proxyEnable || !hp || hp->host.size() >= sizeof settings.hostName) {
        settings = ProxySettings{};
        return 0;
    }
    // The test above asks only whether the switch is present, not for its value. With a stored 0,
    // the host and port are therefore filled in while enabled is 0.
    settings.enabled = static_cast<int>(*internet.proxyEnable);
    service::CopyStringSafe(settings.hostName, hp->host, sizeof settings.hostName);
    settings.port = hp->port != 0 ? hp->port : 80;
    if (!internet.proxyOverride) {
        Note(log, "GetManuProxySetting() succeeded");
        return 0;
    }
    std::vector<std::string> entries;
    service::SplitString(*internet.proxyOverride, ";", entries);
    for (const std::string& raw : entries) {
        const std::string entry = service::TrimBlanksAndBreaks(raw);
        if (entry.empty() || entry == "<local>") {
            continue;
        }
        char address[256] = {};
        // Set afresh for each entry, because ResolveHostName overwrites it with the length of the
        // address it found.
        std::size_t addressSize = 255;
        if (ResolveHostName(entry, address, addressSize) != 0) {
            continue;
        }
        // Comparing addresses rather than names lets an entry match under another name of the same
        // machine, or as a plain IPv4 address. Entries that do not resolve are skipped, and each
        // name may cost a look-up.
        if (serverAddress[0] != '\0' && std::strcmp(address, serverAddress) == 0) {
            settings = ProxySettings{};
            break;
        }
    }
    Note(log, "GetManuProxySetting() succeeded");
    return 0;
}

int ResolveHostName(std::string_view host, char* address, std::size_t& size) {
    if (size > 0) {
        address[0] = '\0';
    }
    if (host.rfind("http://", 0) == 0) {
        host.remove_prefix(7);
    }
    std::string name(host);
    // A "host:port" server text names the host.
    if (const auto hp = ParseHostPort(name)) {
        name = hp->host;
    }
    std::string dotted;
    in_addr parsed{};
    // An address in dotted form is returned as it stands, without a look-up. Other names are
    // looked up for IPv4 only, and the first address found is used.
    if (::inet_pton(AF_INET, name.c_str(), &parsed) == 1) {
        dotted = name;
    } else {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (name.empty() || ::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 ||
            found == nullptr) {
            return kErrorNameNotResolved;
        }
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text,
                    sizeof text);
        ::freeaddrinfo(found);
        dotted = text;
    }
    if (dotted.size() >= size) {
        size = dotted.size() + 1;
        return kErrorInsufficientBuffer;
    }
    std::memcpy(address, dotted.c_str(), dotted.size() + 1);
    size = dotted.size();
    return 0;
}

bool IsResolvable(std::string_view host) {
    char address[254];
    std::size_t size = sizeof address;
    return ResolveHostName(host, address, size) == 0;
}

int GetIPAddress(char* address, std::size_t& size) {
    // The zeroed buffer and the length of one less keep the name terminated even if the system
    // cuts it off.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) {
        return kErrorInternal;
    }
    return ResolveHostName(name, address, size);
}

bool IsInNet(std::string_view address, std::string_view network, std::string_view mask) {
    in_addr a{};
    in_addr n{};
    in_addr m{};
    if (::inet_pton(AF_INET, std::string(address).c_str(), &a) != 1 ||
        ::inet_pton(AF_INET, std::string(network).c_str(), &n) != 1 ||
        ::inet_pton(AF_INET, std::string(mask).c_str(), &m) != 1) {
        return false;
    }
    return (a.s_addr & m.s_addr) == n.s_addr;
}

} // namespace service
