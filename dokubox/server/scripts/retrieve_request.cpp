/*
 * Posts the chosen material to the script URL and reports whether the script confirmed it. Send
 * blocks in the owner's server call, whose job runs Exchange; the job captures choice by
 * reference, so that call must not return before the job has ended.
 */
#include "dokubox/server/scripts/retrieve_request.h"

#include "dokubox/server/scripts/script_plain_texts.h"
#include "dokubox/server/scripts/script_replies.h"
#include "dokubox/server/scripts/script_request_owner.h"
#include "platform/text.h"

namespace dokubox {

CRetrieveRequest::CRetrieveRequest(IScriptRequestOwner& owner, std::string scriptUrl)
    : owner(owner), scriptUrl(std::move(scriptUrl)) {}

bool CRetrieveRequest::Send(const RetrieveChoice& choice) {
    return owner.RunServerCall(platform::sjis("検索結果を送信しています。..."), kAnimationId,
                               [this, &choice] { return Exchange(choice) ? 1 : 0; }) == 1;
}

bool CRetrieveRequest::Exchange(const RetrieveChoice& choice) {
    std::string plain;
    // A separator in a value stops the request here, before anything is posted.
    if (!BuildRetrievePlainText(choice, plain))
        return false;
    std::string reply;
    return PostScriptRequest(owner, crypt, "[retrv send]", plain, scriptUrl, reply) &&
           ParseRetrieveReply(reply);
}

} // namespace dokubox
