// valto-winmsg: lists the user's windows and sends or posts a message to one,
// for tests and for people.

#include "platform/text.h"
#include "platform/window_directory/window_directory.h"
#include "platform/window_directory/window_messages.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
namespace {

// The list of exit statuses in this text repeats the values returned by exitCode and kUsageError,
// so a change to either has to be made here as well.
constexpr const char* kUsage =
    "usage: valto-winmsg list [TITLE-PART]\n"
    "       valto-winmsg send [--timeout MS] HANDLE MESSAGE [WPARAM [LPARAM]] [--copydata TEXT] "
    "[--dwdata N]\n"
    "       valto-winmsg post HANDLE MESSAGE [WPARAM [LPARAM]] [--copydata TEXT] [--dwdata N]\n"
    "MESSAGE is a number (decimal or 0x...), WM_CLOSE, WM_COPYDATA, WM_USER+N, WM_APP+N\n"
    "or @NAME (a registered message). TEXT (UTF-8) goes in code page 932 with a closing\n"
    "zero byte. list prints HANDLE, PID and TITLE, separated by tabs.\n"
    "Exit status: 0 done, 2 usage, 3 no such window, 4 the window is gone, 5 no answer\n"
    "in time, 6 another user's window, 7 refused, 8 no window directory.\n";

constexpr int kUsageError = 2;

// Succeeds only when the whole text is one number that fits T: "12x", a lone "0x" and a value out
// of range all give nullopt. A minus sign is accepted for signed types only. The range check holds
// for hexadecimal too, so with a signed 64-bit T 0xFFFFFFFFFFFFFFFF is refused and -1 has to be
// written instead.
template <typename T> std::optional<T> parseNumber(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        // std::from_chars does not accept a "0x" prefix itself, so it is cut off here and only the
        // base remembers it.
        text.remove_prefix(2);
    }
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Names are compared with case, and a text that fits no name or prefix falls through to the plain
// number at the end, so "wm_close" fails there as a number.
std::optional<std::uint32_t> parseMessage(std::string_view text) {
    if (text == "WM_CLOSE")
        return kWmClose;
    if (text == "WM_COPYDATA")
        return kWmCopyData;
    for (const auto& [prefix, base] :
         {std::pair<std::string_view, std::uint32_t>{"WM_USER+", kWmUser}, {"WM_APP+", kWmApp}}) {
        if (text.starts_with(prefix)) {
            const auto offset = parseNumber<std::uint32_t>(text.substr(prefix.size()));
            // Returning here even for a bad offset ends the search: "WM_USER+x" is an error and is
            // not tried as anything else.
            return offset ? std::optional<std::uint32_t>(base + *offset) : std::nullopt;
        }
    }
    if (text.starts_with("@")) {
        const std::uint32_t id = registerWindowMessage(text.substr(1));
        // An id of 0 stands for a failed registration and becomes the same nullopt as an
        // unreadable number.
        return id != 0 ? std::optional<std::uint32_t>(id) : std::nullopt;
    }
    return parseNumber<std::uint32_t>(text);
}

// Gives UTF-8 for the terminal. When the title as a whole does not convert, it is written byte by
// byte instead, with everything outside printable ASCII as an escape: the byte 0x81 becomes the
// four characters \x81.
std::string printable(std::string_view cp932) {
    std::string utf8;
    if (tryCp932ToUtf8(cp932, utf8))
        return utf8;
    std::string escaped;
    for (const char c : cp932) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            escaped.push_back(c);
        } else {
            // A backslash, an x, two digits and the closing zero fill the five bytes exactly; byte
            // is unsigned, so %02X never needs more than two digits.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            escaped += hex;
        }
    }
    return escaped;
}

// Has no default label, so a compiler can warn when a new MessageStatus lacks a case; the return
// after the switch covers a value outside the enumerators.
int exitCode(MessageStatus status) {
    switch (status) {
    case MessageStatus::Delivered:
        return 0;
    case MessageStatus::NoSuchWindow:
        return 3;
    case MessageStatus::ReceiverGone:
        return 4;
    case MessageStatus::TimedOut:
        return 5;
    case MessageStatus::WrongUser:
        return 6;
    case MessageStatus::Refused:
        return 7;
    case MessageStatus::Unavailable:
        return 8;
    }
    return 8;
}

