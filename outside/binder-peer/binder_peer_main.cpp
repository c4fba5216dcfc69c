// binder-peer: plays the binder's side of the hand-off with the folder
// client. It opens a window in the window directory, prints "handle <n>",
// then one line for every WM_COPYDATA it receives:
//   copydata <dwData> <cbData> <text>
// the text in UTF-8 without its closing zero byte ("<unterminated>" takes
// its place when the bytes do not end with one), and answers 1. The line of
// a text is printed before the answer goes back, so a sender that got its
// answer can rely on it. WM_CLOSE ends it.
//
//   binder-peer [TITLE]

#include "platform/text.h"
#include "platform/window_directory/window_host.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace outside {
namespace {

int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::WindowHost window;
    window.setHandler(platform::kWmCopyData, [](const platform::ReceivedMessage& m) {
        if (!m.copyData)
            return std::int64_t{0};
        const std::string& bytes = m.copyData->bytes;
        const bool terminated = !bytes.empty() && bytes.back() == '\0';
        std::string text;
        if (!terminated)
            text = "<unterminated>";
        else if (!platform::tryCp932ToUtf8(std::string_view(bytes).substr(0, bytes.size() - 1),
                                           text))
            text = "<not code page 932>";
        std::printf("copydata %llu %zu %s\n", static_cast<unsigned long long>(m.copyData->id),
                    bytes.size(), text.c_str());
        std::fflush(stdout);
        return std::int64_t{1};
    });
    window.setHandler(platform::kWmClose, [](const platform::ReceivedMessage&) {
        QCoreApplication::quit();
        return std::int64_t{0};
    });
    const std::string title =
        argc > 1 ? platform::utf8ToCp932(argv[1]) : std::string("binder peer");
    if (!window.open(title)) {
        std::fprintf(stderr, "binder-peer: the window directory cannot be used\n");
        return 1;
    }
    std::printf("handle %d\n", window.handle());
    std::fflush(stdout);
    return app.exec();
}

} // namespace
} // namespace outside

int main(int argc, char** argv) {
    return outside::run(argc, argv);
}
