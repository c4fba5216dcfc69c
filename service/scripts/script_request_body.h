#pragma once
// The form body of the server-script requests. A plain text is a run of
// pairs: key, 0x0C, value, 0x09 (some requests leave the 0x09 off their last
// pair). The body is "crypt=" followed by the URL-encoded cipher text of the
// plain text.

#include <string>
#include <string_view>

namespace service {

void AppendScriptPair(std::string& plain, std::string_view key, std::string_view value,
                      bool tab = true);
void AppendScriptPair(std::string& plain, std::string_view key, int value, bool tab = true);

// "crypt=" and the cipher text, form URL-encoded.
std::string ScriptRequestBody(std::string cipher);

// True when a value holds a byte that would end its pair or start another:
// 0x09 or 0x0C, and in the home text also its field separator 0x0B. Such a
// value would add or override fields of the request, so it is never sent.
bool HasScriptSeparator(std::string_view value, bool homeText = false);

} // namespace service
