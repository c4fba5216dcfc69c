#include "dokubox/server/scripts/retrieve_request.h"

#include "dokubox/server/scripts/script_plain_texts.h"
#include "dokubox/server/scripts/script_replies.h"
#include "dokubox/server/scripts/script_request_owner.h"
#include "dokubox/server/wait/server_wait_dialog.h"
#include "platform/text.h"

namespace dokubox {

CRetrieveRequest::CRetrieveRequest(IScriptRequestOwner& owner, std::string scriptUrl)
    : owner(owner), scriptUrl(std::move(scriptUrl)) {}

bool CRetrieveRequest::Send(const RetrieveChoice& choice, QWidget* parent) {
    struct Call {
        CRetrieveRequest* request;
        const RetrieveChoice* choice;
    } call{this, &choice};
    CServerWaitDialog dialog(
        kAnimationId,
        [](CServerWaitDialog*, void* argument) {
            const auto* c = static_cast<Call*>(argument);
            return c->request->Exchange(*c->choice) ? 1 : 0;
        },
        &call);
    dialog.SetMessage(platform::sjis("検索結果を送信しています。..."));
    return dialog.DoModal(parent) == 1;
}

bool CRetrieveRequest::Exchange(const RetrieveChoice& choice) {
    std::string plain;
    if (!BuildRetrievePlainText(choice, plain))
        return false;
    std::string reply;
    return PostScriptRequest(owner, crypt, "[retrv send]", plain, scriptUrl, reply) &&
           ParseRetrieveReply(reply);
}

} // namespace dokubox
