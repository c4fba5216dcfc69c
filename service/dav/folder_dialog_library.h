#pragma once
// The folder-dialog library "VADuriva" of the service, an outside component
// through which the binder moves files between its work folder and the
// school server: a shared library, loaded by name, whose five exports the
// binder looks up by name each time it calls one.
//
// Every export takes five pointer-sized arguments and returns non-zero on
// success. The first four are the server URL ("http://host[:port]"), the
// server location (a path on that server, or a URL of it), the WebDAV login
// name and its password; texts are code page 932, local paths UTF-8. The
// login goes to that server only.
//
// The names are those of the library's Windows exports without the calling
// convention's decoration ("_DXdownload@20" is DXdownload with 20 bytes of
// arguments): an ELF symbol cannot hold the "@", which the linker reserves
// for symbol versions.

#include <cstdint>

namespace service {

extern "C" {
// Copies the server file to the local path (the fifth argument).
using DXdownloadFunction = int (*)(const char* serverUrl, const char* location, const char* authId,
                                   const char* authPass, const char* localPath);
// Copies the local file (the fifth argument) to the server location.
using DXuploadFunction = int (*)(const char* serverUrl, const char* location, const char* authId,
                                 const char* authPass, const char* localPath);
// Records the user name (the fifth argument) as the author of the server file.
using DXsetAutherFunction = int (*)(const char* serverUrl, const char* location, const char* authId,
                                    const char* authPass, const char* userName);
// Marks the server file as a template (1) or not (0), passed as a value.
using DXsetTemplateFunction = int (*)(const char* serverUrl, const char* location,
                                      const char* authId, const char* authPass,
                                      std::intptr_t templateFlag);
// Stores the server file's template flag (0 or 1) into the int.
using DXgetTemplateFunction = int (*)(const char* serverUrl, const char* location,
                                      const char* authId, const char* authPass, int* templateFlag);
}

inline constexpr const char* kFolderDialogLibraryName = "libVADuriva.so";
inline constexpr const char* kDXdownloadExport = "DXdownload";
inline constexpr const char* kDXuploadExport = "DXupload";
inline constexpr const char* kDXsetAutherExport = "DXsetAuther";
inline constexpr const char* kDXsetTemplateExport = "DXsetTemplate";
inline constexpr const char* kDXgetTemplateExport = "DXgetTemplate";

} // namespace service
