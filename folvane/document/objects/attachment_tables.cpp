/*
 * Keeps numbered attachments. An entry holds just a stored CP932 name, and its copy in the work
 * folder is found by building a file name from the prefix, the entry number and that name. The
 * name must therefore be set before the copy's path is asked for, and cleared only after the copy
 * is removed. Stored names are decoded and checked in one place before they become part of a path.
 * Import, Write and Read return true on failure. Opening and playing start from the same path, and
 * opening refuses program files first.
 */
#include "folvane/document/objects/attachment_tables.h"

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/packed_files.h"
#include "folvane/document/file/xfile.h"
#include "platform/ascii.h"
#include "platform/text.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace folvane {

namespace fs = std::filesystem;

namespace {

struct FileCloser {
    // unique_ptr calls this only when it holds a file. The result of fclose is lost here, which is
    // why ImportFile closes its copy by hand.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

constexpr std::size_t kChunk = 64 * 1024;

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

ShellOpenHandler& shellOpenHandler() {
    static ShellOpenHandler handler = [](const std::string& localPath) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(localPath)))
                   ? 1
                   : 0;
    };
    return handler;
}

// Letters A to Z only, whatever the locale: in a Turkish one "I" would
// become a dotless i.
std::string lowerExtension(const std::string& path) {
    return platform::toLowerAscii(fs::path(path).extension().string());
}

} // namespace

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler) {
    return std::exchange(shellOpenHandler(), std::move(handler));
}

std::string LocalNameFromStored(std::string_view cp932Name) {
    std::string utf8;
    if (cp932Name.empty() || !platform::tryCp932ToUtf8(cp932Name, utf8)) {
        return {};
    }
    // Checked after decoding: a trail byte of a double-byte character may be
    // 0x5C, which is no folder separator.
    for (const char c : utf8) {
        // Where char is signed, bytes from 0x80 up would be negative and count as below 0x20, and
        // every Japanese name would be refused.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || c == '/' || c == '\\') {
            return {};
        }
    }
    // With no separator in it, only the whole name can step out of the folder.
    if (utf8 == "." || utf8 == "..") {
        return {};
    }
    return utf8;
}

bool IsProgramFileName(const std::string& name) {
    static constexpr std::string_view kProgramTypes[] = {
        ".exe", ".com", ".bat",     ".cmd", ".scr", ".pif",      ".lnk", ".vbs",  ".vbe", ".js",
        ".jse", ".wsf", ".wsh",     ".hta", ".msi", ".ps1",      ".sh",  ".bash", ".csh", ".ksh",
        ".zsh", ".pl",  ".desktop", ".run", ".bin", ".appimage", ".jar", ".py",   ".rb"};
    // Only the last extension counts, with its dot and in lower case: "A.TXT.EXE" gives ".exe".
    const std::string ext = lowerExtension(name);
    for (const std::string_view type : kProgramTypes) {
        if (ext == type) {
            return true;
        }
    }
    return false;
}

bool IsExecutableAttachment(const std::string& localPath) {
    if (IsProgramFileName(localPath)) {
        return true;
    }
    struct stat st {};
    // Any one of the three execute bits is enough. A file that stat cannot find counts as not
    // executable here, while the check of the name above needs no file.
    return ::stat(localPath.c_str(), &st) == 0 && (st.st_mode & 0111) != 0;
}

std::string AttachmentNameOfCopy(const std::string& fileName) {
    for (const std::string_view prefix :
         {AttachedFileTable::kPrefix, AttachedSoundTable::kPrefix}) {
        const std::size_t digitsAt = prefix.size();
        // Undoes CopyFileName: after the prefix, "0012_plan.txt" has its "_" at index 4 and the
        // name from 5 on, giving "plan.txt". At least one character must follow the "_"; a name
        // that does not match comes back whole.
        const std::size_t nameStart = digitsAt + 5; // four digits and "_"
        if (fileName.size() > nameStart && fileName.starts_with(prefix) &&
            fileName[nameStart - 1] == '_' &&
            std::all_of(fileName.begin() + static_cast<std::ptrdiff_t>(digitsAt),
                        fileName.begin() + static_cast<std::ptrdiff_t>(nameStart - 1),
                        [](char c) { return c >= '0' && c <= '9'; })) {
            return fileName.substr(nameStart);
        }
    }
    return fileName;
}

