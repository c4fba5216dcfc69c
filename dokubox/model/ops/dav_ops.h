#pragma once
// The WebDAV requests on one server resource that the folder operations send
// beside the session's own (MKCOL and DELETE), and the texts the user sees
// for a failed WebDAV status. Both requests follow the session's pattern:
// one request, repeated once when it failed and a proxy is in use.

#include "dokubox/server/dav/dav_session.h"

#include <string>

namespace dokubox {

// MKCOL of the URL (code page 932, unescaped). A folder that exists already
// is refused by the server (405) and gives -1.
int MakeCollection(CDavSession& session, const std::string& url);
// DELETE of the URL; a resource that is already gone gives 1.
int DeleteResource(CDavSession& session, const std::string& url);
// "アクセス権限がありません。" (-5), "ディスクが一杯で書き込めません。" (-6),
// "他のユーザが操作（ロック）しています。" (-7), else "アクセスに失敗しました。"
// (code page 932).
const std::string& GetDavErrorText(int status);

} // namespace dokubox
