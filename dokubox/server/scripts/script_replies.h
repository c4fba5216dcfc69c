#pragma once
// Readers of the server scripts' reply texts. A reply is cut at each line
// feed; a carriage return stays part of its line, so a reply with CR LF line
// ends fails at its first line.
//
// A reply that ends early passes the checks it reached, as the scripts'
// clients always accepted, except where a reply reports that something was
// done: a status, registration or store reply counts only with its "OK" line.

#include "dokubox/server/scripts/script_records.h"

#include <string>
#include <string_view>
#include <vector>

namespace dokubox {

// The reply cut at each line feed; the text behind the last line feed is the
// last line (empty when the reply ends with one). An empty reply has no line.
std::vector<std::string> SplitReplyLines(const std::string& reply);

// A leading decimal number with an optional sign; 0 when the text does not
// begin with one (leading blanks are skipped, as atoi does).
int LeadingNumber(std::string_view text);

// Resource room: "DOKUBIX_QUERY_DR", the func, "OK", rows, "END".
// Search rows go into results; with extras (the detail reply) every
// non-empty part from the seventh on goes into extras, also for rows that
// are dropped for an empty folder or file.
bool ParseResourceRoomSearchReply(const std::string& reply, int func,
                                  std::vector<ResourceRoomItem>& results,
                                  std::vector<std::string>* extras);
bool ParseResourceRoomRegistrationReply(const std::string& reply, std::string& name);
bool ParseResourceRoomStatusReply(const std::string& reply, int func);

// User directory: "DX2_USER", "OK", the kind, rows of id TAB name, "END".
// On failure the list is emptied.
bool ParseUserDirectoryReply(const std::string& reply, int kind, std::vector<IdNameRecord>& list);
bool ParseUserDirectoryReply(const std::string& reply, int kind, std::vector<StudentRecord>& list);

// Retrieve: "DX2_RETRV", "OK". The choice counts as set only with its "OK"
// line: an error page or a refusal must not let the teacher believe it was.
bool ParseRetrieveReply(const std::string& reply);

// Home folder: "DX2_HOME", "OK" and, for a load, the data line.
bool ParseHomeFolderReply(const std::string& reply, bool store, std::string& data);

// The record as one text: kind, 0x0B, path, 0x0B, home key.
std::string HomeFolderText(const HomeFolderInfo& info);
// The reverse; false (out unchanged) unless the text has exactly three parts.
bool SplitHomeFolderText(const std::string& text, HomeFolderInfo& out);

} // namespace dokubox