std::string ProgramRefusalText() {
    return platform::sjis("じっこうけいしきのファイルは、ひらけません");
}

std::string LinkRefusalText() {
    return platform::sjis("このリンクは、ひらけません");
}

void AttachmentTableBase::Clear() {
    for (std::string& name : names_) {
        name.clear();
    }
}

int AttachmentTableBase::FindFreeSlot() const {
    for (int n = 0; n < kEntries; ++n) {
        if (IsFree(n)) {
            return n;
        }
    }
    return -1;
}

void AttachmentTableBase::SetName(int n, std::string_view cp932Name) {
    std::string& name = names_.at(static_cast<std::size_t>(n));
    name = cp932Name.substr(0, platform::safeCutLength(cp932Name, kNameLength - 1));
}

std::string AttachmentTableBase::CopyFileName(int n) const {
    if (n < 0 || n >= kEntries) {
        return {};
    }
    // Entry 7 named "a.png" gives the prefix followed by "0007_a.png". A free entry has an empty
    // name and so no file name.
    const std::string local = LocalNameFromStored(Name(n));
    if (local.empty()) {
        return {};
    }
    char number[8];
    std::snprintf(number, sizeof number, "%04d", n);
    return std::string(prefix_) + number + "_" + local;
}

std::string AttachmentTableBase::CopyPath(const std::string& folder, int n) const {
    const std::string name = CopyFileName(n);
    return name.empty() ? std::string() : joinPath(folder, name);
}

bool AttachmentTableBase::ImportFile(int n, const std::string& folder,
                                     const std::string& sourcePath) {
    if (n < 0 || n >= kEntries) {
        message_ = platform::sjis("番号の値が違反");
        return true;
    }
    const std::string baseName = fs::path(sourcePath).filename().string();
    std::string stored;
    if (!platform::tryUtf8ToCp932(baseName, stored)) {
        message_ = platform::sjis("ファイルが開けない");
        return true;
    }
    // Cut as SetName will cut it, and decoded only then, so that the copy is written under the
    // name CopyFileName builds later. CopyPath cannot be used yet, as the entry has not got its
    // name.
    stored.resize(platform::safeCutLength(stored, kNameLength - 1));
    const std::string local = LocalNameFromStored(stored);
    char number[8];
    std::snprintf(number, sizeof number, "%04d", n);
    if (local.empty()) {
        message_ = platform::sjis("ファイルが開けない");
        return true;
    }
    const std::string copyPath = joinPath(folder, std::string(prefix_) + number + "_" + local);

    FileHandle source(std::fopen(sourcePath.c_str(), "rb"));
    // Opened only if the source could be, so a missing source leaves no empty copy behind.
    FileHandle copy(source ? std::fopen(copyPath.c_str(), "wb") : nullptr);
    if (!source || !copy) {
        message_ = platform::sjis("ファイルが開けない");
        return true;
    }
    std::vector<char> chunk(kChunk);
    bool failed = false;
    for (;;) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), source.get());
        if (got > 0 && std::fwrite(chunk.data(), 1, got, copy.get()) != got) {
            failed = true;
            break;
        }
        // A short read is the end of the file or an error, and ferror tells which. A file of
        // exactly 128 KiB takes two full reads and a third of 0 bytes.
        if (got < chunk.size()) {
            failed = std::ferror(source.get()) != 0;
            break;
        }
    }
    // Buffered bytes may fail to reach the file only here or at the close, so both are checked.
    // release keeps the handle from closing the file a second time.
    if (std::fflush(copy.get()) != 0 || std::ferror(copy.get()) != 0) {
        failed = true;
    }
    if (std::fclose(copy.release()) != 0) {
        failed = true;
    }
    if (failed) {
        message_ = platform::sjis("ファイル操作に失敗した(ディスクが一杯の可能性)");
        return true;
    }
    // Done last, so a failed import leaves the entry's former name.
    SetName(n, stored);
    return false;
}

