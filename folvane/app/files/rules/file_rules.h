#pragma once
// What the binder's file commands decide without a window: the folder
// client's answers, the hand-off file's entries, the local copy of a server
// file, the printed page's place and the names of the picture export.
// Texts are code page 932; local paths UTF-8 with "/".

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <string_view>

namespace folvane {

// One WM_COPYDATA text of the folder client (its bytes up to the first NUL).
struct FolderClientAnswer {
    enum class Kind { Window, Canceled, Location };
    Kind kind = Kind::Location;
    // "+HWND+": the number after it, read as atoi reads it.
    std::int64_t window = 0;
    // A location: the flag field was exactly "TEMPLATE=ON", and the server
    // location after the first ";" (the whole text without one).
    bool templateFlag = false;
    std::string location;
};
FolderClientAnswer ParseFolderClientAnswer(std::string_view text);

// The entries of the hand-off file: the start parameters, then each only
// where the key is absent, "Mode" "3", "SaveLoad" "Save" or "Load", for a
// save "OriginalPath", and "HWND" the binder's window in decimal.
std::map<std::string, std::string> HandOffEntries(std::map<std::string, std::string> start,
                                                  bool save, const std::string& originalPath,
                                                  std::int64_t window);

// The file name and extension of a path split at its last "/" or "\".
std::string FileNamePart(std::string_view path);
// The name without its folder and its last extension.
std::string FileTitlePart(std::string_view path);

// Where a printed page is stretched to: the page (pageWidth x pageHeight) on
// a printable area of H x V device pixels, scaled by the smaller ratio, the
// direction that limits it filled less 4 % margins of the area, the other
// centred with 4 % of the page's extent on each side.
struct PrintRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PrintRect PrintPlacement(int horzRes, int vertRes, int pageWidth, int pageHeight);

// The picture formats of the export, in the order of the dialog's buttons.
enum class PictureFormat { Jpg = 0, Bmp = 1, Png = 2, Gif = 3 };
// "fvln%4.4d.<ext>" in folder (without its trailing "/"); empty for a format
// value outside the four.
std::string PictureFileName(const std::string& folder, int pageNumber, int format);

// The name the export proposes for its new folder: "Fvln_" and the file
// title of the document's path when it has a known save location, else
// "Fvln_MMDD_hhmmss" of the local time.
std::string ProposedPictureFolderName(const std::string& documentPath, bool hasSaveLocation,
                                      std::time_t now);

// Whether the path ends in the extension (with its dot), ignoring ASCII case.
bool EndsWithExtension(std::string_view path, std::string_view extension);

} // namespace folvane
