/*
 * Sends the WebDAV requests that make and delete a resource through the session, hands back its
 * status unchanged, and turns a failed status into the text for the user.
 */
#include "dokubox/model/ops/dav_ops.h"

#include "dokubox/server/dav/dav_session.h"
#include "platform/text.h"

namespace dokubox {

int MakeCollection(CDavSession& session, const std::string& url) {
    return session.SendRequest(url, "MKCOL", "dav mkcol [" + url + "]", "[dav mkcol]");
}

int DeleteResource(CDavSession& session, const std::string& url) {
    return session.SendRequest(url, "DELETE", "dav delete [" + url + "]", "[dav delete]");
}

// Returned by reference, so the string behind platform::sjis must outlive the call.
const std::string& GetDavErrorText(int status) {
    switch (status) {
    case kDavAuthRefused:
        return platform::sjis("アクセス権限がありません。");
    case kDavInsufficientStorage:
        return platform::sjis("ディスクが一杯で書き込めません。");
    case kDavLocked:
        return platform::sjis("他のユーザが操作（ロック）しています。");
    default:
        return platform::sjis("アクセスに失敗しました。");
    }
}

} // namespace dokubox
