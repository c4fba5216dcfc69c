#pragma once
// The import of old binders: folders of HTML pages ("page0001.html", ...)
// with VML drawings, named by their index file. The open document is
// replaced by the converted pages; every reference to a question material
// becomes a question page after the page that named it, its material
// downloaded from the school server. STATUS.md lists what is converted.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace folvane {

class AttachedFileTable;
class AttachedSoundTable;
class CPageData;
class CPageDocument;

// A start parameter of the binder by its name ("ServerURL", "LoginID",
// "LoginPass"); none when it was not given.
using StartParameterLookup = std::function<std::optional<std::string>(std::string_view name)>;

// A material that cannot be downloaded (the message box is shown at once).
inline constexpr int kOldMaterialNotLoaded = 10;

// Imports the old binder of indexPath (UTF-8) into document, laying its
// page list out for listWidth. 0, or XFILE_STATUS_IMPORT_NG (19) when
// something could not be read or converted: the current page is then the
// first page that failed, and the page object's import message says why (a
// coded text, code page 932). A page that fails is left empty; the pages
// before and after it are imported. An index that cannot be read leaves the
// document as it was.
int ImportOldFormat(CPageDocument& document, int listWidth, const std::string& indexPath,
                    const StartParameterLookup& parameters);

// How an import ended: whether every old page was visited, and the first
// page that failed with its message (code page 932).
struct OldImportOutcome {
    bool completed = false;
    int failedPage = -1;
    std::string message;
};

// The steps of the import without the question pages' preparation: 0, 10
// (a material could not be downloaded), 19 (an index or page could not be
// read or converted) or 20 (no memory for the buffers).
int ImportOldBinder(CPageDocument& document, const std::string& indexPath, int listWidth,
                    const StartParameterLookup& parameters, OldImportOutcome& outcome);

// Where a page's attachments go and how many of each were met so far.
struct OldPageAttachments {
    std::string workFolder;
    std::string workRoot;
    AttachedSoundTable& sounds;
    AttachedFileTable& files;
    int soundCounter = 0;
    int fileCounter = 0;
};

struct OldPageSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Converts one old page file (pagePath, UTF-8) of the binder folder folder
// into page: 0, 19 with the reason in the page's import message, or 20.
int ConvertOldPage(OldPageAttachments& attachments, OldPageSize& pageSize, CPageData& page,
                   const std::string& pagePath, const std::string& folder);

} // namespace folvane
