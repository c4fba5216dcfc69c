#pragma once
// The version check and the hand-over to the outside updater. "Version.txt"
// lists the program files, one "name=version" a line; the list of the update
// folder on the school server is compared with the installed one in the
// program folder, the newer files are fetched into the instance folder and
// copied into place, and what could not be copied is left to the updater
// ("Pontel") in "Pontel.txt", with the kick file that starts the client again
// with its own start values.
//
// A listed name is one path element inside the program folder: a line that
// names anything else ("../x", "/etc/x", "a/b") is passed over, so no file
// from the server lands outside the program folder; so is a line naming a
// file the client writes itself (the kick file, "Pontel.txt", "Version.txt",
// the viewer's start file). A file that is or replaces a program or a shared
// library, or the updater, is taken only with a valid signature of the
// service's publisher; without one the whole update is refused.

#include "dokubox/server/crypt/valto_crypt.h"
#include "dokubox/server/dav/dav_session.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dokubox {

// The update area's folder below the ServerURL start value, name by name.
inline constexpr std::string_view kUpdateFolderNames[] = {"dav", "dx", "126", "usr",
                                                          "0b7d2c91a4e6f3058c1d9e2a7b64f0c3"};
inline constexpr const char* kVersionListName = "Version.txt";
inline constexpr const char* kUpdaterName = "Pontel";
inline constexpr const char* kUpdaterListName = "Pontel.txt";

struct VersionEntry {
    std::string listedPath; // before the first "=" (code page 932)
    std::string localPath;  // in the program folder (UTF-8); empty when the name is not one element
    std::string fileName;   // the name (UTF-8)
    std::string version;    // after the first "="; the whole line when it has no "="
};

// The entries of a list's text. A line loses one closing line feed;
// a line shorter than two characters is skipped; lines are read 1022
// characters at a time, as the list's readers always did.
std::vector<VersionEntry> ParseVersionList(std::string_view text, const std::string& programFolder);
// False when the file cannot be read.
bool ReadVersionList(const std::string& file, const std::string& programFolder,
                     std::vector<VersionEntry>& list);
// The server entries whose version is above the installed one ("1000" when
// the installed list lacks the name; names compared without regard to ASCII
// case, versions as decimal numbers), in server order; entries without a
// local path are left out.
std::vector<VersionEntry> NewerEntries(const std::vector<VersionEntry>& server,
                                       const std::vector<VersionEntry>& installed);

// What the check tells its dialog; called on the worker thread.
class IVersionProgress {
public:
    virtual ~IVersionProgress() = default;
    virtual void SetTitle(const std::string& text) = 0; // code page 932
    virtual void SetMessage(const std::string& text) = 0;
    virtual void SetProgressRange(int low, int high) = 0;
    virtual void SetProgressPos(int position) = 0;
    virtual void FillProgress() = 0;
    virtual bool IsStopRequested() const = 0;
};

struct VersionCheckPlaces {
    std::string updateFolderUrl; // kUpdateFolderNames below ServerURL
    std::string programFolder;   // UTF-8, without a trailing "/"
    std::string tempFolder;      // the instance folder
    std::string clientPath;      // the running program
    std::string publisherKey;    // PEM; empty: no program is taken
};

// The worker: 1 when the files are in place or listed for the updater and
// the kick file is written; 0 on a stop, when nothing is newer, or on any
// failure, after the files of the run are removed again.
int RunVersionCheck(IVersionProgress& progress, CDavSession& session,
                    const CValtoCrypt& startParameters, const VersionCheckPlaces& places);
void DiscardVersionFiles(const std::vector<VersionEntry>& files, const VersionCheckPlaces& places);

} // namespace dokubox
