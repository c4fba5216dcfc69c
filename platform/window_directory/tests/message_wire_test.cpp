// The request and answer frames of the window sockets.

#include "platform/window_directory/message_wire.h"

#include <gtest/gtest.h>

namespace platform::window_wire {
namespace {

TEST(MessageWire, ARequestNeedsAllItsBytesAndComesBackWhole) {
    WindowMessage plain;
    plain.message = kWmUser + 10;
    plain.wParam = 0xCDCD;
    plain.lParam = -2;
    const WindowMessage text = copyDataText("+CANCELED+", 77);
    for (const auto& [kind, m] : {std::pair{Kind::Send, plain}, std::pair{Kind::Post, text}}) {
        const std::string frame = encodeRequest(kind, m);
        Request out;
        std::size_t consumed = 0;
        // Every proper prefix, the empty one included, must ask for more and never be taken for a
        // bad frame.
        for (std::size_t n = 0; n < frame.size(); ++n)
            ASSERT_EQ(parseRequest(frame.substr(0, n), out, consumed), Parse::NeedMore) << n;
        // Bytes after the frame are left alone: consumed covers the frame only.
        ASSERT_EQ(parseRequest(frame + "trailing", out, consumed), Parse::Complete);
        EXPECT_EQ(consumed, frame.size());
        EXPECT_EQ(out.kind, kind);
        EXPECT_EQ(out.message.message, m.message);
        EXPECT_EQ(out.message.wParam, m.wParam);
        EXPECT_EQ(out.message.lParam, m.lParam);
        ASSERT_EQ(out.message.copyData.has_value(), m.copyData.has_value());
        if (m.copyData) {
            EXPECT_EQ(out.message.copyData->id, 77u);
            // The text travels with its closing zero byte, so ten characters become eleven bytes.
            EXPECT_EQ(out.message.copyData->bytes, std::string("+CANCELED+\0", 11));
        }
    }
}

TEST(MessageWire, MalformedRequestsAreRefused) {
    WindowMessage m;
    m.message = kWmClose;
    const std::string good = encodeRequest(Kind::Send, m);
    auto with = [&good](std::size_t at, char byte) {
        std::string s = good;
        s[at] = byte;
        return s;
    };
    struct Case {
        const char* name;
        std::string frame;
    };
    // Offsets count from the start of the frame: magic at 0 to 3, length at 4 to 7, body from 8.
    // The kind is therefore at 8 and the copy flag at 8 + 21 = 29. Offset 4 is the lowest byte of
    // the length, turning 22 into 5, and offset 7 the highest. In the last case the flag promises
    // an id while the length still says 22, short of the 30 needed.
    const Case cases[] = {
        {"magic", with(0, 'X')},
        {"short magic", "VX"},
        {"kind", with(8, 3)},
        {"copy flag", with(29, 2)},
        {"length below the fixed fields", with(4, 5)},
        {"length beyond the largest payload", with(7, '\x7F')},
        {"copy flag without its id", encodeRequest(Kind::Send, m).replace(29, 1, "\x01")},
    };
    for (const Case& c : cases) {
        Request out;
        std::size_t consumed = 0;
        EXPECT_EQ(parseRequest(c.frame, out, consumed), Parse::Bad) << c.name;
    }
}

TEST(MessageWire, Answers) {
    std::int64_t answer = 0;
    const std::string frame = encodeAnswer(-123456789012345);
    ASSERT_EQ(frame.size(), kAnswerSize);
    // One byte short of the 12 that make an answer.
    EXPECT_EQ(parseAnswer(frame.substr(0, 11), answer), Parse::NeedMore);
    ASSERT_EQ(parseAnswer(frame, answer), Parse::Complete);
    EXPECT_EQ(answer, -123456789012345);
    // As long as a whole answer, so it is the magic that gets it refused and not its size.
    EXPECT_EQ(parseAnswer("HTTP/1.1 200", answer), Parse::Bad);
}

} // namespace
} // namespace platform::window_wire