void AttachmentTableBase::DeleteFile(const std::string& folder, int n) {
    if (n < 0 || n >= kEntries) {
        return;
    }
    const std::string path = CopyPath(folder, n);
    if (!path.empty()) {
        std::error_code ec;
        fs::remove(path, ec); // a missing copy is no error
    }
    names_[static_cast<std::size_t>(n)].clear();
}

void AttachmentTableBase::CopyFile(const std::string& sourceFolder, int targetEntry,
                                   int sourceEntry, const std::string& targetFolder) {
    if (targetEntry < 0 || targetEntry >= kEntries || sourceEntry < 0 || sourceEntry >= kEntries) {
        return;
    }
    // The source's path and name are taken before the target is named, because both may be the
    // same entry in different folders. A free source makes the target free too, and nothing is
    // copied.
    const std::string from = CopyPath(sourceFolder, sourceEntry);
    const std::string name = Name(sourceEntry);
    SetName(targetEntry, name);
    const std::string to = CopyPath(targetFolder, targetEntry);
    if (!from.empty() && !to.empty() && from != to) {
        std::error_code ec;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    }
}

bool AttachmentTableBase::Write(XFILE& stream, const std::string& folder) const {
    if (stream.PutTag(tag_)) {
        return true;
    }
    for (int n = 0; n < kEntries; ++n) {
        // Free entries are written as absent, so the record has kEntries places and an entry's
        // number is its position alone.
        const bool failed = IsFree(n) ? PutPackedAbsent(stream)
                                      : PutPackedFile(stream, Name(n), CopyPath(folder, n));
        if (failed) {
            return true;
        }
    }
    return stream.PutTag(XFILE_END_MARK);
}

bool AttachmentTableBase::Read(XFILE& stream, const std::string& folder) {
    Clear();
    if (stream.ExpectString(tag_)) {
        return true;
    }
    for (int n = 0; n < kEntries; ++n) {
        PackedEntry entry;
        // The name is set first because CopyPath derives the path from it. It is provisional:
        // unless the entry's copy gets written, the name is cleared again below and the entry is
        // free.
        const auto copyPath = [this, n, &folder](const std::string& name) {
            SetName(n, name);
            return CopyPath(folder, n);
        };
        if (GetPackedFile(stream, kNameLength, copyPath, entry)) {
            names_[static_cast<std::size_t>(n)].clear();
            return true;
        }
        if (!entry.written) {
            names_[static_cast<std::size_t>(n)].clear();
        }
    }
    return stream.ExpectString(XFILE_END_MARK);
}

int AttachedFileTable::RunFile(const std::string& folder, int n) const {
    if (n < 0 || n >= kEntries) {
        return 0;
    }
    const std::string path = CopyPath(folder, n);
    if (path.empty()) {
        return 0;
    }
    if (IsExecutableAttachment(path)) {
        ShowDocumentMessage(ProgramRefusalText(), DocumentMessageIcon::Warning);
        return 0;
    }
    // Calling an empty handler would throw, so without one the result is 0, as for a free or
    // refused entry.
    return shellOpenHandler() ? shellOpenHandler()(path) : 0;
}

void AttachedSoundTable::Play(
    const std::string& folder, int n,
    const std::function<void(const std::string& command)>& sendCommand) const {
    if (n < 0 || n >= kEntries || !sendCommand) {
        return;
    }
    const std::string path = CopyPath(folder, n);
    if (path.empty()) {
        return;
    }
    PlaySoundFile(path, sendCommand);
}

void PlaySoundFile(const std::string& path,
                   const std::function<void(const std::string& command)>& sendCommand) {
    // There are no short (8.3) path forms here: the full path stands in.
    const std::string ext = lowerExtension(path);
    // open must come before play, which names the file only by the alias set there: bgm for MIDI,
    // music for the rest.
    if (ext == ".mp3") {
        sendCommand("open \"" + path + "\" alias music");
        sendCommand("play music");
    } else if (ext == ".mid" || ext == ".midi") {
        sendCommand("open \"" + path + "\" alias bgm");
        sendCommand("play bgm from 0");
    } else {
        sendCommand("open " + path + " alias music");
        sendCommand("play music");
    }
}

} // namespace folvane
