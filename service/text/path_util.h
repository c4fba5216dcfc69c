#pragma once
// Helpers for local paths and server URLs.
//
// Local paths are UTF-8 with "/"; server URLs and names are code page 932.
// "/" (0x2F) and "." (0x2E) never occur inside a double-byte character of
// either encoding, so the slash helpers and the path splitter work on both.
// The backslash helpers are for code page 932 texts only and look at whole
// characters: a name ending in "表" (95 5C) does not end with a backslash.

#include <string>
#include <string_view>

namespace service {

// The extension of the last path element, without its ".", "" when none.
std::string GetFileExtension(std::string_view path);

// Splits at the last "/": folder keeps its trailing "/" (empty when there is
// no "/"), fileName is the rest.
void SplitLocalPath(std::string_view path, std::string& folder, std::string& fileName);

// Appends one "/" (backslash) unless the text is empty or already ends with it.
std::string AddTrailingSlash(std::string_view text);
std::string AddTrailingBackslash(std::string_view text);
// Removes ONE trailing "/" (backslash) when present.
std::string StripTrailingSlash(std::string_view text);
std::string StripTrailingBackslash(std::string_view text);

// 1 when the local path exists (isFolder then tells whether it is a folder),
// else 0 with isFolder 0.
int LocalPathExists(const std::string& path, int& isFolder);

// Deletes the folder and everything below it, never following symbolic
// links. With clearReadOnly 1, read-only files and folders are made writable
// first. Entries that cannot be deleted are skipped; returns whether the
// folder itself was removed (0 when it cannot even be listed).
int DeleteLocalFolderTree(const std::string& folder, int clearReadOnly);

// One path element of a name that came from outside (a server listing, a
// script reply): not empty, not "." or "..", no "/", no backslash, no control
// byte (below 0x20, or 0x7F). A backslash is looked for as a whole character,
// so the second byte of "表" (95 5C) passes.
bool IsSafePathElement(std::string_view name);

// True when the text begins with "http://" (case-sensitive).
bool IsHttpUrl(std::string_view text);

// The common leading path of two http URLs, segment by segment, into
// `prefix` ("http://host/folder/"). Returns -1 when either is not an http
// URL, 0 when the walk ended because one URL ran out, else non-zero (the two
// URLs differ in a segment).
int CommonUrlPrefix(std::string_view a, std::string_view b, std::string& prefix);

} // namespace service
