/*
 * Turns window messages and their answers into byte frames and back, waits on sockets against a
 * deadline, and keeps a process-wide table of windows. The parsers look at whatever has arrived so
 * far: they report NeedMore until a frame is whole and write their results only on Complete, so a
 * caller can append bytes and parse again from the start. One mutex guards the table, and lookups
 * hand out copies, so callers run handlers without holding it.
 */
#include "platform/window_directory/message_wire.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

#include <poll.h>

namespace platform::window_wire {
namespace {

constexpr std::string_view kRequestMagic = "VWM1";
constexpr std::string_view kAnswerMagic = "VWR1";
// Kind, message, wParam, lParam and the copy flag make 22 bytes, so the flag sits at offset 21 and
// a copy-data id starts at 22.
constexpr std::size_t kFixedBody = 1 + 4 + 8 + 8 + 1;
constexpr std::size_t kMaxBody = kFixedBody + 8 + kMaxCopyDataBytes;

template <typename T> void put(std::string& out, T value) {
    using U = std::make_unsigned_t<T>;
    auto bits = static_cast<U>(value);
    // Lowest byte first whatever the machine's own order. The shifts are done unsigned, so a
    // 64-bit -2 gives FE and then seven FF.
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        out.push_back(static_cast<char>(bits & 0xFF));
        bits = static_cast<U>(bits >> 8);
    }
}

// Does not check bounds: the caller must already know that sizeof(T) bytes are there from at
// onwards.
template <typename T> T get(std::string_view data, std::size_t at) {
    using U = std::make_unsigned_t<T>;
    U bits = 0;
    for (std::size_t i = sizeof(T); i-- > 0;)
        bits = static_cast<U>((bits << 8) | static_cast<unsigned char>(data[at + i]));
    return static_cast<T>(bits);
}

struct LocalWindow {
    std::thread::id owner;
    LocalHandler handler;
    int listenFd = -1;
    SendServer serveSends;
};

std::mutex& localMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<WindowHandle, LocalWindow>& localWindows() {
    static std::map<WindowHandle, LocalWindow> windows;
    return windows;
}

} // namespace

std::string encodeRequest(Kind kind, const WindowMessage& message) {
    std::string body;
    put(body, static_cast<std::uint8_t>(kind));
    put(body, message.message);
    put(body, message.wParam);
    put(body, message.lParam);
    put(body, static_cast<std::uint8_t>(message.copyData ? 1 : 0));
    if (message.copyData) {
        put(body, message.copyData->id);
        body += message.copyData->bytes;
    }
    std::string out(kRequestMagic);
    put(out, static_cast<std::uint32_t>(body.size()));
    return out + body;
}

Parse parseRequest(std::string_view buffer, Request& out, std::size_t& consumed) {
    const std::size_t head = kRequestMagic.size() + 4;
    // A short buffer is refused as soon as it departs from the magic: "VW" waits for more, "VX" is
    // Bad.
    if (buffer.size() < kRequestMagic.size())
        return buffer == kRequestMagic.substr(0, buffer.size()) ? Parse::NeedMore : Parse::Bad;
    if (buffer.substr(0, kRequestMagic.size()) != kRequestMagic)
        return Parse::Bad;
    if (buffer.size() < head)
        return Parse::NeedMore;
    const std::size_t length = get<std::uint32_t>(buffer, kRequestMagic.size());
    // Judged before the body has arrived, so an oversized length is refused at once instead of
    // having the reader collect that much.
    if (length < kFixedBody || length > kMaxBody)
        return Parse::Bad;
    if (buffer.size() < head + length)
        return Parse::NeedMore;
    const std::string_view body = buffer.substr(head, length);
    const auto kind = get<std::uint8_t>(body, 0);
    if (kind != static_cast<std::uint8_t>(Kind::Send) &&
        kind != static_cast<std::uint8_t>(Kind::Post))
        return Parse::Bad;
    Request request;
    request.kind = static_cast<Kind>(kind);
    request.message.message = get<std::uint32_t>(body, 1);
    request.message.wParam = get<std::uint64_t>(body, 5);
    request.message.lParam = get<std::int64_t>(body, 13);
    const auto hasCopy = get<std::uint8_t>(body, 21);
    // Without copy data the body must be exactly 22 bytes. With it, at least 30: the id, then a
    // payload that may be empty.
    if (hasCopy > 1 || (hasCopy == 0 && length != kFixedBody) ||
        (hasCopy == 1 && length < kFixedBody + 8))
        return Parse::Bad;
    if (hasCopy == 1) {
        CopyData data;
        data.id = get<std::uint64_t>(body, kFixedBody);
        data.bytes.assign(body.substr(kFixedBody + 8));
        request.message.copyData = std::move(data);
    }
    out = std::move(request);
    consumed = head + length;
    return Parse::Complete;
}

std::string encodeAnswer(std::int64_t answer) {
    std::string out(kAnswerMagic);
    put(out, answer);
    return out;
}

Parse parseAnswer(std::string_view buffer, std::int64_t& answer) {
    const std::size_t n = std::min(buffer.size(), kAnswerMagic.size());
    if (buffer.substr(0, n) != kAnswerMagic.substr(0, n))
        return Parse::Bad;
    if (buffer.size() < kAnswerSize)
        return Parse::NeedMore;
    answer = get<std::int64_t>(buffer, kAnswerMagic.size());
    return Parse::Complete;
}

int millisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    // Rounded up so that 0.3 ms left waits 1 ms, where a 0 would make poll() return at once. The
    // cap of 2^30 ms keeps the result within an int.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        pollfd p{fd, events, 0};
        // The time left is worked out anew on each round, so signals that interrupt poll() do not
        // stretch the wait. After the deadline it still looks once, and a socket that is ready
        // then counts.
        const int n = ::poll(&p, 1, millisecondsLeft(deadline));
        // Also true for a hang-up or an error, which poll() reports unasked, so the caller's next
        // read or write finds out which it is.
        if (n > 0)
            return true;
        if (n == 0)
            return false;
        if (errno != EINTR)
            return true; // the next call reports the error
    }
}

void addLocalWindow(WindowHandle handle, std::thread::id owner, LocalHandler handler, int listenFd,
                    SendServer serveSends) {
    const std::lock_guard lock(localMutex());
    localWindows()[handle] =
        LocalWindow{owner, std::move(handler), listenFd, std::move(serveSends)};
}

void removeLocalWindow(WindowHandle handle) {
    const std::lock_guard lock(localMutex());
    localWindows().erase(handle);
}

std::optional<LocalHandler> localHandlerOnThisThread(WindowHandle handle) {
    const std::lock_guard lock(localMutex());
    const auto it = localWindows().find(handle);
    if (it == localWindows().end() || it->second.owner != std::this_thread::get_id())
        return std::nullopt;
    // A copy, so a handler may remove its own window while it runs: the function being executed
    // outlives the table entry, and the mutex is already released.
    return it->second.handler;
}

std::vector<ListeningWindow> listeningWindowsOnThisThread() {
    const std::lock_guard lock(localMutex());
    std::vector<ListeningWindow> windows;
    for (const auto& [handle, window] : localWindows()) {
        // Entries registered with a negative descriptor have no socket to wait on and are left
        // out.
        if (window.owner == std::this_thread::get_id() && window.listenFd >= 0)
            windows.push_back({window.listenFd, window.serveSends});
    }
    return windows;
}

} // namespace platform::window_wire
