/*
 * Compares the version list of the server's update folder with the installed one, fetches what is
 * newer and prepares the restart through the updater. Lists are parsed into entries, and an entry
 * without a localPath is never fetched. Everything is first gathered in the temporary folder and
 * checked; only then is the kick file written and the program folder changed. Files that cannot be
 * put in place at once are left to the updater as pairs of lines. A run that ends early after the
 * first stop question removes its working files and returns 0; 1 tells the caller to close for the
 * updater.
 */
#include "dokubox/shell/app/update/version_check.h"

#include "dokubox/server/crypt/valto_crypt.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/shell/app/open/server_file_opener.h"
#include "dokubox/shell/app/start/start_command.h"
#include "platform/ascii.h"
#include "platform/file_replace.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "service/install/update_files.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace dokubox {

namespace {

// The longest piece taken as one line. A line of 1500 characters and its line end becomes two
// entries, one of 1022 bytes and one from the remaining 479.
constexpr std::size_t kLineChunk = 1022;
constexpr const char* kMissingVersion = "1000";
constexpr std::size_t kMaxListBytes = 1 << 20;

std::string In(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A list of exactly 1048576 bytes still passes. Above that the result is false although bytes
    // has been filled, so callers must go by the result.
    return bytes.size() <= kMaxListBytes;
}

// The files the client writes itself, in the program folder or beside the
// fetched files: none of them is ever taken from the server.
bool IsClientsOwnFile(std::string_view name) {
    for (const std::string_view own :
         {std::string_view(kKickFileName), std::string_view(kUpdaterListName),
          std::string_view(kVersionListName), std::string_view(kViewerHandOffName)}) {
        if (name == own) {
            return true;
        }
    }
    return false;
}

// listedPath keeps the bytes of the list, which the URL needs, while fileName is their UTF-8 form
// for the local disk. fileName and localPath are set together or both stay empty. The first "="
// divides the line, so "a=b=c" has the version "b=c".
VersionEntry EntryOf(std::string line, const std::string& programFolder) {
    VersionEntry entry;
    const std::size_t equals = line.find('=');
    entry.listedPath = line.substr(0, equals);
    entry.version = equals == std::string::npos ? line : line.substr(equals + 1);
    std::string name;
    if (service::IsSafePathElement(entry.listedPath) &&
        platform::tryCp932ToUtf8(entry.listedPath, name) && !IsClientsOwnFile(name)) {
        entry.fileName = name;
        entry.localPath = In(programFolder, name);
    }
    return entry;
}

// Whether what the update puts there is started as a program: the updater,
// or the folder client itself.
bool StartsProgram(const VersionEntry& file, const VersionCheckPlaces& places) {
    return file.fileName == kUpdaterName || file.localPath == places.clientPath;
}

} // namespace

std::vector<VersionEntry> ParseVersionList(std::string_view text,
                                           const std::string& programFolder) {
    std::vector<VersionEntry> list;
    while (!text.empty()) {
        const std::size_t eol = text.find('\n');
        std::size_t take = eol == std::string_view::npos ? text.size() : eol + 1;
        take = std::min(take, kLineChunk);
        std::string line(text.substr(0, take));
        text.remove_prefix(take);
        if (line.size() < 2) {
            continue;
        }
        // Takes off one character, so "a.dat=1002\r\n" leaves "1002\r" as the version. atoi stops
        // at the "\r" and still gives 1002.
        if (line.back() == '\r' || line.back() == '\n') {
            line.pop_back();
        }
        list.push_back(EntryOf(std::move(line), programFolder));
    }
    return list;
}

bool ReadVersionList(const std::string& file, const std::string& programFolder,
                     std::vector<VersionEntry>& list) {
    // Emptied first, so a failed read leaves no old entries. The check relies on this for the
    // installed list, whose absence simply means that nothing is installed.
    list.clear();
    std::string bytes;
    if (!ReadWhole(file, bytes)) {
        return false;
    }
    list = ParseVersionList(bytes, programFolder);
    return true;
}

std::vector<VersionEntry> NewerEntries(const std::vector<VersionEntry>& server,
                                       const std::vector<VersionEntry>& installed) {
    std::vector<VersionEntry> newer;
    for (const VersionEntry& entry : server) {
        if (entry.localPath.empty()) {
            continue; // not a file of the program folder
        }
        std::string current = kMissingVersion;
        for (const VersionEntry& have : installed) {
            if (platform::equalsIgnoringAsciiCase(have.listedPath, entry.listedPath)) {
                current = have.version;
                break;
            }
        }
        // Compared as numbers, not as text: "999" is below "1000", "0999" counts as 999 and a
        // version without leading digits as 0. Equal versions are not newer.
        if (std::atoi(current.c_str()) < std::atoi(entry.version.c_str())) {
            newer.push_back(entry);
        }
    }
    return newer;
}

