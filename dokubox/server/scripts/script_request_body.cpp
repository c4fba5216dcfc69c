/*
 * Defines the pair format of a script request, the builders that use it, and the form body around
 * the encrypted text. A builder joins pairs into a plain text; once that is encrypted,
 * ScriptRequestBody makes it ready to post. The pairs have no escaping, so values must pass
 * HasScriptSeparator before they reach a builder, which does not check them.
 */
#include "dokubox/server/scripts/script_request_body.h"

#include "service/text/text_util.h"

namespace dokubox {

// Writes key, 0x0C, value and, with tab set, a closing 0x09. Key "func" with value 2 becomes
// "func", 0x0C, "2", 0x09. A 0x09 inside the value would end the pair early.
void AppendScriptPair(std::string& plain, std::string_view key, std::string_view value, bool tab) {
    plain.append(key);
    plain.push_back('\x0C');
    plain.append(value);
    if (tab)
        plain.push_back('\x09');
}

void AppendScriptPair(std::string& plain, std::string_view key, int value, bool tab) {
    AppendScriptPair(plain, key, service::IntToString(value), tab);
}

// Taken by value because UrlEncode rewrites the string in place. The encoding keeps bytes such as
// "&" or "+" in the cipher text from being read as form syntax.
std::string ScriptRequestBody(std::string cipher) {
    service::UrlEncode(cipher);
    return "crypt=" + cipher;
}

// 0x0B counts only with homeText, since it divides the parts within a home-folder value and has no
// meaning between pairs.
bool HasScriptSeparator(std::string_view value, bool homeText) {
    // Bytes below 0x40 never follow a Shift-JIS lead byte, so a byte scan is exact.
    for (const char c : value)
        if (c == '\x09' || c == '\x0C' || (homeText && c == '\x0B'))
            return true;
    return false;
}

bool BuildResourceRoomPlainText(int func, const std::string& path, int sid,
                                const ResourceRoomItem* item, const std::string& text,
                                const std::string& newName, std::string& plain) {
    plain.clear();
    AppendScriptPair(plain, "func", func);
    switch (func) {
    case RR_SEARCH:
    case RR_REQUEST_REGISTRATION:
        // Closing pair, so no tab follows the path.
        AppendScriptPair(plain, "path", path, false);
        return true;
    case RR_REGISTER:
        if (!item) {
            // Drops the func pair already written, so a refused request leaves nothing to send.
            plain.clear();
            return false;
        }
        AppendScriptPair(plain, "path", path);
        AppendScriptPair(plain, "sid", sid);
        AppendScriptPair(plain, "title", item->title);
        AppendScriptPair(plain, "author", item->author);
        AppendScriptPair(plain, "file", item->file);
        AppendScriptPair(plain, "folder", item->folder);
        // text holds the keywords here, and this last pair keeps its tab, unlike the end of the
        // other layouts.
        AppendScriptPair(plain, "keywd", text);
        return true;
    case RR_DELETE_DATA:
    case RR_DELETE_FOLDER:
    case RR_CREATE_FOLDER:
    case RR_DETAIL:
        AppendScriptPair(plain, "sid", sid);
        AppendScriptPair(plain, "path", path);
        AppendScriptPair(plain, "folder", text, false);
        return true;
    case RR_RENAME_DATA_TITLE:
    case RR_RENAME_FOLDER:
        AppendScriptPair(plain, "sid", sid);
        AppendScriptPair(plain, "path", path);
        AppendScriptPair(plain, "folder", text);
        AppendScriptPair(plain, "newname", newName, false);
        return true;
    default:
        plain.clear();
        return false;
    }
}

std::string BuildUserDirectoryPlainText(int kind, int sid, int yearId, int groupId) {
    std::string plain;
    AppendScriptPair(plain, "func", kind);
    AppendScriptPair(plain, "sid", sid);
    // Kinds 1 to 3 narrow the request by year, and 2 and 3 also by groupId, sent as gradeid or
    // classid.
    switch (kind) {
    case 1:
        AppendScriptPair(plain, "nendoid", yearId);
        break;
    case 2:
        AppendScriptPair(plain, "nendoid", yearId);
        AppendScriptPair(plain, "gradeid", groupId);
        break;
    case 3:
        AppendScriptPair(plain, "nendoid", yearId);
        AppendScriptPair(plain, "classid", groupId);
        break;
    default:
        break;
    }
    return plain;
}

std::string BuildHomeFolderPlainText(bool store, int kadaiId, const std::string& home) {
    std::string plain;
    AppendScriptPair(plain, "func", store ? 1 : 0);
    AppendScriptPair(plain, "kadaiid", kadaiId);
    // Only a store carries the home text; a load ends after kadaiid.
    if (store)
        AppendScriptPair(plain, "home", home);
    return plain;
}

} // namespace dokubox
