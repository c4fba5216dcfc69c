#pragma once
// What an update from a server may put into a program folder. A file that is
// a program or a shared library, or that would replace one, runs with the
// user's rights the next time the program starts: it is taken only when it
// carries a valid signature of the service's publisher (the signature of
// installer_signature.h), and what is installed is the program alone.

#include <string>
#include <string_view>

namespace service::install {

// Whether the file is a program: an ELF file (programs and shared libraries
// alike), a script ("#!") or a file anyone may execute. A missing or
// unreadable file is none.
bool IsProgramFile(const std::string& path);

// Whether an update may put `fetched` at `target`. Data that replaces data
// may; a program (by either file, or because the caller starts what lies at
// the target, as the updater) only with a valid signature by the publisher
// (PEM; empty: no publisher is configured, no program is taken).
bool MayInstallUpdate(const std::string& fetched, const std::string& target, bool startedProgram,
                      std::string_view publisherKeyPem);

// Puts `fetched` at `target` when an update may (MayInstallUpdate): data as
// it came, a program as the bytes its signature covers, checked as they are
// written. False, and the target untouched, when it may not or the write
// fails.
bool InstallUpdateFile(const std::string& fetched, const std::string& target, bool startedProgram,
                       std::string_view publisherKeyPem);

// The permission bits of a file an update adds: a program must be executable
// (the umask applies).
unsigned NewUpdateFileMode(const std::string& fetched);

} // namespace service::install
