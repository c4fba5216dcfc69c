#include "support/pellion/dav_test.h"

#include "platform/ascii.h"
#include "platform/file_replace.h"
#include "platform/ini_file.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "service/scripts/form_post_client.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

#include <ne_socket.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace support::pellion {
namespace {

using namespace platform::com;

constexpr char kIniName[] = "pellio.ini";
constexpr char kIniSection[] = "setting";
constexpr std::size_t kIniValueLimit = 1023;
constexpr char kTestText[] = "WebDAV test test test";
constexpr std::size_t kCompareBuffer = 1024;

std::string IniValue(const std::string& path, const char* key) {
    std::string value = platform::readIniString(path, kIniSection, key, "");
    value.resize(platform::safeCutLength(value, kIniValueLimit));
    return value;
}

// Servers name the same place when they differ only in ASCII case or in a
// trailing "/".
std::string ServerKey(std::string_view server) {
    return platform::toLowerAsciiCp932(service::StripTrailingSlash(server));
}

bool WriteAll(int fd, std::string_view bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

} // namespace

std::string GetHostProgramFolder() {
    return service::AddTrailingSlash(platform::programDir());
}

InitReply ParseInitReply(std::string_view reply) {
    InitReply result;
    std::vector<std::string_view> rows;
    for (std::size_t start = 0;;) {
        const std::size_t lf = reply.find('\n', start);
        rows.push_back(reply.substr(start, lf == std::string_view::npos ? lf : lf - start));
        if (lf == std::string_view::npos) {
            break;
        }
        start = lf + 1;
    }
    if (rows[0] != "dav_access_check") {
        return result;
    }
    result.ok = true;
    if (rows.size() < 2) {
        return result;
    }
    bool refused = false;
    if (rows[1] == "NG") {
        refused = true;
    } else if (rows[1] != "OK") {
        result.ok = false;
        return result;
    }
    if (rows.size() < 3) {
        return result;
    }
    result.folder = std::string(rows[2]);
    if (refused) {
        result.code = rows[2].empty() ? 99 : std::atoi(result.folder.c_str());
    }
    return result;
}

CDavTest::CDavTest(std::string hostProgramFolder) : hostFolder(std::move(hostProgramFolder)) {}

HResult CDavTest::Pellion(const std::u16string& strAddr, const std::u16string& strUserName,
                          const std::u16string& strPassword, std::u16string* result) {
    if (result == nullptr) {
        return E_POINTER;
    }
    try {
        *result = platform::cp932ToUtf16(Run(platform::utf16ToCp932(strAddr),
                                             platform::utf16ToCp932(strUserName),
                                             platform::utf16ToCp932(strPassword)));
    } catch (...) {
        // No exception leaves the object: what was logged before stands.
        *result = platform::cp932ToUtf16(log);
    }
    return S_OK;
}

HResult CDavTest::GetIDsOfNames(std::u16string_view name, DispId* id) {
    return findDispId({{u"Pellion", kPellionDispId}}, name, id);
}

HResult CDavTest::Invoke(DispId id, const std::vector<Variant>& args, Variant* result) {
    if (id != kPellionDispId) {
        return DISP_E_MEMBERNOTFOUND;
    }
    const auto texts = textArguments(args, 3);
    if (!texts) {
        return args.size() == 3 ? DISP_E_TYPEMISMATCH : DISP_E_BADPARAMCOUNT;
    }
    std::u16string log;
    const HResult hr = Pellion((*texts)[0], (*texts)[1], (*texts)[2], &log);
    if (result != nullptr) {
        *result = std::move(log);
    }
    return hr;
}

HResult CDavTest::InterfaceSupportsErrorInfo(const Guid& iid) {
    return iid == IDavTest::iid ? S_OK : S_FALSE;
}

std::string CDavTest::Run(const std::string& addr, const std::string& userName,
                          const std::string& password) {
    addrArg = addr;
    userArg = userName;
    passArg = password;
    log.clear();
    if (Prepare()) {
        if (InitTestArea()) {
            RunTests();
        }
        ne_sock_exit();
    }
    run.login.ForgetCredentials();
    return log;
}

bool CDavTest::Prepare() {
    run = DavRunState{};
    LoadDefaults();
    LoadIniSettings();
    KeepLoginOnItsServer();
    const auto area = service::ParseDavUrl(areaUrl);
    const std::string host = area ? area->host : std::string();
    if (ne_sock_init() != 0) {
        return false;
    }
    service::DetectProxy(host, run.proxy, nullptr);
    return true;
}

void CDavTest::SetServer(const std::string& value) {
    server = value;
    const std::string base = "http://" + service::AddTrailingSlash(server);
    initUrl = base + "pellio/pellio.php";
    areaUrl = base + "pellio/main";
}

void CDavTest::LoadDefaults() {
    defaults = ReadDavTestDefaults();
    areaUrl.clear();
    userFromCall = !userArg.empty();
    passwordFromCall = !passArg.empty();
    userName = userFromCall ? userArg : defaults.userName;
    password = passwordFromCall ? passArg : defaults.password;
    configuredServer = defaults.server;
    SetServer(addrArg.empty() ? defaults.server : addrArg);
}

bool CDavTest::LoadIniSettings() {
    const std::string ini = hostFolder + kIniName;
    if (const std::string user = IniValue(ini, "user"); !user.empty() && userArg.empty()) {
        userName = user;
    }
    if (const std::string pass = IniValue(ini, "pass"); !pass.empty() && passArg.empty()) {
        password = pass;
    }
    if (const std::string iniServer = IniValue(ini, "server"); !iniServer.empty()) {
        configuredServer = iniServer;
        if (addrArg.empty()) {
            SetServer(iniServer);
        }
    }
    return true;
}

bool CDavTest::OnConfiguredServer() const {
    return addrArg.empty() || ServerKey(addrArg) == ServerKey(configuredServer);
}

// The login of pellio.ini or of the deployment belongs to the server set up
// beside it; a server the page names gets only what the page gave.
void CDavTest::KeepLoginOnItsServer() {
    if (!OnConfiguredServer()) {
        if (!userFromCall) {
            userName.clear();
        }
        if (!passwordFromCall) {
            password.clear();
        }
    }
    run.login.SetServer(initUrl);
    run.login.SetCredentials(userName, password);
}

bool CDavTest::PostForm(const std::string& url, const std::string& body, std::string& reply) {
    reply.clear();
    if (server.empty()) {
        return false; // no server to ask
    }
    service::FormPostClient post;
    post.SetServer(url);
    post.SetProxy(run.proxy);
    // The status is not looked at: an error page is the reply, the page of a
    // refused login too.
    return post.Exchange(url, body, reply, run.login.Get().userName, run.login.Get().password) !=
           service::FormPostClient::Outcome::Failed;
}

bool CDavTest::InitTestArea() {
    testFolder.clear();
    // The init password is the deployment's: it goes to the server set up
    // with it, never to one a page names.
    std::string pass = OnConfiguredServer() ? defaults.initPassword : std::string();
    service::UrlEncode(pass);
    std::string reply;
    if (!PostForm(initUrl, "func=init&pass=" + pass, reply)) {
        AppendLog(platform::sjis("初期化スクリプトへのアクセスに失敗しました。"));
        return false;
    }
    const InitReply parsed = ParseInitReply(reply);
    if (!parsed.ok) {
        AppendLog(platform::sjis("初期化エラー") + "\r\n" + reply);
        return false;
    }
    const char* message = nullptr;
    switch (parsed.code) {
    case 0:
        // The folder goes into the URLs of every step: one plain name only,
        // never a way out of the test area.
        if (service::IsSafePathElement(parsed.folder)) {
            testFolder = parsed.folder;
            return true;
        }
        message = "初期化スクリプトの応答フォルダ名が不正です。";
        break;
    case 1:
        message = "このリクエストは許可されていません。";
        break;
    case 2:
        message = "ロックファイルがオープンできません。";
        break;
    case 3:
        message = "ファイルがロックできません。";
        break;
    case 4:
        message = "テスト用のフォルダが作成できません。";
        break;
    case 5:
        message = "予期しないリクエストです。";
        break;
    default:
        message = "予期しないエラーです。";
        break;
    }
    AppendLog(platform::sjis(message));
    return false;
}

void CDavTest::AppendLog(std::string_view line) {
    log.append(line);
    log.append("\r\n");
}

void CDavTest::AppendError(std::string_view label) {
    AppendLog(std::string(label) + " error: " + run.lastDavError);
}

std::string CDavTest::FileUrl(std::string_view name) const {
    return service::AddTrailingSlash(testCollectionUrl) + std::string(name);
}

bool CDavTest::RunTests() {
    run.lastDavError.clear();
    return TestMkcol() && TestPut() && TestPropfind() && TestGet() && TestMove() && TestCopy() &&
           TestDelete();
}

bool CDavTest::LogStep(std::string_view label, int result) {
    if (result < 0) {
        AppendError(label);
        return false;
    }
    AppendLog(std::string(label) + " OK");
    return true;
}

bool CDavTest::TestMkcol() {
    testCollectionUrl = service::AddTrailingSlash(areaUrl) + testFolder + "/test";
    return LogStep("[MKCOL]", dav.MakeCollection(testCollectionUrl));
}

bool CDavTest::TestPut() {
    const platform::TemporaryFile file;
    if (file.error()) {
        AppendLog("[PUT] error: GetTempFileName()");
        return false;
    }
    if (!WriteAll(file.fd(), kTestText)) {
        AppendLog("[PUT] error: cannot write tmpfile");
        return false;
    }
    return LogStep("[PUT]", dav.Put(file.path(), FileUrl("test.txt")));
}

bool CDavTest::TestPropfind() {
    DavListItem item;
    // No usable item (1) fails the step as well.
    return LogStep("[PROPFIND]", dav.Stat(FileUrl("test.txt"), item) == kDavDone ? 0 : -1);
}

bool CDavTest::TestGet() {
    const platform::TemporaryFile file;
    if (file.error()) {
        AppendLog("[GET] error: GetTempFileName()");
        return false;
    }
    const int r = dav.Get(file.path(), FileUrl("test.txt"));
    const int fd = ::open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        AppendError("[GET]");
        return false;
    }
    char buffer[kCompareBuffer] = {};
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n < 0 || std::strncmp(buffer, kTestText, sizeof buffer) != 0) {
        AppendLog("[GET] error: downloadfile unmatch");
        return false;
    }
    return LogStep("[GET]", r);
}

bool CDavTest::TestMove() {
    return LogStep("[MOVE]", dav.CopyOrMove(FileUrl("test.txt"), FileUrl("test2.txt"), false));
}

bool CDavTest::TestCopy() {
    return LogStep("[COPY]", dav.CopyOrMove(FileUrl("test2.txt"), FileUrl("test.txt"), true));
}

bool CDavTest::TestDelete() {
    return LogStep("[DELETE]", dav.Delete(FileUrl("test.txt")));
}

} // namespace support::pellion
