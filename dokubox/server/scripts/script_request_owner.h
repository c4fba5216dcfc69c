#pragma once
// What the server-script requests take from the object that owns them (the
// folder controller): the runner of their jobs and server calls, the boxes
// over its window, the debug log, the login, the school, the scripts'
// addresses and the proxy.

#include "dokubox/server/wait/client_boxes.h"
#include "dokubox/server/wait/job_progress.h"
#include "service/dav/dav_url.h"
#include "service/dav/proxy_detect.h"

#include <initializer_list>
#include <string>

namespace service {
class CipherComponent;
}

namespace dokubox {

class CDebugLog;
using CCryptComponent = service::CipherComponent;

class IScriptRequestOwner : public IJobRunner {
public:
    virtual ~IScriptRequestOwner() = default;
    // The boxes over the owner's window, for the user-interface thread.
    virtual IClientBoxes& GetBoxes() = 0;
    virtual CDebugLog& GetLog() = 0;
    // The school server (its "ServerURL"): only it gets the login.
    virtual const service::ServerAddress& GetServer() const = 0;
    // The login name and password every script request is sent with.
    virtual void GetLoginCredentials(std::string& userName, std::string& password) const = 0;
    virtual int GetSchoolId() const = 0;
    virtual int GetKadaiId() const = 0;
    virtual std::string GetResourceRoomScriptUrl() const = 0;
    virtual std::string GetUserScriptUrl() const = 0;
    virtual std::string GetHomeScriptUrl() const = 0;
    // The proxy that the proxy detection chose.
    virtual service::ProxySettings GetScriptProxy() const = 0;
};

// One request's way to the server: logs the plain text under tag (never the
// password), enciphers it into a ScriptRequestBody, posts it to url with the
// owner's login through the owner's proxy and logs the reply under "[rcv]",
// also when the post failed. False when enciphering or the post failed.
bool PostScriptRequest(IScriptRequestOwner& owner, const CCryptComponent& crypt,
                       const std::string& tag, const std::string& plain, const std::string& url,
                       std::string& reply);

// Refuses values that hold a field separator of the request (see
// HasScriptSeparator) and shows the warning in `boxes` (none when null).
// True when the values may be sent.
bool AcceptTypedValues(std::initializer_list<const std::string*> values, bool homeText,
                       IClientBoxes* boxes);

// The owner's boxes on the user-interface thread; null on any other thread,
// where a request shows no box of its own.
IClientBoxes* BoxesOnThisThread(IScriptRequestOwner& owner);

// The warning shown for such a value (code page 932).
const std::string& SeparatorRefusalText();

} // namespace dokubox
