/*
 * Turns a material folder into the items a page shows, and carries that folder between work
 * folder, document and clipboard. Prepare copies the material into the page's own folder, reads
 * exec.html there and fills the answer records. Load comes after it, or after a Read that restored
 * downloadState 1: it reads the page's copy again and builds display and answer items from
 * parameters and records. Both reset the object first but keep the id. MaterialFolder decides
 * which ids may name a folder at all. Methods that return bool for success or failure return true
 * on a failure, like the stream's calls.
 */
#include "folvane/document/objects/kyozai_data.h"

#include "folvane/document/file/packed_files.h"
#include "folvane/document/file/picture_file.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/flashcard_captions.h"
#include "folvane/document/objects/wide_text.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace folvane {

namespace fs = std::filesystem;

namespace {

// Bytes of a stored file name with its terminator; WritePack and ReadPack must agree on it.
constexpr std::size_t kNameLength = 64;

// name in folder.
std::string pathInFolder(const std::string& folder, std::string_view name) {
    // An empty folder gives the bare name, since a slash before it would point at the root.
    if (folder.empty() || folder.back() == '/') {
        return folder + std::string(name);
    }
    return folder + "/" + std::string(name);
}

// Every file (not folder) of source into destination, overwriting.
void copyFiles(const std::string& source, const std::string& destination) {
    if (source.empty()) {
        return;
    }
    std::error_code ec;
    // A source that cannot be opened gives no entries, and a file that cannot be copied is passed
    // over. Callers get no report of either.
    for (const fs::directory_entry& entry : fs::directory_iterator(source, ec)) {
        std::error_code typeEc;
        if (entry.is_regular_file(typeEc)) {
            fs::copy_file(entry.path(), fs::path(destination) / entry.path().filename(),
                          fs::copy_options::overwrite_existing, typeEc);
        }
    }
}

template <std::size_t N> void copyBytes(std::array<char, N>& dest, std::string_view text) {
    // One byte is kept back for the final zero; bytes of dest behind it keep their old values.
    const std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, dest.data());
    dest[n] = 0;
}

// Code page 932 to wide characters, at most 999.
std::u16string wideText(std::string_view cp932) {
    std::u16string text = platform::cp932ToUtf16(cp932);
    if (text.size() > 999) {
        text.resize(999);
    }
    return text;
}

// The file name and extension of a name that may carry a folder part.
std::string_view baseName(std::string_view name) {
    // Either slash ends the folder part: both "img/ab1.bmp" and "img\ab1.bmp" give "ab1.bmp".
    const std::size_t slash = name.find_last_of("/\\");
    return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

} // namespace

void AnswerRecord::Init() {
    // Kind 0 marks the record as unused, and buildAnswerItems passes over it. choiceCount and
    // correctChoice keep their old values.
    kind = 0;
    // Both texts are read up to their first zero: emptying them needs only
    // that byte (a document reset initialises 1000 records).
    correctText[0] = 0;
    answerText[0] = 0;
    state = 0;
    // -1 means not revealed; Click tests for values below 0.
    revealed.fill(-1);
}

// The state is replaced, not added to, so an earlier choice and the open list's bit go with it. A
// judged answer stays as it is.
void AnswerRecord::MarkWrong(int widget) {
    if ((state & kAnswerJudged) == 0) {
        state = kAnswerAnswered | (widget & kAnswerChosenMask);
    }
}

void AnswerRecord::MarkCorrect(int widget) {
    if ((state & kAnswerJudged) == 0) {
        state = kAnswerAnswered | kAnswerCorrect | (widget & kAnswerChosenMask);
    }
}

void KyozaiDisplayItem::Clear() {
    *this = KyozaiDisplayItem();
}

void KyozaiAnswerItem::Clear() {
    answer.Init();
    for (KyozaiAnswerWidget& widget : widgets) {
        widget = KyozaiAnswerWidget();
    }
    for (std::u16string& caption : captions) {
        caption.clear();
    }
    sealed = false;
    fontSize = 10;
}

void KyozaiData::Reset(bool full) {
    for (auto& group : displayItems) {
        for (KyozaiDisplayItem& item : group) {
            item.Clear();
        }
    }
    tile.Clear();
    for (KyozaiAnswerItem& item : answers) {
        item.Clear();
    }
    viewGroup = 0;
    viewerHeight = kDefaultViewerHeight;
    params.Reset();
    // Prepare and Load pass false: Prepare still needs the id to find the material, and Load still
    // has to check downloadState.
    if (full) {
        id.fill(0);
        downloadState = downloadError = loadState = loadError = 0;
    }
}

