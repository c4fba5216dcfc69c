#include "dokubox/server/scripts/script_request_owner.h"

#include "dokubox/server/crypt/crypt_component.h"
#include "dokubox/server/scripts/script_http_client.h"
#include "dokubox/server/scripts/script_plain_texts.h"
#include "dokubox/server/util/debug_log.h"
#include "platform/text.h"
#include "service/scripts/script_request_body.h"

#include <QCoreApplication>
#include <QThread>

namespace dokubox {

bool PostScriptRequest(IScriptRequestOwner& owner, const CCryptComponent& crypt,
                       const std::string& tag, const std::string& plain, const std::string& url,
                       std::string& reply) {
    owner.GetLog().TraceTagged(tag, plain);
    std::string cipher;
    if (!crypt.Encrypt(plain, cipher))
        return false;
    const std::string body = service::ScriptRequestBody(std::move(cipher));
    std::string userName, password;
    owner.GetLoginCredentials(userName, password);
    CScriptHttpClient client;
    client.SetProxy(owner.GetScriptProxy());
    client.SetServer(owner.GetServer().Url());
    const bool posted = client.Post(url, body, reply, userName, password);
    owner.GetLog().TraceTagged("[rcv]", reply);
    return posted;
}

const std::string& SeparatorRefusalText() {
    return platform::sjis("入力された文字に、使用できない制御文字（タブなど）が含まれています。");
}

bool AcceptTypedValues(std::initializer_list<const std::string*> values, bool homeText,
                       IClientBoxes* boxes) {
    bool clean = true;
    for (const std::string* value : values)
        clean = clean && !service::HasScriptSeparator(*value, homeText);
    if (clean)
        return true;
    if (boxes)
        boxes->ShowWarning(SeparatorRefusalText());
    return false;
}

IClientBoxes* BoxesOnThisThread(IScriptRequestOwner& owner) {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() ? &owner.GetBoxes() : nullptr;
}

} // namespace dokubox
