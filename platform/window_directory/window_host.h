#pragma once
// The receiving side of a window: registers it in the window directory with
// a handle and a title, listens on its socket and calls the handler of each
// message that arrives, on the thread that opened it, from that thread's Qt
// event loop (Qt Core only; no widget needed). The answer of the handler goes
// back to a sender that waits; a message without a handler answers 0.
//
// Connections of another user are closed unread. A handler may run a modal
// loop, and may destroy its own host (a frame closing on WM_CLOSE): the
// answer still reaches the sender.

#include "platform/window_directory/window_messages.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace platform {

struct ReceivedMessage : WindowMessage {
    bool sent = false; // a sender waits for the answer (else it was posted)
    pid_t senderPid = 0;
};

class WindowHost {
public:
    using Handler = std::function<std::int64_t(const ReceivedMessage&)>;

    WindowHost();
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Registers the window and starts listening; false when the directory
    // cannot be used. Opening again gives a new handle.
    bool open(std::string_view title);
    void close();
    bool isOpen() const;
    WindowHandle handle() const;

    // Code page 932; listed at once.
    bool setTitle(std::string_view title);
    const std::string& title() const { return title_; }

    // The handler of one message number (WM_CLOSE, WM_COPYDATA, WM_USER + n,
    // a registered number); an empty one removes it.
    void setHandler(std::uint32_t message, Handler handler);

    class Listener;

private:
    std::string title_;
    std::map<std::uint32_t, Handler> handlers_;
    Listener* listener_ = nullptr; // lives on until its last handler returns
};

} // namespace platform