void KyozaiData::SetId(std::u16string_view text) {
    CopyWide(id, text);
}

std::u16string_view KyozaiData::Id() const {
    return WideView(id);
}

// A blank page (mode 2) writes an empty id and state 0 instead of leaving fields out, so that Read
// finds the same layout.
bool KyozaiData::Write(XFILE& stream, int mode) const {
    return stream.PutTag(kTag) || stream.PutWideString(mode == 2 ? std::u16string_view() : Id()) ||
           stream.PutInt(mode == 2 ? 0 : downloadState) || stream.PutTag(XFILE_END_MARK);
}

bool KyozaiData::Read(XFILE& stream) {
    if (stream.ExpectString(kTag) || stream.GetWideString(id.data(), kIdLength) ||
        stream.GetInt(downloadState)) {
        return true;
    }
    // These are not in the record; values left from the earlier material must not stay beside the
    // new id.
    downloadError = loadState = loadError = 0;
    return stream.ExpectString(XFILE_END_MARK);
}

bool KyozaiData::SkipRecord(XFILE& stream) {
    // The scratch copy is large (display items and answer widgets).
    const auto scratch = std::make_unique<KyozaiData>();
    return scratch->Read(stream);
}

std::string KyozaiData::PageFolder(const std::string& workFolder, int pageIndex) {
    char number[16];
    // Three digits are the least, not the most: page 7 gives "007", page 1000 gives "1000".
    std::snprintf(number, sizeof number, "%03d", pageIndex);
    return pathInFolder(pathInFolder(workFolder, kPageFolders), number);
}

bool KyozaiData::Prepare(int32_t& heightOut, const std::string& workFolder, int pageIndex,
                         std::array<AnswerRecord, 10>& records, int& countOut) {
    const std::string pageFolder = PageFolder(workFolder, pageIndex);
    platform::makeDirs(pageFolder);
    std::error_code ec;
    // The old exec.html goes before the copy. copyFiles reports nothing, so without this a failed
    // copy would let the parameters of the previous material be read as the new ones.
    fs::remove(pageFolder + "/exec.html", ec);
    Reset(false);
    // Set before anything can fail, so that the caller gets the default height and a count of 0
    // along with an error.
    heightOut = viewerHeight = kDefaultViewerHeight;
    countOut = 0;
    downloadState = downloadError = loadState = loadError = 0;
    copyFiles(MaterialFolder(Id(), workFolder), pageFolder);
    if (const int error = readExecHtml(pageFolder + "/exec.html")) {
        downloadState = 2;
        downloadError = error;
        return true;
    }
    // Load derives the height in the same way, and the two must agree: scrHeight 400 gives 423.
    heightOut = viewerHeight = params.scrHeight + 23;
    countOut = params.aCNT;
    // aCNT has to lie within 0 to 10, the size of records.
    for (int i = 0; i < params.aCNT; ++i) {
        AnswerRecord& record = records[static_cast<std::size_t>(i)];
        record.Init();
        const std::string& correct = params.aCorrect[static_cast<std::size_t>(i)];
        // One style holds for all answers of a material. With a style other than 1 to 3 the record
        // keeps kind 0 from Init and yields no answer item.
        switch (params.ansStyle) {
        case 1:
        case 2:
            record.kind = params.ansStyle;
            record.choiceCount = params.aSEC[static_cast<std::size_t>(i)];
            // Counted from 1, as Click expects: "3" names the widget with index 2.
            record.correctChoice = ParseDecimal(correct);
            break;
        case 3:
            record.kind = 3;
            record.answerText[0] = 0;
            copyBytes(record.correctText, correct);
            break;
        default:
            break;
        }
    }
    downloadState = 1;
    downloadError = 0;
    return false;
}

