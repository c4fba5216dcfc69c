#pragma once
// The binder's small text, path and window helpers, shared by its start-up,
// server link, viewer and document. Texts are code page 932; local paths
// UTF-8 with "/" (where the binder's folders ended in a backslash they end
// in "/").

#include "platform/window_directory/window_directory.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

#include <ctime>
#include <string>
#include <string_view>

namespace folvane {

// Form URL-encoding in place: blank "+", letters, digits and ! $ ' ( ) * , - .
// _ kept, every other byte "%XX".
using service::UrlEncode;

// Deletes the folder (a path without its trailing "/") with all it holds,
// never through a symbolic link; with clearReadOnly 1 a folder without write
// permission is made writable first. Non-zero when the folder was removed;
// 0 at once for an empty path or a folder that cannot be listed.
int DeleteFolderTree(const std::string& folder, int clearReadOnly);

// Without leading and trailing " " and "　"; spaces alone stay.
using service::TrimSpacesMbcs;

// What the window search fills: the window found, and the part of a title
// it looks for.
struct WindowSearch {
    platform::WindowHandle found = 0;
    std::string_view text;
};
// The callback of a search over the top-level windows: a window whose title
// (trimmed, at most 255 bytes) holds the trimmed text and that is not the
// one the search already holds is stored, and the search stops (false).
bool FindWindowByTitleProc(const platform::WindowInfo& window, WindowSearch& search);
// Runs the search over the live windows of the window directory; the window
// found, or 0.
platform::WindowHandle FindWindowByTitle(WindowSearch& search);

// "%Y%m%d_%H%M%S/" of the time in local time; empty when it cannot be
// converted.
std::string MakeWorkFolderName(std::time_t time);

// Without that character at its end (looked for as a whole character, so
// the second byte of "表" is not taken for a backslash).
std::string StripTrailingSeparator(std::string_view text, char separator);
using service::StripTrailingBackslash;

// printf-style; a result is cut (at a character boundary) to stay below
// 2048 bytes.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string IntToText(int value);

} // namespace folvane
