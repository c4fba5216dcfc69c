#pragma once
// Folders that belong to a running process, each marked by a named mutex
// (named_mutex.h) that the process holds for its whole run: a folder whose
// mutex nobody holds was left by a process that is gone (killed, crashed),
// and a later process removes it. The removal holds that mutex meanwhile,
// so that no process starting then takes the name, and never follows a
// symbolic link.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Removes the entry `name` of the open folder parentFd with everything in
// it. Folders are opened without following links and made writable before
// their entries go; a symbolic link is removed itself, never its target.
void removeTreeAt(int parentFd, const char* name);

// The mutex that marks a folder of that name as in use, or none for a name
// that is no such folder's.
using FolderMutexName = std::function<std::optional<std::string>(std::string_view name)>;

// Removes every folder of this user's directly in baseFolder (links and
// other users' folders left alone) whose mutex can be taken now.
void removeAbandonedFolders(const std::string& baseFolder, const FolderMutexName& mutexOf);

} // namespace platform