bool KyozaiData::Load(const FlashcardCaptions& captions, int32_t pageKind, int pageIndex,
                      const std::string& workFolder, const std::array<AnswerRecord, 10>& records) {
    Reset(false);
    loadState = loadError = 0;
    // Only state 1 lets a load go on. It may come from a document's record, so it does not prove
    // that the page folder is still there.
    if (downloadState != 1) {
        loadState = 2;
        loadError = LOAD_NOT_PREPARED;
        return true;
    }
    viewerHeight = kDefaultViewerHeight;
    const std::string pageFolder = PageFolder(workFolder, pageIndex);
    if (const int error = readExecHtml(pageFolder + "/exec.html")) {
        // The page's copy is gone although the state said prepared. Taking the state back makes
        // the next Load stop at the check above until Prepare has run again.
        if (error == DOWNLOAD_CANNOT_OPEN) {
            downloadState = 2;
            downloadError = DOWNLOAD_CANNOT_OPEN;
        }
        loadState = 2;
        // Other read errors are shifted into the load codes: download error 3 becomes load error
        // 22.
        loadError = error == DOWNLOAD_CANNOT_OPEN ? LOAD_NOT_PREPARED : error + 19;
        return true;
    }
    viewerHeight = params.scrHeight + 23;
    // Both builders read params, so they must follow readExecHtml.
    buildDisplayItems(pageFolder);
    buildAnswerItems(pageFolder, captions, pageKind, records);
    tile.Clear();
    tile.inUse = 1;
    tile.picture = KyozaiResourcePicture(kTilePicture);
    tile.imageX = tile.imageY = 0;
    tile.imageWidth = tile.imageHeight = 64;
    loadState = 1;
    loadError = 0;
    return false;
}

void KyozaiData::buildDisplayItems(const std::string& pageFolder) {
    for (int g = 0; g < KyozaiParameters::kGroups; ++g) {
        const KyozaiParameters::Group& group = params.groups[static_cast<std::size_t>(g)];
        for (std::size_t n = 0; n < KyozaiParameters::kGroupItems; ++n) {
            KyozaiDisplayItem& item = displayItems[static_cast<std::size_t>(g)][n];
            item.Clear();
            // An entry counts when its text or its image has a left edge of 0 or more. With text
            // at -1 and an image at 40 it is in use and keeps -1 as textX.
            if (group.textLeft[n] < 0 && group.imageLeft[n] < 0) {
                continue;
            }
            item.inUse = 1;
            item.textX = static_cast<float>(group.textLeft[n]);
            item.textY = static_cast<float>(group.textTop[n]);
            item.textSize = group.textSize[n];
            item.colour = ParseHex(group.textColour[n]);
            item.text = wideText(group.text[n]);
            item.imageX = group.imageLeft[n];
            item.imageY = group.imageTop[n];
            item.imageWidth = group.imageWidth[n];
            item.imageHeight = group.imageHeight[n];
            const std::string& image = group.image[n];
            item.picture = KyozaiPicture(pageFolder, image);
            // A name with "=" is a resource and never a seal. Otherwise the file name without its
            // folder must begin with a small "ab": "img/ab01.bmp" is one, "img/tab.bmp" is not.
            item.isSealPicture =
                !image.empty() && image[0] != '=' && baseName(image).substr(0, 2) == "ab";
        }
    }
}

