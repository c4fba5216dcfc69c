#pragma once
// What travels over a window's socket, the wait on one, and the table of this
// process's own windows; shared by the sending side and the window host, used
// by nobody else.
//
// A request is "VWM1", a 32-bit body length and the body: kind (1 send,
// 2 post), message, wParam, lParam, a copy-data flag and, with it, dwData
// and the payload to the end of the body. An answer is "VWR1" and the 64-bit
// result. All numbers little-endian. One request per connection.

#include "platform/window_directory/window_messages.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace platform::window_wire {

enum class Kind : std::uint8_t { Send = 1, Post = 2 };

struct Request {
    Kind kind = Kind::Send;
    WindowMessage message;
};

enum class Parse { NeedMore, Bad, Complete };

std::string encodeRequest(Kind kind, const WindowMessage& message);
// Complete: out holds the request and consumed its size in bytes. Bad for a
// wrong magic, an unknown kind, a body too large or malformed.
Parse parseRequest(std::string_view buffer, Request& out, std::size_t& consumed);

inline constexpr std::size_t kAnswerSize = 12;
std::string encodeAnswer(std::int64_t answer);
Parse parseAnswer(std::string_view buffer, std::int64_t& answer);

// The milliseconds left until the deadline, rounded up, for poll(); 0 once
// it has passed.
int millisecondsLeft(std::chrono::steady_clock::time_point deadline);
// Waits for the socket to be ready; false when the deadline passed first.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline);

// The windows of this process, so a send from the thread that owns one calls
// its handler instead of waiting on its own socket, and a send that waits
// answers the messages sent to the windows of its thread meanwhile.
using LocalHandler = std::function<std::int64_t(const WindowMessage&)>;
// Answers the sends waiting on the window's socket now (its posts are left
// to its event loop).
using SendServer = std::function<void()>;
void addLocalWindow(WindowHandle handle, std::thread::id owner, LocalHandler handler, int listenFd,
                    SendServer serveSends);
void removeLocalWindow(WindowHandle handle);
// The handler of a window of this process owned by the calling thread.
std::optional<LocalHandler> localHandlerOnThisThread(WindowHandle handle);

struct ListeningWindow {
    int listenFd = -1;
    SendServer serveSends;
};
// The windows of the calling thread, for a send that waits.
std::vector<ListeningWindow> listeningWindowsOnThisThread();

} // namespace platform::window_wire
