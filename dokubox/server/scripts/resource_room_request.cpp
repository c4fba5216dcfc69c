/*
 * Carries one resource-room request through shared members: a public method stores func, path and
 * the texts or pointers of its request, then Run builds the plain text, posts it and hands the
 * reply to ParseReply, which picks a reader by func. Modal methods reach Run through the owner's
 * server call, immediate ones call it directly. The members must stay untouched until the reply is
 * read, so a second request must not start on the same object before the first has returned.
 * Members a method does not set keep their values from the request before.
 */
#include "dokubox/server/scripts/resource_room_request.h"

#include "dokubox/server/scripts/script_plain_texts.h"
#include "dokubox/server/scripts/script_replies.h"
#include "dokubox/server/scripts/script_request_owner.h"
#include "platform/text.h"
#include "service/scripts/script_request_body.h"
#include "service/text/path_util.h"

namespace dokubox {

CResourceRoomRequest::CResourceRoomRequest(IScriptRequestOwner* owner) : owner(owner) {}

CResourceRoomRequest::~CResourceRoomRequest() = default;

// Without boxes set through SetBoxes, the owner's boxes for the calling thread are looked up, so
// one check serves modal and immediate forms.
bool CResourceRoomRequest::ValuesAccepted(std::initializer_list<const std::string*> values) {
    return AcceptTypedValues(values, false, boxes ? boxes : BoxesOnThisThread(*owner));
}

// The job turns Run's result into 1 or 0 and just 1 counts as success, so a different value from
// the server call is a failure like a refused request.
bool CResourceRoomRequest::RunModal(const char* waitingTextUtf8) {
    return owner->RunServerCall(platform::sjis(waitingTextUtf8), kAnimationId,
                                [this] { return Run() ? 1 : 0; }) == 1;
}

bool CResourceRoomRequest::Search(const std::string& location,
                                  std::vector<ResourceRoomItem>& rows) {
    rows.clear();
    func = RR_SEARCH;
    path = location;
    // ParseReply fills the caller's vector through this pointer, so rows must live until the call
    // returns.
    results = &rows;
    return RunModal("資料室データを検索しています...");
}

bool CResourceRoomRequest::DeleteData(const std::string& location, const std::string& folder) {
    func = RR_DELETE_DATA;
    path = location;
    text = folder;
    return RunModal("資料室のデータを削除しています...");
}

bool CResourceRoomRequest::DeleteFolder(const std::string& location, const std::string& folder) {
    func = RR_DELETE_FOLDER;
    path = location;
    text = folder;
    return RunModal("資料室のフォルダを削除しています...");
}

bool CResourceRoomRequest::DeleteNow(const std::string& location, const std::string& folder,
                                     bool isFolder) {
    func = isFolder ? RR_DELETE_FOLDER : RR_DELETE_DATA;
    path = location;
    text = folder;
    return RunNow();
}

bool CResourceRoomRequest::CreateFolder(const std::string& location, const std::string& folder) {
    // Checked before the members are set, so a refused name starts no request and leaves the
    // previous func, path and text in place.
    if (!ValuesAccepted({&folder}))
        return false;
    func = RR_CREATE_FOLDER;
    path = location;
    text = folder;
    return RunModal("資料室のフォルダを新規に作成しています...");
}

bool CResourceRoomRequest::RenameDataTitle(const std::string& location, const std::string& folder,
                                           const std::string& name) {
    if (!ValuesAccepted({&folder, &name}))
        return false;
    func = RR_RENAME_DATA_TITLE;
    path = location;
    text = folder;
    newName = name;
    return RunModal("資料室データのタイトル名を変更しています...");
}

bool CResourceRoomRequest::RenameFolder(const std::string& location, const std::string& folder,
                                        const std::string& name) {
    if (!ValuesAccepted({&folder, &name}))
        return false;
    func = RR_RENAME_FOLDER;
    path = location;
    text = folder;
    newName = name;
    return RunModal("資料室のフォルダ名を変更しています...");
}

bool CResourceRoomRequest::SearchNow(const std::string& location,
                                     std::vector<ResourceRoomItem>& rows) {
    rows.clear();
    func = RR_SEARCH;
    path = location;
    results = &rows;
    return RunNow();
}

bool CResourceRoomRequest::RequestRegistrationNow(const std::string& location, std::string& name) {
    name.clear();
    func = RR_REQUEST_REGISTRATION;
    path = location;
    if (!RunNow())
        return false;
    // ParseReply has put the reply's name into text, the member that carries folder or keyword
    // texts in other requests. The name is empty on success when the reply stops right after its
    // OK line.
    name = text;
    return true;
}

bool CResourceRoomRequest::RegisterNow(const std::string& location, const ResourceRoomItem& record,
                                       const std::string& keyword) {
    if (!ValuesAccepted({&record.title, &record.author, &record.file, &record.folder, &keyword}))
        return false;
    func = RR_REGISTER;
    path = location;
    // Only the address is kept; BuildRequest reads the record before RunNow returns.
    item = &record;
    text = keyword;
    return RunNow();
}

bool CResourceRoomRequest::GetDetailNow(const std::string& location, const std::string& folder,
                                        std::vector<ResourceRoomItem>& rows,
                                        std::vector<std::string>& texts) {
    rows.clear();
    texts.clear();
    func = RR_DETAIL;
    path = location;
    text = folder;
    results = &rows;
    extras = &texts;
    return RunNow();
}

bool CResourceRoomRequest::BuildRequest(std::string& plain) {
    plain.clear();
    if (!service::IsHttpUrl(path))
        return false;
    path = service::AddTrailingSlash(path);
    std::string built;
    // Built into a local, so plain stays empty on every failure. The call also fails for
    // RR_REGISTER with a null item, which is why the guard below can dereference item.
    if (!BuildResourceRoomPlainText(func, path, owner->GetSchoolId(), item, text, newName, built))
        return false;
    // The second guard: nothing with a separator in a value leaves here.
    const bool withValues = func >= RR_REGISTER;
    // Func 0 and 1 send neither text nor newName, so a value left there by an earlier request does
    // not block them.
    if (withValues &&
        (service::HasScriptSeparator(text) || service::HasScriptSeparator(newName) ||
         (func == RR_REGISTER &&
          (service::HasScriptSeparator(item->title) || service::HasScriptSeparator(item->author) ||
           service::HasScriptSeparator(item->file) || service::HasScriptSeparator(item->folder)))))
        return false;
    if (service::HasScriptSeparator(path))
        return false;
    plain = std::move(built);
    return true;
}

bool CResourceRoomRequest::Run() {
    std::string plain;
    if (!BuildRequest(plain))
        return false;
    std::string reply;
    if (!PostScriptRequest(*owner, crypt, "[dr send]", plain, owner->GetResourceRoomScriptUrl(),
                           reply))
        return false;
    return ParseReply(reply);
}

bool CResourceRoomRequest::ParseReply(const std::string& reply) {
    switch (func) {
    case RR_SEARCH:
        // Null rather than extras, because that pointer can still be set from an earlier detail
        // request whose vector is gone.
        return results && ParseResourceRoomSearchReply(reply, func, *results, nullptr);
    case RR_DETAIL:
        return results && ParseResourceRoomSearchReply(reply, func, *results, extras);
    case RR_REQUEST_REGISTRATION:
        return ParseResourceRoomRegistrationReply(reply, text);
    case RR_REGISTER:
    case RR_DELETE_DATA:
    case RR_DELETE_FOLDER:
    case RR_CREATE_FOLDER:
    case RR_RENAME_DATA_TITLE:
    case RR_RENAME_FOLDER:
        return ParseResourceRoomStatusReply(reply, func);
    default:
        return false;
    }
}

} // namespace dokubox
