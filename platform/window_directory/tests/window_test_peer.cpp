// A window in a process of its own for the tests: prints "handle <n>" once it
// is listed, then reports what it receives on standard output.
//   WM_USER+1  answers 2 * wParam + lParam
//   WM_USER+2  dies inside the handler
//   WM_USER+3  keeps its thread busy for lParam ms, answers 3
//   WM_USER+5  takes the title "renamed <lParam>"
//   WM_USER+6  posts WM_USER+8, then sends WM_USER+7, each with its wParam,
//              to the window lParam (which may wait for this answer), and
//              answers what the send answered, -1 when it failed
//   WM_COPYDATA  prints "copydata <dwData> <hex of the bytes>" (of a payload
//              over 64 bytes its size and FNV-1a hash), answers cbData
//   WM_CLOSE   prints "close <wParam>" and ends

#include "payload_digest.h"
#include "platform/text.h"
#include "platform/window_directory/window_host.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    platform::WindowHost host;
    using platform::ReceivedMessage;
    host.setHandler(platform::kWmUser + 1, [](const ReceivedMessage& m) {
        return static_cast<std::int64_t>(2 * m.wParam) + m.lParam;
    });
    host.setHandler(platform::kWmUser + 2,
                    [](const ReceivedMessage&) -> std::int64_t { ::_exit(7); });
    host.setHandler(platform::kWmUser + 3, [](const ReceivedMessage& m) -> std::int64_t {
        std::this_thread::sleep_for(std::chrono::milliseconds(m.lParam));
        return 3;
    });
    host.setHandler(platform::kWmUser + 5, [&host](const ReceivedMessage& m) -> std::int64_t {
        return host.setTitle("renamed " + std::to_string(m.lParam)) ? 1 : 0;
    });
    host.setHandler(platform::kWmUser + 6, [](const ReceivedMessage& m) -> std::int64_t {
        const auto back = static_cast<platform::WindowHandle>(m.lParam);
        platform::WindowMessage message;
        message.wParam = m.wParam;
        message.message = platform::kWmUser + 8;
        platform::postWindowMessage(back, message);
        message.message = platform::kWmUser + 7;
        const platform::SendResult sent =
            platform::sendWindowMessage(back, message, std::chrono::seconds(5));
        return sent.ok() ? sent.answer : -1;
    });
    host.setHandler(platform::kWmCopyData, [](const ReceivedMessage& m) -> std::int64_t {
        if (!m.copyData)
            return -1;
        std::printf("copydata %llu %s\n", static_cast<unsigned long long>(m.copyData->id),
                    platform::window_test::digestOf(m.copyData->bytes).c_str());
        std::fflush(stdout);
        return static_cast<std::int64_t>(m.copyData->bytes.size());
    });
    host.setHandler(platform::kWmClose, [](const ReceivedMessage& m) -> std::int64_t {
        std::printf("close %llu\n", static_cast<unsigned long long>(m.wParam));
        std::fflush(stdout);
        QCoreApplication::quit();
        return 0;
    });
    if (!host.open(platform::utf8ToCp932(argv[1])))
        return 1;
    std::printf("handle %d\n", host.handle());
    std::fflush(stdout);
    return app.exec();
}
