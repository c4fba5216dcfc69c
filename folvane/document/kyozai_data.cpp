#include "folvane/document/kyozai_data.h"

#include "folvane/document/attachment_tables.h"
#include "folvane/document/value_helpers.h"
#include "folvane/document/xfile.h"
#include "platform/paths.h"
#include "platform/text.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::string_view kPresent = "_x_";
constexpr std::string_view kAbsent = "_n_";
constexpr std::size_t kNameLength = 64;

} // namespace

void AnswerRecord::Init() {
    kind = 0;
    correctText.fill(0);
    answerText.fill(0);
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
    if (stream.ExpectString(kTag) || stream.GetWideString(id.data(), kIdLength) ||
        stream.GetInt(downloadState)) {
        return true;
    }
    downloadError = loadState = loadError = 0;
    return stream.ExpectString(XFILE_END_MARK);
}

bool KyozaiData::SkipRecord(XFILE& stream) {
    KyozaiData scratch;
    return scratch.Read(stream);
}

std::string KyozaiData::MaterialFolder(std::u16string_view id, const std::string& workFolder) {
    const std::string local = LocalNameFromStored(platform::utf16ToCp932(id));
    if (local.empty() || platform::utf8ToUtf16(local) != id) {
        return {};
    }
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
    if (files.size() > static_cast<std::size_t>(kPackEntries)) {
        files.resize(kPackEntries);
    }
    std::vector<char> chunk(64 * 1024);
    int written = 0;
    for (const fs::path& file : files) {
        std::string stored;
        FileHandle in;
        if (platform::tryUtf8ToCp932(file.filename().string(), stored) &&
            stored.size() < kNameLength) {
            in.reset(std::fopen(file.c_str(), "rb"));
        }
        long length = -1;
        if (in && std::fseek(in.get(), 0, SEEK_END) == 0) {
            length = std::ftell(in.get());
            std::fseek(in.get(), 0, SEEK_SET);
        }
        ++written;
        if (!in || length < 0 || length > INT32_MAX) {
            if (stream.PutTag(kAbsent)) {
                return true;
            }
            continue;
        }
        if (stream.PutTag(kPresent) || stream.PutString(stored) ||
            stream.PutInt(static_cast<int32_t>(length))) {
            return true;
        }
        long left = length;
        while (left > 0) {
            const std::size_t want = std::min<std::size_t>(chunk.size(), left);
            std::size_t got = std::fread(chunk.data(), 1, want, in.get());
            if (got < want) {
                std::fill(chunk.begin() + static_cast<long>(got), chunk.begin() + want, 0);
            }
            if (stream.PutTag(chunk.data(), want)) {
                return true;
            }
            left -= static_cast<long>(want);
        }
    }
    for (; written < kPackEntries; ++written) {
        if (stream.PutTag(kAbsent)) {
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
    std::vector<char> chunk(64 * 1024);
    for (int n = 0; n < kPackEntries; ++n) {
        char marker[3];
        if (stream.GetBytes(marker, 3)) {
            return true;
        }
        if (std::string_view(marker, 3) != kPresent) {
            continue;
        }
        std::string name;
        int32_t length = 0;
        if (stream.GetString(name, kNameLength) || stream.GetInt(length)) {
            return true;
        }
        if (length < 0 || length > stream.size() - stream.position()) {
            return stream.Fail(length < 0 ? XFILE_STATUS_BAD_VALUE : XFILE_STATUS_UNEXPECTED_END);
        }
        emptyOut = 0;
        const std::string local = LocalNameFromStored(name);
        FileHandle out(folder.empty() || local.empty()
                           ? nullptr
                           : std::fopen((folder + "/" + local).c_str(), "wb"));
        if (!out) {
            if (stream.SkipBytes(static_cast<std::size_t>(length))) {
                return true;
            }
            continue;
        }
        std::size_t left = static_cast<std::size_t>(length);
        while (left > 0) {
            const std::size_t part = std::min(left, chunk.size());
            if (stream.GetBytes(chunk.data(), part)) {
                return true;
            }
            std::fwrite(chunk.data(), 1, part, out.get());
            left -= part;
        }
    }
    return stream.ExpectString(XFILE_END_MARK);
}
