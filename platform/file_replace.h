#pragma once
// Replacing the whole content of a file, the one way every writer of ours
// saves a file.
//
// Where a rename can keep the file as it was, the new content goes to a
// hidden temporary file beside the target (made with mkstemp, so its name
// cannot be foreseen) and is renamed over it: readers see the old content or
// the new, never a mix, and a failure leaves the old file as it was.
//
// The file keeps its identity: a symbolic link is followed and stays a link;
// an existing file keeps its mode, owner and group. Where a rename cannot keep
// them (a file with several hard links, one owned by someone else whose owner
// we may not give away, a folder in which we may not create files), the new
// content is first made in memory and then written over the old content in
// place; that write is not atomic for readers.
//
// A writer that was killed leaves its temporary file behind; the next
// replacement of the same target removes it, and so does a sweep of the
// folder for files of its kind (removeAbandonedReplacements). Each writer holds a lock on its
// temporary file while it writes, so a file that is being written right now
// is never taken for a stale one. A replacement whose target may never be
// written again (a download to a place the user chose) can also note its
// temporary file in the user's data folder, where the next start of a
// program removes it once its writer is gone (removeAbandonedTemporaries).
//
// TemporaryFile is the one way to make a scratch file of our own.

#include <string>
#include <string_view>
#include <system_error>

namespace platform {

struct ReplaceOptions {
    // Permission bits of a file that does not exist yet; the umask applies,
    // as with open(). An existing file keeps its own mode.
    unsigned newFileMode = 0666;
    // Flush the file and then its folder to the disk before commit() returns,
    // so that the new content survives a crash of the machine.
    bool durable = false;
    // Note the temporary file for removeAbandonedTemporaries(): for long
    // writes such as downloads, which a killed program may leave behind.
    bool noteTemporary = false;
};

// A replacement under way. Write the new content through fd() or by opening
// path() (for writing; truncating is fine), never both; close what you
// opened, then commit(). Destroying it without a commit discards the new
// content and leaves the target untouched.
class FileReplacement {
public:
    explicit FileReplacement(std::string target, ReplaceOptions options = {});
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Why the replacement cannot be made; empty when it is ready.
    std::error_code error() const { return error_; }
    // Where the new content goes; -1 and "" after an error or a commit.
    int fd() const { return fd_; }
    const std::string& path() const { return tempPath_; }

    // Puts the new content in place. Returns the first error of the
    // replacement; the target is unchanged whenever it can be.
    std::error_code commit();
    // Drops the new content (what the destructor does).
    void discard();

private:
    std::error_code prepareRename();
    std::error_code prepareInPlace();
    std::error_code commitRename();
    std::error_code commitInPlace();

    std::string target_;
    std::string folder_;
    ReplaceOptions options_;
    std::error_code error_;
    bool exists_ = false;
    bool inPlace_ = false;
    int fd_ = -1;
    int targetFd_ = -1; // the target, opened for an in-place write
    std::string tempPath_;
    std::string note_; // the note of the temporary file, when one was made
    unsigned existingMode_ = 0;
    unsigned existingUid_ = 0;
    unsigned existingGid_ = 0;
};

// Replaces the content of path with bytes (see FileReplacement).
std::error_code replaceFile(const std::string& path, std::string_view bytes,
                            const ReplaceOptions& options = {});

// A new empty file of this user's (mode 0600) whose name nobody can foresee,
// in the temporary folder unless another is given: "<prefix>" and six random
// characters. It is removed when the object goes, and noted for
// removeAbandonedTemporaries() while it lives (its owner holds a lock on it).
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& folder = {}, std::string_view prefix = "valto-");
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // Why no file could be made; empty when it is there.
    std::error_code error() const { return error_; }
    // Open for reading and writing; -1 and "" after an error.
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    std::error_code error_;
    int fd_ = -1;
    std::string path_;
    std::string note_;
};

// Removes the noted temporary files whose writers are gone (killed, or
// ended without cleaning up), and the notes of files that are gone. Files
// still being written are left alone. Cheap when nothing was noted; called
// at the start of a program.
void removeAbandonedTemporaries();

// Removes from the folder the temporary files that killed replacements of
// its files ending in `extension` (ASCII letters in any case: ".qvx" is
// ".QVX" too) left there, whichever of those files they were replacing.
// Only names a replacement makes are taken, and only for a target whose
// name they are known to stand for: the whole name is in a temporary's name
// up to 24 bytes, a longer one must still be in the folder. Files still
// being written are left alone.
void removeAbandonedReplacements(const std::string& folder, std::string_view extension);

} // namespace platform
