/*
 * Carries a page's question material between the binder's stream and the work folder. An id
 * becomes a folder name only through IsFolderId and MaterialFolder; Prepare and both pack methods
 * start from that folder, and an empty result means the id cannot be used. Prepare copies the
 * folder's files into one numbered after the page. The stream methods and Prepare return true on
 * failure, so a chain of || stops at the first error, whereas IsFolderId returns true for a good
 * id.
 */
#include "folvane/document/kyozai_data.h"

#include "folvane/document/attachment_tables.h"
#include "folvane/document/packed_files.h"
#include "folvane/document/value_helpers.h"
#include "folvane/document/xfile.h"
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

constexpr std::size_t kNameLength = 64;

} // namespace

void AnswerRecord::Init() {
    kind = 0;
    // Both texts are read up to their first zero: emptying them needs only
    // that byte (a document reset initialises 1000 records).
    correctText[0] = 0;
    answerText[0] = 0;
    state = 0;
    revealed.fill(-1);
}

void AnswerRecord::ClearAnswer() {
    state = 0;
    revealed.fill(-1);
}

void KyozaiData::Reset(bool full) {
    viewGroup = 0;
    viewerHeight = kDefaultViewerHeight;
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

bool KyozaiData::Write(XFILE& stream, int mode) const {
    return stream.PutTag(kTag) || stream.PutWideString(mode == 2 ? std::u16string_view() : Id()) ||
           stream.PutInt(mode == 2 ? 0 : downloadState) || stream.PutTag(XFILE_END_MARK);
}

bool KyozaiData::Read(XFILE& stream) {
    // downloadState is the only state in the record; the other three become 0 after a good read. A
    // read that fails part way returns before that and may already have changed the id.
    if (stream.ExpectString(kTag) || stream.GetWideString(id.data(), kIdLength) ||
        stream.GetInt(downloadState)) {
        return true;
    }
    downloadError = loadState = loadError = 0;
    return stream.ExpectString(XFILE_END_MARK);
}

bool KyozaiData::SkipRecord(XFILE& stream) {
    // Reading into a throwaway object passes over exactly what Read consumes, and follows any
    // change of the record by itself.
    KyozaiData scratch;
    return scratch.Read(stream);
}

std::string KyozaiData::PageFolder(const std::string& workFolder, int pageIndex) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", pageIndex);
    const std::string base =
        workFolder.empty() || workFolder.back() == '/' ? workFolder : workFolder + "/";
    return base + std::string(kPageFolders) + "/" + number;
}

bool KyozaiData::Prepare(int32_t& heightOut, const std::string& workFolder, int pageIndex,
                         std::array<AnswerRecord, 10>& answers, int& countOut) {
    const std::string pageFolder = PageFolder(workFolder, pageIndex);
    if (!platform::makeDirs(pageFolder)) {
        return true;
    }
    std::error_code ec;
    fs::remove(pageFolder + "/exec.html", ec);
    // Reset(false) keeps the id, which the folder lookup below needs. The outputs are set before
    // that lookup, so a caller gets the default height, a count of 0 and fresh records even when
    // the id is refused.
    Reset(false);
    heightOut = viewerHeight = kDefaultViewerHeight;
    countOut = 0;
    for (AnswerRecord& record : answers) {
        record.Init();
    }
    const std::string material = MaterialFolder(Id(), workFolder);
    if (material.empty()) {
        return true;
    }
    // With the error code, a material folder that cannot be listed gives no entries and the result
    // is still success. Subfolders are passed over, and a file that fails to copy does not stop
    // the others.
    for (const fs::directory_entry& entry : fs::directory_iterator(material, ec)) {
        std::error_code typeEc;
        if (entry.is_regular_file(typeEc)) {
            fs::copy_file(entry.path(), fs::path(pageFolder) / entry.path().filename(),
                          fs::copy_options::overwrite_existing, typeEc);
        }
    }
    return false;
}

bool KyozaiData::IsFolderId(std::u16string_view id) {
    // The id must come back unchanged from the way through CP932. A character that encoding lacks
    // would otherwise lead to a folder of another name.
    const std::string local = LocalNameFromStored(platform::utf16ToCp932(id));
    if (local.empty() || platform::utf8ToUtf16(local) != id) {
        return false;
    }
    // The work folder's own entries: page files, attached copies and the
    // page and clipboard folders of the material.
    return local != kPageFolders && local != kClipboardFolders &&
           local.compare(0, kWorkFilePrefix.size(), kWorkFilePrefix) != 0;
}

std::string KyozaiData::MaterialFolder(std::u16string_view id, const std::string& workFolder) {
    if (!IsFolderId(id)) {
        return {};
    }
    const std::string local = platform::utf16ToUtf8(id);
    if (workFolder.empty() || workFolder.back() == '/') {
        return workFolder + local;
    }
    return workFolder + "/" + local;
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
    // ec stays clear when no folder was opened, so the empty name is tested as well. A folder that
    // exists but holds no files leaves emptyOut at 0.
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
    // Cut only after sorting, so which files are left out depends on their names and not on the
    // order the file system lists them in.
    if (files.size() > static_cast<std::size_t>(kPackEntries)) {
        files.resize(kPackEntries);
    }
    int written = 0;
    for (const fs::path& file : files) {
        std::string stored;
        const bool named = platform::tryUtf8ToCp932(file.filename().string(), stored) &&
                           stored.size() < kNameLength;
        // Counts entries, not stored files: a file whose name does not fit still takes its place,
        // as an absent one. Three files, one of them with too long a name, give 2 stored and 98
        // absent entries.
        ++written;
        if (named ? PutPackedFile(stream, stored, file.string()) : PutPackedAbsent(stream)) {
            return true;
        }
    }
    for (; written < kPackEntries; ++written) {
        if (PutPackedAbsent(stream)) {
            return true;
        }
    }
    return stream.PutTag(XFILE_END_MARK);
}

bool KyozaiData::ReadPack(XFILE& stream, std::u16string_view id, int& emptyOut,
                          const std::string& workFolder) {
    emptyOut = 1;
    const std::string folder = MaterialFolder(id, workFolder);
    if (!folder.empty()) {
        platform::makeDirs(folder);
    }
    if (stream.ExpectString(kPackTag)) {
        return true;
    }
    // The names come from the stream: one that LocalNameFromStored refuses, such as "../a", gets
    // an empty path instead of one outside the folder.
    const auto filePath = [&folder](const std::string& name) {
        const std::string local = LocalNameFromStored(name);
        return folder.empty() || local.empty() ? std::string() : folder + "/" + local;
    };
    for (int n = 0; n < kPackEntries; ++n) {
        PackedEntry entry;
        if (GetPackedFile(stream, kNameLength, filePath, entry)) {
            return true;
        }
        // One present entry is enough, whether or not its file could be written.
        if (entry.present) {
            emptyOut = 0;
        }
    }
    return stream.ExpectString(XFILE_END_MARK);
}

} // namespace folvane
