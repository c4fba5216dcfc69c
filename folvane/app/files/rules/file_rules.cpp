/*
 * Makes the file commands' decisions as plain functions from values to values, with no window,
 * file access or shared state, so they can be tested alone. Text from the folder client is sorted
 * into one of three answers, start parameters are completed into hand-off entries, and a page size
 * is fitted onto a sheet. The name functions build on one search for the last folder separator.
 */
#include "folvane/app/files/rules/file_rules.h"

#include "platform/ascii.h"
#include "platform/text.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace folvane {

namespace {

constexpr std::string_view kWindowPrefix = "+HWND+";
constexpr std::string_view kCanceled = "+CANCELED+";
constexpr std::string_view kTemplateOn = "TEMPLATE=ON";

// atoi: blanks, a sign, digits; 0 when there are none.
std::int64_t ReadDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Stops before a digit could overflow: up to this limit, value * 10 + 9 still fits.
        // Further digits are ignored, and the negation below is in range too.
        if (value > (INT64_MAX - 9) / 10) {
            break;
        }
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// The byte after the last folder separator: a "\" that is the second byte
// of a double-byte character is no separator.
std::size_t NameStart(std::string_view path) {
    // For "D:\work\math1.qvx" the last separator is at index 7, so the result is 8. A path ending
    // in a separator gives its own length, hence an empty name.
    std::size_t start = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (platform::isLeadByte(c)) {
            ++i; // a lead byte and its trail byte
        } else if (c == '/' || c == '\\') {
            start = i + 1;
        }
    }
    return start;
}

} // namespace

FolderClientAnswer ParseFolderClientAnswer(std::string_view text) {
    // Cut first, because the cancel text below is compared whole and bytes after the NUL would
    // make it a location.
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        text = text.substr(0, nul);
    }
    FolderClientAnswer answer;
    if (text.substr(0, kWindowPrefix.size()) == kWindowPrefix) {
        answer.kind = FolderClientAnswer::Kind::Window;
        answer.window = ReadDecimal(text.substr(kWindowPrefix.size()));
        return answer;
    }
    if (text == kCanceled) {
        answer.kind = FolderClientAnswer::Kind::Canceled;
        return answer;
    }
    // Split at the first ";" only, so later ones stay in the location: "TEMPLATE=ON ;/a;b.qvx"
    // gives "/a;b.qvx", and the blank before the ";" leaves the flag false.
    const std::size_t semicolon = text.find(';');
    if (semicolon == std::string_view::npos) {
        answer.location = std::string(text);
        return answer;
    }
    answer.templateFlag = text.substr(0, semicolon) == kTemplateOn;
    answer.location = std::string(text.substr(semicolon + 1));
    return answer;
}

std::map<std::string, std::string> HandOffEntries(std::map<std::string, std::string> start,
                                                  bool save, const std::string& originalPath,
                                                  std::int64_t window) {
    // emplace leaves an existing key as it is, so a "Mode" of "7" in the start parameters
    // survives; assigning by index would overwrite it.
    start.emplace("Mode", "3");
    start.emplace("SaveLoad", save ? "Save" : "Load");
    if (save) {
        start.emplace("OriginalPath", originalPath);
    }
    start.emplace("HWND", std::to_string(window));
    return start;
}

std::string FileNamePart(std::string_view path) {
    return std::string(path.substr(NameStart(path)));
}

std::string FileTitlePart(std::string_view path) {
    std::string name = FileNamePart(path);
    // Searched in the name alone, so a dot in a folder is not taken for the extension: "/a.b/c"
    // gives "c". A "." cannot be the second byte of a code page 932 character.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) {
        name.erase(dot);
    }
    return name;
}

PrintRect PrintPlacement(int horzRes, int vertRes, int pageWidth, int pageHeight) {
    PrintRect rect;
    // The zero rectangle tells that there is no place, and the divisions below are kept from a
    // zero divisor.
    if (pageWidth < 1 || pageHeight < 1 || horzRes < 1 || vertRes < 1) {
        return rect;
    }
    const double h = horzRes;
    const double v = vertRes;
    // The direction that limits the scale is filled (less its margins); the
    // page is centred across the other, so it is never stretched out of
    // shape.
    const bool heightLimits = v / pageHeight <= h / pageWidth;
    // A 720 x 540 page on 1000 x 1400: the ratios are 1.39 across and 2.59 down, so the width
    // limits and the page becomes 750 high. x is 40, y is 650 / 2 + 30 = 355, and the result is
    // 920 x 690, still 4:3.
    const double s = heightLimits ? v / pageHeight : h / pageWidth;
    if (heightLimits) {
        const double m = pageWidth * s;
        rect.x = static_cast<int>(h - m) / 2 + static_cast<int>(m * 0.04);
        rect.y = static_cast<int>(v * 0.04);
    } else {
        const double m = pageHeight * s;
        rect.x = static_cast<int>(h * 0.04);
        rect.y = static_cast<int>(v - m) / 2 + static_cast<int>(m * 0.04);
    }
    rect.width = horzRes - 2 * rect.x;
    rect.height = vertRes - 2 * rect.y;
    return rect;
}

std::string PictureFileName(const std::string& folder, int pageNumber, int format) {
    static constexpr const char* kExtensions[] = {"jpg", "bmp", "png", "gif"};
    if (format < 0 || format > 3) {
        return {};
    }
    char name[32];
    // Four digits are a minimum: page 12 gives "fvln0012", page 10000 gives "fvln10000".
    std::snprintf(name, sizeof name, "/fvln%4.4d.%s", pageNumber, kExtensions[format]);
    return folder + name;
}

std::string ProposedPictureFolderName(const std::string& documentPath, bool hasSaveLocation,
                                      std::time_t now) {
    if (!documentPath.empty() && hasSaveLocation) {
        return "Fvln_" + FileTitlePart(documentPath);
    }
    std::tm local{};
    localtime_r(&now, &local);
    char name[32];
    // tm_mon counts from 0, so March is 2 and is written as 03.
    std::snprintf(name, sizeof name, "Fvln_%2.2d%2.2d_%2.2d%2.2d%2.2d", local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return name;
}

bool EndsWithExtension(std::string_view path, std::string_view extension) {
    // The length is compared first; on a shorter path the subtraction would wrap round and substr
    // would throw.
    return path.size() >= extension.size() &&
           platform::equalsIgnoringAsciiCase(path.substr(path.size() - extension.size()),
                                             extension);
}

} // namespace folvane
