#pragma once
// Window messages between processes, over the sockets of the window
// directory (window_directory.h).
//
// sendWindowMessage waits for the receiver's answer, as SendMessage does; the
// receiver may work long inside its handler, so the caller gives the time it
// is willing to wait. postWindowMessage hands the message over and returns
// without waiting for the handler. A window that is not there, a receiver
// that died, one of another user, or a wait that ran out is an error, never a
// hang. A send from the thread that owns the receiving window calls its
// handler directly, as SendMessage does within one thread.
//
// While a send waits, the calling thread answers the messages sent to its
// own windows, as a thread waiting in SendMessage does (a receiver whose
// handler sends back to the waiting window is answered at once); what is
// posted to them waits for their event loop.

#include "platform/window_directory/window_directory.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::uint32_t kWmClose = 0x0010;
// ShowWindow of another process's window, sent: wParam 0 hides it, any
// other value shows it; the answer is 1 when it was visible before, else 0.
inline constexpr std::uint32_t kWmShowWindow = 0x0018;
inline constexpr std::uint32_t kWmCopyData = 0x004A;
inline constexpr std::uint32_t kWmUser = 0x0400;
inline constexpr std::uint32_t kWmApp = 0x8000;
// Numbers from here on are registered by name (registerWindowMessage).
inline constexpr std::uint32_t kFirstRegisteredMessage = 0xC000;

// The payload of WM_COPYDATA: dwData and the cbData bytes at lpData.
struct CopyData {
    std::uint64_t id = 0;
    std::string bytes;
};

// Largest payload carried; a bigger one is refused before anything is sent.
inline constexpr std::size_t kMaxCopyDataBytes = 16u << 20;

struct WindowMessage {
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::optional<CopyData> copyData; // WM_COPYDATA only
};

// The COPYDATASTRUCT of a text as the programs send theirs: the text's bytes
// and one zero byte (cbData = length + 1), dwData as given.
WindowMessage copyDataText(std::string_view text, std::uint64_t id = 0);

enum class MessageStatus {
    Delivered,    // posted, or sent and answered
    NoSuchWindow, // no window of this handle in the directory
    ReceiverGone, // its owner died, or it ended the connection unanswered
    TimedOut,     // no answer within the time given
    WrongUser,    // the receiving end belongs to another user
    Refused,      // malformed answer, or a payload too large to send
    Unavailable,  // the window directory cannot be used
};

// A short English text for logs and the command-line tool.
const char* messageStatusText(MessageStatus status);

struct SendResult {
    MessageStatus status = MessageStatus::Unavailable;
    std::int64_t answer = 0; // the handler's result when delivered
    bool ok() const { return status == MessageStatus::Delivered; }
};

inline constexpr std::chrono::milliseconds kDefaultSendTimeout{30000};
// How long a post may take to hand its message over to a receiver whose
// queue is full.
inline constexpr std::chrono::milliseconds kPostHandOverTimeout{5000};

SendResult sendWindowMessage(WindowHandle to, const WindowMessage& message,
                             std::chrono::milliseconds timeout = kDefaultSendTimeout);
MessageStatus postWindowMessage(WindowHandle to, const WindowMessage& message);

} // namespace platform