void KyozaiData::buildAnswerItems(const std::string& pageFolder, const FlashcardCaptions& captions,
                                  int32_t pageKind, const std::array<AnswerRecord, 10>& records) {
    // A null pointer, not an empty caption, makes an item unsealed: on pages of kind 1 nothing is
    // sealed, on others even an empty caption seals. The view is kept in the caller's holder so
    // that the pointer is still valid inside SetupWidget.
    const auto caption = [&](int k, std::u16string_view& holder) -> const std::u16string_view* {
        if (pageKind == 1) {
            return nullptr;
        }
        holder = captions.Get(k);
        return &holder;
    };
    for (int i = 0; i < params.aCNT; ++i) {
        const auto u = static_cast<std::size_t>(i);
        KyozaiAnswerItem& item = answers[u];
        item.Clear();
        // Clear has already emptied the item, so one left from an earlier load does not remain.
        if (records[u].kind == 0) {
            continue;
        }
        // The record brings back the earlier mark and reveals, but a list starts closed.
        item.answer = records[u];
        item.answer.state &= ~kAnswerListOpen;
        std::u16string_view holder;
        switch (item.answer.kind) {
        case 1:
            for (int j = 0; j < std::min(item.answer.choiceCount, KyozaiAnswerItem::kWidgets);
                 ++j) {
                // The choice tables hold ten entries for each answer: choice 3 of answer 2 is
                // entry 23. Here position, size and style are taken per choice too.
                const auto c = static_cast<std::size_t>(i * 10 + j);
                item.SetupWidget(pageFolder, params.aCHOICE[c], j, params.aSTYLE[c],
                                 params.aLEFT[c], params.aTOP[c], params.aWIDTH[c],
                                 params.aHEIGHT[c], "000000", 20, caption(j, holder));
            }
            break;
        case 2:
            for (int j = 0; j < std::min(item.answer.choiceCount, KyozaiAnswerItem::kWidgets);
                 ++j) {
                // Only the content is per choice; the rows share the answer's box and are stacked
                // by its height. With top 100 and height 20, row 3 starts at 160. Row 0 is also
                // the box that opens the list.
                item.SetupWidget(pageFolder, params.aCHOICE[static_cast<std::size_t>(i * 10 + j)],
                                 j, 2, params.aLEFT[u], params.aTOP[u] + j * params.aHEIGHT[u],
                                 params.aWIDTH[u], params.aHEIGHT[u], "", 10, caption(i, holder));
            }
            break;
        case 3:
            // Width and height are given in steps of 12 and 20: 10 by 1 becomes 120 by 20. The
            // content stays empty because the typed text lives in the answer record.
            item.SetupWidget(pageFolder, "", 0, 0, params.aLEFT[u], params.aTOP[u],
                             12 * params.aWIDTH[u], 20 * params.aHEIGHT[u], "000000", 20,
                             caption(i, holder));
            break;
        default:
            break;
        }
    }
}

// sealed and fontSize belong to the item, not to the widget, so the last call decides them.
// Callers must pass the same size, and a caption for all or none, to the widgets of one item.
void KyozaiAnswerItem::SetupWidget(const std::string& pageFolder, std::string_view content, int j,
                                   int32_t style, int32_t x, int32_t y, int32_t w, int32_t h,
                                   std::string_view colour, int32_t size,
                                   const std::u16string_view* caption) {
    KyozaiAnswerWidget& widget = widgets[static_cast<std::size_t>(j)];
    widget.picture = QImage();
    widget.x = x;
    widget.y = y;
    widget.width = w;
    widget.height = h;
    widget.style = style;
    if (caption) {
        // One unit less than kCaptionLength, which leaves room for a terminator.
        captions[static_cast<std::size_t>(j)] =
            std::u16string(caption->substr(0, kCaptionLength - 1));
        sealed = true;
    } else {
        sealed = false;
    }
    fontSize = size;
    // Style 0 shows the content as text, while other styles take it as a picture's name and leave
    // the colour unused.
    if (style != 0) {
        widget.picture = content.empty() ? QImage() : KyozaiPicture(pageFolder, content);
    } else {
        widget.text = wideText(content);
        widget.colour = ParseHex(colour);
    }
}

bool KyozaiData::CopyToClipboardFolder(std::u16string_view id, const std::string& destinationFolder,
                                       const std::string& sourceFolder) {
    const std::string source = MaterialFolder(id, sourceFolder);
    // The id cannot name a material folder, so there is nothing to copy.
    if (source.empty()) {
        return true;
    }
    const std::string destination =
        MaterialFolder(id, pathInFolder(destinationFolder, kClipboardFolders));
    if (!platform::makeDirs(destination)) {
        return true;
    }
    std::error_code ec;
    // As in Prepare, an exec.html from an earlier copy must not survive a copy that fails.
    fs::remove(destination + "/exec.html", ec);
    copyFiles(source, destination);
    // The result speaks for the id and the folders, not for each file copied.
    return false;
}

// An id is accepted only if it comes back unchanged from code page 932 and LocalNameFromStored.
// Otherwise the folder's name would differ from the id, and two ids could end in one folder.
bool KyozaiData::IsFolderId(std::u16string_view id) {
    const std::string local = LocalNameFromStored(platform::utf16ToCp932(id));
    if (local.empty() || platform::utf8ToUtf16(local) != id) {
        return false;
    }
    // The work folder's own entries: page files, attached copies and the
    // page and clipboard folders of the material.
    return local != kPageFolders && local != kClipboardFolders &&
           local.compare(0, kWorkFilePrefix.size(), kWorkFilePrefix) != 0;
}

