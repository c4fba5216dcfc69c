/*
 * Lays out the requests of the resource-room, user-directory, home-folder and retrieve scripts as
 * key and value pairs, starting with func, which tells the script what is asked. The builders keep
 * no state and append the pairs in a fixed order. The resource-room and retrieve builders can
 * refuse their input and then leave plain empty; the other two return a text for whatever they are
 * given. Only the retrieve builder looks for separators itself, so callers of the others have to
 * check their values first.
 */
#include "dokubox/server/scripts/script_plain_texts.h"

#include "service/scripts/script_request_body.h"
#include "service/text/text_util.h"

namespace dokubox {

bool BuildResourceRoomPlainText(int func, const std::string& path, int sid,
                                const ResourceRoomItem* item, const std::string& text,
                                const std::string& newName, std::string& plain) {
    plain.clear();
    service::AppendScriptPair(plain, "func", func);
    switch (func) {
    case RR_SEARCH:
    case RR_REQUEST_REGISTRATION:
        // The false marks the closing pair of this layout; pairs that are followed by another
        // leave the argument at its default.
        service::AppendScriptPair(plain, "path", path, false);
        return true;
    case RR_REGISTER:
        if (!item) {
            // func is already in plain at this point, so it has to be removed to keep a refused
            // request empty.
            plain.clear();
            return false;
        }
        service::AppendScriptPair(plain, "path", path);
        service::AppendScriptPair(plain, "sid", sid);
        service::AppendScriptPair(plain, "title", item->title);
        service::AppendScriptPair(plain, "author", item->author);
        service::AppendScriptPair(plain, "file", item->file);
        service::AppendScriptPair(plain, "folder", item->folder);
        // The keywords arrive in text, not in the item. Unlike the other layouts, this closing
        // pair leaves the last argument at its default.
        service::AppendScriptPair(plain, "keywd", text);
        return true;
    case RR_DELETE_DATA:
    case RR_DELETE_FOLDER:
    case RR_CREATE_FOLDER:
    case RR_DETAIL:
        service::AppendScriptPair(plain, "sid", sid);
        service::AppendScriptPair(plain, "path", path);
        service::AppendScriptPair(plain, "folder", text, false);
        return true;
    case RR_RENAME_DATA_TITLE:
    case RR_RENAME_FOLDER:
        service::AppendScriptPair(plain, "sid", sid);
        service::AppendScriptPair(plain, "path", path);
        service::AppendScriptPair(plain, "folder", text);
        service::AppendScriptPair(plain, "newname", newName, false);
        return true;
    default:
        plain.clear();
        return false;
    }
}

std::string BuildUserDirectoryPlainText(int kind, int sid, int yearId, int groupId) {
    std::string plain;
    service::AppendScriptPair(plain, "func", kind);
    service::AppendScriptPair(plain, "sid", sid);
    // groupId changes its key with the kind: a grade for 2, a class for 3. Kind 0, like an unknown
    // kind, sends just func and sid.
    switch (kind) {
    case 1:
        service::AppendScriptPair(plain, "nendoid", yearId);
        break;
    case 2:
        service::AppendScriptPair(plain, "nendoid", yearId);
        service::AppendScriptPair(plain, "gradeid", groupId);
        break;
    case 3:
        service::AppendScriptPair(plain, "nendoid", yearId);
        service::AppendScriptPair(plain, "classid", groupId);
        break;
    default:
        break;
    }
    return plain;
}

std::string BuildHomeFolderPlainText(bool store, int kadaiId, const std::string& home) {
    std::string plain;
    service::AppendScriptPair(plain, "func", store ? 1 : 0);
    service::AppendScriptPair(plain, "kadaiid", kadaiId);
    // A load sends func 0 and the kadaiid alone; home is ignored then.
    if (store)
        service::AppendScriptPair(plain, "home", home);
    return plain;
}

bool BuildRetrievePlainText(const RetrieveChoice& choice, std::string& plain) {
    plain.clear();
    // The four texts are checked before the first pair is appended, so a refusal leaves plain
    // empty. userType is a number and cannot hold a separator.
    for (const std::string* value :
         {&choice.userId, &choice.requestId, &choice.pathName, &choice.fileName}) {
        if (service::HasScriptSeparator(*value))
            return false;
    }
    service::AppendScriptPair(plain, "func", 0);
    service::AppendScriptPair(plain, "UserType", choice.userType);
    service::AppendScriptPair(plain, "UserID", choice.userId);
    service::AppendScriptPair(plain, "RequestID", choice.requestId);
    service::AppendScriptPair(plain, "PathName", choice.pathName);
    service::AppendScriptPair(plain, "FileName", choice.fileName);
    return true;
}

} // namespace dokubox
