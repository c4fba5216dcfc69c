#pragma once
// The per-user window directory: every top-level window of our programs that
// other processes may reach registers here with a numeric handle, its title
// and a local socket, as a window handle, FindWindow and the enumeration of
// top-level windows give them on Windows.
//
// The folder (VALTO_WINDOW_DIR, else runtimeDir()/windows) is the user's own,
// mode 0700; each window has three entries in it:
//   <handle>.lock  exists from the reservation on and is flock()ed by its
//                  owner for the window's life, so a dead owner's entries are
//                  known at once and swept by the next one who looks;
//   <handle>.sock  the socket its messages arrive on (mode 0600);
//   <handle>.info  the owner's pid and the title, replaced whole on a change;
//                  a window is listed once this is there.
// Handles are positive, unique among the user's live windows and drawn at
// random, so a handle of a window that went is not soon given to another.
// No Qt here: console tools enumerate and send without an event loop.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace platform {

// A window handle; written in decimal ("%d") where a handle is handed over.
// 0 names no window.
using WindowHandle = std::int32_t;

struct WindowInfo {
    WindowHandle handle = 0;
    pid_t pid = 0;
    std::string title; // code page 932, as the programs hold it
};

// The folder, made (mode 0700) when missing; nullopt when it cannot be made
// or is not a private folder of this user's.
std::optional<std::string> windowDirectory();

// The live windows, oldest registration first; entries of dead owners are
// swept on the way.
std::vector<WindowInfo> listWindows();
// The window of this handle while its owner lives.
std::optional<WindowInfo> findWindow(WindowHandle handle);
// The first live window (in listWindows() order) whose title contains the
// bytes of part.
std::optional<WindowInfo> findWindowByTitlePart(std::string_view part);

// The windows whose entries the process holds now: it has the open file that
// locks the entry (a descriptor of its own, or one it inherited), whatever
// pid the entry names. An entry names the pid that published it, which may
// have ended and been given to an unrelated process since: only this proves
// who owns a window. Empty for a process of another user's.
std::vector<WindowHandle> windowsHeldBy(pid_t pid);

// Removes the entries of windows whose owner has gone. listWindows() and
// every new registration do this too.
void sweepStaleWindows();

// The entry of one window in the directory, held by its owner (the window
// host, window_host.h). reserve() takes a fresh handle and its lock; the
// owner then listens on socketPath() and calls publish(), after which the
// window is listed. Destroying it removes the entries.
//
// The lock goes with the process: a child made by fork() without exec keeps
// the window alive in the directory until it ends too.
class WindowRegistration {
public:
    WindowRegistration() = default;
    ~WindowRegistration();
    WindowRegistration(WindowRegistration&& other) noexcept;
    WindowRegistration& operator=(WindowRegistration&& other) noexcept;
    WindowRegistration(const WindowRegistration&) = delete;
    WindowRegistration& operator=(const WindowRegistration&) = delete;

    // False when the directory is unusable.
    bool reserve();
    // Writes (or rewrites) the info entry with this title; false when it
    // cannot be written.
    bool publish(std::string_view title);
    void release();

    WindowHandle handle() const { return handle_; }
    bool reserved() const { return lockFd_ >= 0; }
    const std::string& socketPath() const { return socketPath_; }

private:
    std::string directory_;
    std::string socketPath_;
    WindowHandle handle_ = 0;
    int lockFd_ = -1;
    std::int64_t stamp_ = 0; // orders the listing
};

// A message number shared by every process that registers the same name, as
// RegisterWindowMessage gives: 0xC000 to 0xFFFF, 0 when the directory is
// unusable, the name empty or holding a line break or a zero byte, or every
// number is taken.
std::uint32_t registerWindowMessage(std::string_view name);

} // namespace platform
