#pragma once
// Well-known local folders. All paths are UTF-8 with "/" and no trailing "/".

#include <string>

namespace platform {

// The folder of the running executable.
std::string programDir();
// TMPDIR, or /tmp.
std::string tempDir();
// The user's own temporary folder, as each user has one on Windows, for
// files a program names itself (mode 0700): tempDir()/valto-tmp-<uid>, else
// userDataDir()/tmp. A folder found there that is not ours is passed over.
// Created on first use.
std::string userTempDir();
// A per-user folder for locks and sockets, mode 0700: XDG_RUNTIME_DIR/valto
// when set, else tempDir()/valto-<uid>, else userDataDir()/runtime. A folder
// found there that is not ours (another owner, a symbolic link) is passed
// over; one of ours gets its mode tightened. Created on first use.
std::string runtimeDir();
// A per-user data folder (VALTO_DATA_DIR, else XDG_DATA_HOME/valto or
// ~/.local/share/valto), created with mode 0700 on first use.
std::string userDataDir();
// The folder where a program keeps files the original kept beside itself:
// programDir() when writable, else userDataDir().
std::string writableProgramDir();

// Makes the folder (and its parents) or takes the one that is there: true
// when it is a folder of this user's, never a symbolic link, with mode 0700
// (tightened when it was wider). In a shared folder such as /tmp another
// user could otherwise make it first and then reach what is kept in it.
bool ensurePrivateDir(const std::string& path);

// Creates a folder and its parents with the given mode; true when it exists.
bool makeDirs(const std::string& path, unsigned mode = 0700);

} // namespace platform