// Expects entries from NewerEntries, which all have a fileName. Files that do not exist are passed
// over, so it can be called at any stage; installed files are not touched.
void DiscardVersionFiles(const std::vector<VersionEntry>& files, const VersionCheckPlaces& places) {
    for (const VersionEntry& file : files) {
        std::remove(In(places.tempFolder, file.fileName).c_str());
    }
    std::remove(In(places.tempFolder, kVersionListName).c_str());
    std::remove(In(places.programFolder, kUpdaterListName).c_str());
    std::remove(In(places.programFolder, kKickFileName).c_str());
}

int RunVersionCheck(IVersionProgress& progress, CDavSession& session,
                    const CValtoCrypt& startParameters, const VersionCheckPlaces& places) {
    std::vector<VersionEntry> fetch;
    // Holds fetch by reference: before the lists are compared it clears just the fixed names,
    // later the fetched files too.
    auto fail = [&] {
        DiscardVersionFiles(fetch, places);
        return 0;
    };
    progress.SetProgressRange(0, 10);
    progress.SetProgressPos(0);
    progress.SetTitle(platform::sjis("バージョン確認"));
    progress.SetMessage(platform::sjis("バージョンを確認しています..."));
    if (progress.IsStopRequested()) {
        return 0;
    }
    const std::string serverList = In(places.tempFolder, kVersionListName);
    platform::makeDirs(places.tempFolder);
    if (session.GetFile(serverList, places.updateFolderUrl + "/" + kVersionListName) != 0) {
        return fail();
    }
    std::vector<VersionEntry> installed;
    std::vector<VersionEntry> offered;
    ReadVersionList(In(places.programFolder, kVersionListName), places.programFolder, installed);
    if (!ReadVersionList(serverList, places.programFolder, offered)) {
        return fail();
    }
    fetch = NewerEntries(offered, installed);
    if (fetch.empty() || progress.IsStopRequested()) {
        return fail();
    }
    const int count = static_cast<int>(fetch.size());
    // Two steps more than files: with 2 files, positions 1 and 2 are the fetches, 3 is the
    // installing, and the last is left for FillProgress.
    progress.SetProgressRange(0, count + 2);
    progress.SetTitle(platform::sjis("バージョンアップ"));
    for (int k = 1; k <= count; ++k) {
        const VersionEntry& file = fetch[k - 1];
        if (progress.IsStopRequested()) {
            return fail();
        }
        progress.SetMessage(service::FormatString(
            platform::sjis("バージョンアップの準備中です...\n%s(%d / %d)").c_str(),
            file.listedPath.c_str(), k, count));
        progress.SetProgressPos(k);
        platform::makeDirs(places.tempFolder);
        // A file that was not fetched whole never replaces an installed one,
        // nor a program one its publisher did not sign.
        const std::string fetched = In(places.tempFolder, file.fileName);
        // listedPath was checked to be a single path element, so the URL cannot leave the update
        // folder. One file that fails here ends the whole update, while nothing is installed yet.
        if (session.GetFile(fetched, places.updateFolderUrl + "/" + file.listedPath) != 0 ||
            !service::install::MayInstallUpdate(fetched, file.localPath,
                                                StartsProgram(file, places), places.publisherKey)) {
            return fail();
        }
    }
    const std::string kick = In(places.programFolder, kKickFileName);
    // The last question about stopping. From here on installed files are replaced, and a stop
    // halfway would leave old and new ones mixed.
    if (!startParameters.Write(kick) || progress.IsStopRequested()) {
        return fail();
    }
    progress.SetProgressPos(count + 1);
    progress.SetMessage(platform::sjis("バージョンアップ中です..."));
    std::string list = places.clientPath + "\n" + kick + "\n";
    for (const VersionEntry& file : fetch) {
        const std::string fetched = In(places.tempFolder, file.fileName);
        if (service::install::InstallUpdateFile(fetched, file.localPath,
                                                StartsProgram(file, places), places.publisherKey)) {
            std::remove(fetched.c_str());
        } else {
            list += fetched + "\n" + file.localPath + "\n";
        }
    }
    // The new version list goes last and is left to the updater. Until it is in place the old one
    // stands, so an update that was not completed is offered again at the next check. serverList
    // must therefore stay in the temporary folder when 1 is returned.
    list += serverList + "\n" + In(places.programFolder, kVersionListName) + "\n";
    platform::ReplaceOptions options;
    options.newFileMode = 0600;
    if (platform::replaceFile(In(places.programFolder, kUpdaterListName), list, options)) {
        return fail();
    }
    progress.FillProgress();
    progress.SetMessage(
        platform::sjis("バージョンアップを完了させるため\nドクボックスを再起動します"));
    // Keeps the message about the restart on screen for a second before the caller goes on. This
    // blocks the calling thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    return 1;
}

} // namespace dokubox
