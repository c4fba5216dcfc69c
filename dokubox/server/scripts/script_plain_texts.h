#pragma once
// The plain texts of the folder client's server-script requests (pairs of
// service/scripts/script_request_body.h).

#include "dokubox/server/scripts/script_records.h"

#include <string>
#include <string_view>

namespace dokubox {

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

// Retrieve: the chosen material (func 0). False, with plain empty, when a
// value holds a byte that would end its pair.
bool BuildRetrievePlainText(const RetrieveChoice& choice, std::string& plain);

} // namespace dokubox
