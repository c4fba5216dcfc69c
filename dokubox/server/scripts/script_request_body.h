#pragma once
// The plain texts of the server-script requests and the form body that
// carries them. A plain text is a run of pairs: key, 0x0C, value, 0x09 (the
// resource-room requests leave the 0x09 off their last pair). The body is
// "crypt=" followed by the URL-encoded cipher text of the plain text.

#include "dokubox/server/scripts/script_records.h"

#include <string>
#include <string_view>

namespace dokubox {

void AppendScriptPair(std::string& plain, std::string_view key, std::string_view value,
                      bool tab = true);
void AppendScriptPair(std::string& plain, std::string_view key, int value, bool tab = true);

// "crypt=" and the cipher text, form URL-encoded.
std::string ScriptRequestBody(std::string cipher);

// True when a value holds a byte that would end its pair or start another:
// 0x09 or 0x0C, and in the home text also its field separator 0x0B. Such a
// value would add or override fields of the request, so it is never sent.
bool HasScriptSeparator(std::string_view value, bool homeText = false);

// The plain text of a resource-room request; false for a func outside 0 to 8.
// item is read by RR_REGISTER only; text is the keyword text (RR_REGISTER) or
// the folder text (3 to 8); newName is read by 7 and 8.
bool BuildResourceRoomPlainText(int func, const std::string& path, int sid,
                                const ResourceRoomItem* item, const std::string& text,
                                const std::string& newName, std::string& plain);

// User directory, kinds 0 (years), 1 (grades), 2 (classes), 3 (pupils).
std::string BuildUserDirectoryPlainText(int kind, int sid, int yearId, int groupId);

// Home folder: a load (store false) or a store of the home text.
std::string BuildHomeFolderPlainText(bool store, int kadaiId, const std::string& home);

} // namespace dokubox
