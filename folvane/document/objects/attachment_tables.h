#pragma once
// The document-wide tables of attached files and sounds. While a binder is
// open every entry's file is a copy in the work folder named
// "__e_fovina_f$$$NNNN_name" (files) or "__e_fovina_s$$$NNNN_name" (sounds);
// saving packs the copies into the records "e_filebase" and "e_soundbase".
// Names are code page 932 (as stored in binder files); folders are local
// UTF-8 paths.

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace folvane {

class XFILE;

class AttachmentTableBase {
public:
    static constexpr int kEntries = 100;
    static constexpr std::size_t kNameLength = 64; // with the terminator

    void Clear();
    // The first entry with an empty name, -1 when all are taken.
    int FindFreeSlot() const;
    const std::string& Name(int n) const { return names_.at(static_cast<std::size_t>(n)); }
    void SetName(int n, std::string_view cp932Name);
    bool IsFree(int n) const { return Name(n).empty(); }
    // The text of the last failed import (code page 932).
    const std::string& message() const { return message_; }

    // The copy's file name for entry n ("__e_fovina_f$$$0003_plan.xls", UTF-8),
    // or "" when the stored name cannot be a local file name.
    std::string CopyFileName(int n) const;
    std::string CopyPath(const std::string& folder, int n) const;

    bool ImportFile(int n, const std::string& folder, const std::string& sourcePath);
    void DeleteFile(const std::string& folder, int n);
    void CopyFile(const std::string& sourceFolder, int targetEntry, int sourceEntry,
                  const std::string& targetFolder);

    bool Write(XFILE& stream, const std::string& folder) const;
    bool Read(XFILE& stream, const std::string& folder);

    std::string_view prefix() const { return prefix_; }

protected:
    AttachmentTableBase(std::string_view prefix, std::string_view tag)
        : prefix_(prefix), tag_(tag) {}

private:
    std::string_view prefix_;
    std::string_view tag_;
    std::array<std::string, kEntries> names_;
    std::string message_;
};

class AttachedFileTable : public AttachmentTableBase {
public:
    static constexpr std::string_view kPrefix = "__e_fovina_f$$$";
    static constexpr std::string_view kTag = "e_filebase";
    AttachedFileTable() : AttachmentTableBase(kPrefix, kTag) {}

    // Opens the copy of entry n with the desktop's default action. Files of
    // executable types are never started: the user is told so. Returns what
    // the opener returns (non-zero when handed over).
    int RunFile(const std::string& folder, int n) const;
};

class AttachedSoundTable : public AttachmentTableBase {
public:
    static constexpr std::string_view kPrefix = "__e_fovina_s$$$";
    static constexpr std::string_view kTag = "e_soundbase";
    AttachedSoundTable() : AttachmentTableBase(kPrefix, kTag) {}

    // Plays sound n: sends the multimedia command strings to sendCommand. The
    // caller has closed the aliases "music" and "bgm" first.
    void Play(const std::string& folder, int n,
              const std::function<void(const std::string& command)>& sendCommand) const;
};

// The multimedia commands that play a sound file by its kind: MIDI under
// the alias "bgm" from its start, anything else under "music". The caller
// has closed both aliases first.
void PlaySoundFile(const std::string& path,
                   const std::function<void(const std::string& command)>& sendCommand);

// How an attached file is opened (the application may replace it; tests do).
using ShellOpenHandler = std::function<int(const std::string& localPath)>;
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

// A name read from a binder file (code page 932) as a local file name
// (UTF-8), or "" when it is not a plain file name: empty, not convertible,
// "." or "..", holding "/", "\" or control bytes.
std::string LocalNameFromStored(std::string_view cp932Name);
// Whether a name's ending makes it a program, script, desktop entry or
// shortcut (letters compared without regard to case).
bool IsProgramFileName(const std::string& name);
// Whether a file of this name would be run as a program when opened: its
// name, or its execute bit.
bool IsExecutableAttachment(const std::string& localPath);
// The attachment's own name in the file name of its copy
// ("__e_fovina_f$$$0003_plan.xls" gives "plan.xls"); any other name as it is.
std::string AttachmentNameOfCopy(const std::string& fileName);

// What the viewer shows when it refuses to open an attached file that would
// run as a program, or a link that is no web address (code page 932).
std::string ProgramRefusalText();
std::string LinkRefusalText();

} // namespace folvane
