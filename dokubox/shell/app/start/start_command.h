#pragma once
// The start command of the folder client: the FolderClientStartFile named on
// its command line, read once (the controller keeps what it holds for the
// run), then checked key by key. A required key that is missing stops the
// start with the numbered message "起動コマンドが不正です。(N)".

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/server/crypt/valto_crypt.h"
#include "service/handoff/handoff_texts.h"

#include <map>
#include <string>

namespace dokubox {

inline constexpr const char* kStartFileMagic = service::kFolderClientStartMagic.data();
// The start file the version check leaves in the program folder for the
// updater; a client started on it removes it after reading.
inline constexpr const char* kKickFileName = "Kick_kSR3kdb.kSRkdb";

// The start values that go to the user profile (code page 932).
struct StartProfileTexts {
    std::string userType;
    std::string userName;
    std::string loginId;
    std::string loginPass;
    std::string grade;   // empty when absent
    std::string classId; // empty when absent
    std::string authId;  // the WebDAV login
    std::string authPass;
    std::string kadaiId; // "KadaiID", empty when absent: the assignment number
};

// Reads the keys in their fixed order into `values` and `profile`, each
// value stored as soon as its key is found. -1 when every required key is
// there; otherwise the number of the first missing one (0 to 3, 5 to 7,
// 10 to 17; RequestID, 16, is required only in mode 1).
int ReadStartValues(const std::map<std::string, std::string>& params, StartValues& values,
                    StartProfileTexts& profile);

// "起動コマンドが不正です。(N)" in code page 932.
std::string StartCommandMessage(int number);

// Reads the start file into `params` (a missing, unreadable or foreign file
// leaves it empty), then removes the kick file from `programFolder` when the
// command line names a file of exactly that name. `commandLine` loses the
// quotation marks around the path.
void ReadStartCommandFile(CValtoCrypt& params, std::string& commandLine,
                          const std::string& programFolder);

// Why no start file can be read at all: the machine's registry cannot be
// read by this user, the cipher component is not registered, or its
// registered library does not load. The text (ASCII) names the command
// that registers the component of `programFolder` (its library beside it,
// or in lib/ beside bin/ when installed); empty when the component is at
// hand.
std::string CipherComponentProblem(const std::string& programFolder);

// Deletes programFolder/<name> when the last element of `commandLine` is
// exactly kKickFileName; true when a file was deleted. Any other name keeps
// every file, so no start command can remove a file of the program.
bool RemoveKickFile(const std::string& commandLine, const std::string& programFolder);

} // namespace dokubox