// Returns the exit status as well as printing, so that callers can leave with "return usage(...)".
// Everything goes to stderr, which keeps stdout for results.
int usage(const char* problem = nullptr) {
    if (problem != nullptr)
        std::fprintf(stderr, "valto-winmsg: %s\n", problem);
    std::fputs(kUsage, stderr);
    return kUsageError;
}

int list(const std::vector<std::string_view>& args) {
    if (args.size() > 1)
        return usage();
    std::string part;
    // Titles are held in code page 932, so the part is converted first and the search compares
    // like with like. Without an argument part stays empty, find returns 0 for each title and all
    // windows are listed.
    if (!args.empty() && !tryUtf8ToCp932(args[0], part))
        return usage("the title part cannot be written in code page 932");
    for (const WindowInfo& w : listWindows()) {
        if (w.title.find(part) != std::string::npos)
            std::printf("%d\t%d\t%s\n", w.handle, static_cast<int>(w.pid),
                        printable(w.title).c_str());
    }
    // Finding no matching window is not an error.
    return 0;
}

// Reads all arguments before anything is sent or posted, so a bad one leaves the window untouched.
// Options may stand before, between or after the positional arguments.
int deliver(bool send, const std::vector<std::string_view>& args) {
    std::vector<std::string_view> positional;
    std::optional<std::string> copyText;
    std::uint64_t dwData = 0;
    std::chrono::milliseconds timeout = kDefaultSendTimeout;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // An option that comes last has no value, matches none of the option branches and ends as
        // "unknown option"; so does --timeout with post. The value is taken as it stands, even
        // when it begins with two hyphens.
        const bool hasValue = i + 1 < args.size();
        if (a == "--copydata" && hasValue) {
            std::string cp932;
            if (!tryUtf8ToCp932(args[++i], cp932))
                return usage("the text cannot be written in code page 932");
            copyText = std::move(cp932);
        } else if (a == "--dwdata" && hasValue) {
            const auto n = parseNumber<std::uint64_t>(args[++i]);
            if (!n)
                return usage("bad --dwdata");
            dwData = *n;
        } else if (a == "--timeout" && hasValue && send) {
            const auto n = parseNumber<std::uint32_t>(args[++i]);
            if (!n)
                return usage("bad --timeout");
            timeout = std::chrono::milliseconds(*n);
        } else if (a.starts_with("--")) {
            return usage("unknown option");
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() < 2 || positional.size() > 4)
        return usage();
    const auto handle = parseNumber<WindowHandle>(positional[0]);
    const auto message = parseMessage(positional[1]);
    if (!handle || !message)
        return usage("bad handle or message");
    // copyDataText fills the message first and the command line then overrides it: MESSAGE in
    // every case, WPARAM and LPARAM only when given. dwData has an effect only together with
    // --copydata.
    WindowMessage m = copyText ? copyDataText(*copyText, dwData) : WindowMessage{};
    m.message = *message;
    if (positional.size() > 2) {
        const auto wParam = parseNumber<std::uint64_t>(positional[2]);
        if (!wParam)
            return usage("bad WPARAM");
        m.wParam = *wParam;
    }
    if (positional.size() > 3) {
        const auto lParam = parseNumber<std::int64_t>(positional[3]);
        if (!lParam)
            return usage("bad LPARAM");
        m.lParam = *lParam;
    }
    MessageStatus status;
    if (send) {
        const SendResult result = sendWindowMessage(*handle, m, timeout);
        status = result.status;
        // The answer is printed only for a successful send, so a script never mistakes a failure
        // for an answer of 0.
        if (result.ok())
            std::printf("%lld\n", static_cast<long long>(result.answer));
    } else {
        status = postWindowMessage(*handle, m);
    }
    if (status != MessageStatus::Delivered)
        std::fprintf(stderr, "valto-winmsg: %d: %s\n", *handle, messageStatusText(status));
    return exitCode(status);
}

int run(int argc, char** argv) {
    if (argc < 2)
        return usage();
    const std::string_view command = argv[1];
    // The check of argc above keeps argv + 2 within the array: with a command alone both ends are
    // equal and args is empty. The views point into argv, which lives as long as the program.
    const std::vector<std::string_view> args(argv + 2, argv + argc);
    if (command == "list")
        return list(args);
    if (command == "send" || command == "post")
        return deliver(command == "send", args);
    return usage();
}

} // namespace
} // namespace platform

int main(int argc, char** argv) {
    return platform::run(argc, argv);
}
