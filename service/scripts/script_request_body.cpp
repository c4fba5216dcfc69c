#include "service/scripts/script_request_body.h"

#include "service/text/text_util.h"

namespace service {

void AppendScriptPair(std::string& plain, std::string_view key, std::string_view value, bool tab) {
    plain.append(key);
    plain.push_back('\x0C');
    plain.append(value);
    if (tab)
        plain.push_back('\x09');
}

void AppendScriptPair(std::string& plain, std::string_view key, int value, bool tab) {
    AppendScriptPair(plain, key, IntToString(value), tab);
}

std::string ScriptRequestBody(std::string cipher) {
    UrlEncode(cipher);
    return "crypt=" + cipher;
}

bool HasScriptSeparator(std::string_view value, bool homeText) {
    // Bytes below 0x40 never follow a Shift-JIS lead byte, so a byte scan is exact.
    for (const char c : value)
        if (c == '\x09' || c == '\x0C' || (homeText && c == '\x0B'))
            return true;
    return false;
}

} // namespace service
