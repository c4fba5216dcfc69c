#pragma once
// The WebDAV access self-test: asks the server's init script for a test
// folder, then runs seven WebDAV steps in a collection inside it and logs one
// row per step; the first failing step ends the run.
//
// Each of the server, the user name and the password comes from the call's
// argument, else from "pellio.ini" (section "setting", keys "user", "pass",
// "server") in the host program's folder, else from the deployment settings.
// A login that the call did not give, and the init password, go only to the
// server they were set up for: with a server of the page's own, only the
// page's login is used and the init request carries no password.

#include "platform/com/dispatch.h"
#include "support/pellion/dav_client.h"
#include "support/pellion/dav_test_interface.h"
#include "support/pellion/dav_test_settings.h"

#include <string>
#include <string_view>

namespace support::pellion {

// The host program's folder, with a trailing "/".
std::string GetHostProgramFolder();

struct InitReply {
    bool ok = false;
    int code = 0;
    std::string folder;
};

// The init script's reply: rows split at LF only; "dav_access_check", then
// "OK" or "NG", then the folder (after "NG" also the code: 99 when empty,
// else its leading number). Rows missing at the end leave what was reached.
InitReply ParseInitReply(std::string_view reply);

class CDavTest final : public platform::com::Object<IDavTest, platform::com::IDispatch,
                                                    platform::com::ISupportErrorInfo> {
public:
    static constexpr platform::com::DispId kPellionDispId = 1;

    explicit CDavTest(std::string hostProgramFolder = GetHostProgramFolder());

    platform::com::HResult Pellion(const std::u16string& strAddr, const std::u16string& strUserName,
                                   const std::u16string& strPassword,
                                   std::u16string* result) override;
    platform::com::HResult GetIDsOfNames(std::u16string_view name,
                                         platform::com::DispId* id) override;
    platform::com::HResult Invoke(platform::com::DispId id,
                                  const std::vector<platform::com::Variant>& args,
                                  platform::com::Variant* result) override;
    platform::com::HResult InterfaceSupportsErrorInfo(const platform::com::Guid& iid) override;

    // One run with code page 932 arguments; its log.
    std::string Run(const std::string& addr, const std::string& userName,
                    const std::string& password);

private:
    bool Prepare();
    void LoadDefaults();
    bool LoadIniSettings();
    void SetServer(const std::string& server);
    // Whether the run's server is the one pellio.ini or the deployment names.
    bool OnConfiguredServer() const;
    void KeepLoginOnItsServer();
    bool InitTestArea();
    bool PostForm(const std::string& url, const std::string& body, std::string& reply);
    bool RunTests();
    bool TestMkcol();
    bool TestPut();
    bool TestPropfind();
    bool TestGet();
    bool TestMove();
    bool TestCopy();
    bool TestDelete();
    void AppendLog(std::string_view line);
    void AppendError(std::string_view label);
    // "<label> OK" for a result that is not negative, else the error row.
    bool LogStep(std::string_view label, int result);
    std::string FileUrl(std::string_view name) const;

    const std::string hostFolder;
    // Texts of the run, code page 932.
    std::string testFolder;
    std::string log;
    std::string areaUrl;
    std::string initUrl;
    std::string testCollectionUrl;
    std::string addrArg;
    std::string userArg;
    std::string passArg;
    // Per run: the settings, the server and where the login came from.
    DavTestDefaults defaults;
    std::string server;
    std::string configuredServer;
    std::string userName;
    std::string password;
    bool userFromCall = false;
    bool passwordFromCall = false;
    DavRunState run;
    CDavClient dav{run};
};

} // namespace support::pellion