// An empty result means that the id is refused. Callers have to test it before adding a name, or
// the path would start at the root.
std::string KyozaiData::MaterialFolder(std::u16string_view id, const std::string& workFolder) {
    if (!IsFolderId(id)) {
        return {};
    }
    return pathInFolder(workFolder, platform::utf16ToUtf8(id));
}

bool KyozaiData::WritePack(std::u16string_view id, XFILE& stream, int& emptyOut,
                           const std::string& workFolder) {
    emptyOut = 0;
    if (stream.PutTag(kPackTag)) {
        return true;
    }
    std::vector<fs::path> files;
    const std::string folder = MaterialFolder(id, workFolder);
    std::error_code ec;
    fs::directory_iterator it;
    if (!folder.empty()) {
        it = fs::directory_iterator(folder, ec);
    }
    // A refused id and a folder that cannot be listed still give a complete record, made of absent
    // entries only.
    if (folder.empty() || ec) {
        emptyOut = 1;
    } else {
        for (const fs::directory_entry& entry : it) {
            std::error_code typeEc;
            if (entry.is_regular_file(typeEc)) {
                files.push_back(entry.path());
            }
        }
    }
    // The record holds exactly 100 entries; files beyond them are left out.
    std::sort(files.begin(), files.end());
    // Cutting after the sort makes the choice repeatable: of 130 files the first 100 by path stay,
    // whatever order the folder lists them in.
    if (files.size() > static_cast<std::size_t>(kPackEntries)) {
        files.resize(kPackEntries);
    }
    int written = 0;
    for (const fs::path& file : files) {
        std::string stored;
        // A name that code page 932 cannot hold, or of 64 bytes or more, is stored as an absent
        // entry.
        const bool named = platform::tryUtf8ToCp932(file.filename().string(), stored) &&
                           stored.size() < kNameLength;
        // Counted for absent entries as well, since each takes one of the 100 places.
        ++written;
        if (named ? PutPackedFile(stream, stored, file.string()) : PutPackedAbsent(stream)) {
            return true;
        }
    }
    // Fills the record up, because ReadPack reads the full number of entries: 3 files are followed
    // by 97 absent ones.
    for (; written < kPackEntries; ++written) {
        if (PutPackedAbsent(stream)) {
            return true;
        }
    }
    return stream.PutTag(XFILE_END_MARK);
}

bool KyozaiData::ReadPack(XFILE& stream, std::u16string_view id, int& emptyOut,
                          const std::string& workFolder) {
    // Stays 1 until an entry holds a file, so a record of absent entries reports an empty pack.
    emptyOut = 1;
    const std::string folder = MaterialFolder(id, workFolder);
    if (!folder.empty()) {
        platform::makeDirs(folder);
    }
    if (stream.ExpectString(kPackTag)) {
        return true;
    }
    // Stored names pass LocalNameFromStored before they become a path. A refused name or id gives
    // an empty path, while the loop below still goes through all entries so that the end mark is
    // found.
    const auto filePath = [&folder](const std::string& name) {
        const std::string local = LocalNameFromStored(name);
        return folder.empty() || local.empty() ? std::string() : folder + "/" + local;
    };
    for (int n = 0; n < kPackEntries; ++n) {
        PackedEntry entry;
        if (GetPackedFile(stream, kNameLength, filePath, entry)) {
            return true;
        }
        if (entry.present) {
            emptyOut = 0;
        }
    }
    return stream.ExpectString(XFILE_END_MARK);
}

} // namespace folvane

namespace folvane {

QImage KyozaiPicture(const std::string& pageFolder, std::string_view name) {
    if (name.empty()) {
        return {};
    }
    // "=12" names resource 12 and needs no page folder; a number of 0 or less gives a null image.
    if (name[0] == '=') {
        const int32_t resource = ParseDecimal(name.substr(1));
        return resource > 0 ? KyozaiResourcePicture(resource) : QImage();
    }
    // Only a plain file of the page folder: the folder part is dropped and a
    // name that could leave the folder is refused.
    const std::string local = LocalNameFromStored(baseName(name));
    if (local.empty()) {
        return {};
    }
    PictureFileResult result = ReadPictureFile(pathInFolder(pageFolder, local));
    // A picture that cannot be read becomes a null image, the same as a missing name, so callers
    // have one case to test.
    return result.image ? *result.image : QImage();
}

} // namespace folvane
