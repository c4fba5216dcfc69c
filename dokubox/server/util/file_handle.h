#pragma once
// An owned POSIX file descriptor.

#include <string>
#include <sys/types.h>

namespace dokubox {

class CFileHandle {
public:
    enum Access : unsigned { AccessRead = 1, AccessWrite = 2, AccessReadWrite = 3 };
    // What to do when the file exists or not, as the platform's create call has it.
    enum class Disposition {
        CreateNew,       // create; fail when it exists
        CreateAlways,    // create or truncate
        OpenExisting,    // open; fail when missing
        OpenAlways,      // open or create
        TruncateExisting // open and truncate; fail when missing
    };

    CFileHandle() = default;
    ~CFileHandle();
    CFileHandle(CFileHandle&& other) noexcept;
    CFileHandle& operator=(CFileHandle&& other) noexcept;
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;

    // Closes any file held, then opens or creates `path` (new files get `mode`
    // less the umask). True and the file kept on success, false and empty
    // otherwise.
    bool Create(const std::string& path, unsigned access, Disposition disposition,
                mode_t mode = 0666);
    // Opens or creates `path` for writing at its end, never through a
    // symbolic link and only when the file belongs to this user (for files in
    // a shared temporary folder).
    bool OpenForAppend(const std::string& path, mode_t mode = 0600);
    void Close();

    bool IsValid() const { return fd >= 0; }
    int Get() const { return fd; } // -1 when empty

private:
    int fd = -1;
};

} // namespace dokubox
