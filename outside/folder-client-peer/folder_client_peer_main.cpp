// folder-client-peer: plays the folder client's side of the hand-off with
// the binder, as the program the binder starts for ".ksrkdb". It reads the
// hand-off file it was given, writes what it got to the record file, opens a
// window titled "サーバーへほぞん" and sends the binder's window ("HWND") the
// answers of its script, one a line:
//   @hwnd        "+HWND+" and its own window's handle
//   @wait-close  waits until a WM_CLOSE reaches its window
//   @title TEXT  gives its window that title (UTF-8)
//   anything else: that text (UTF-8, sent as code page 932)
// The record: "argc <n>", "arg <path>", "mode <octal>", then one "key=value"
// line per entry of the file (UTF-8), "end", then "show <wParam>" for each
// WM_SHOWWINDOW that reaches its window (answered while it waits in a send
// too, as the folder client's window answers it).
//
//   FOLDER_CLIENT_PEER_SCRIPT=... FOLDER_CLIENT_PEER_RECORD=... folder-client-peer FILE

#include "platform/text.h"
#include "platform/window_directory/window_host.h"
#include "platform/window_directory/window_messages.h"
#include "service/cipher/enciphered_parameter_file.h"
#include "service/handoff/handoff_texts.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace outside {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::ofstream record(Env("FOLDER_CLIENT_PEER_RECORD"));
    record << "argc " << argc << "\n";
    service::EncipheredParameterFile file(service::kFolderClientStartMagic);
    if (argc > 1) {
        std::string path = argv[1];
        record << "arg " << path << "\n";
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) {
            char mode[16];
            std::snprintf(mode, sizeof mode, "%o", static_cast<unsigned>(info.st_mode & 07777));
            record << "mode " << mode << "\n";
        }
        file.Read(path);
    }
    for (const auto& [key, value] : file.values) {
        record << platform::cp932ToUtf8(key) << "=" << platform::cp932ToUtf8(value) << "\n";
    }
    record << "end\n";
    record.flush();

    bool closed = false;
    QEventLoop waitForClose;
    platform::WindowHost window;
    window.setHandler(platform::kWmClose, [&](const platform::ReceivedMessage&) {
        closed = true;
        waitForClose.quit();
        return std::int64_t{0};
    });
    window.setHandler(platform::kWmShowWindow, [&](const platform::ReceivedMessage& m) {
        record << "show " << m.wParam << "\n";
        record.flush();
        return std::int64_t{1};
    });
    if (!window.open(platform::utf8ToCp932("サーバーへほぞん"))) {
        std::fprintf(stderr, "folder-client-peer: the window directory cannot be used\n");
        return 1;
    }
    const auto binder = file.values.find("HWND");
    const platform::WindowHandle to =
        binder == file.values.end() ? 0 : std::atoi(binder->second.c_str());
    std::istringstream script(Env("FOLDER_CLIENT_PEER_SCRIPT"));
    for (std::string line; std::getline(script, line);) {
        if (line == "@wait-close") {
            if (!closed) {
                waitForClose.exec();
            }
            continue;
        }
        if (line.starts_with("@title ")) {
            window.setTitle(platform::utf8ToCp932(line.substr(7)));
            continue;
        }
        const std::string text =
            line == "@hwnd" ? std::string(service::kReplyWindow) + std::to_string(window.handle())
                            : platform::utf8ToCp932(line);
        const platform::SendResult sent =
            platform::sendWindowMessage(to, platform::copyDataText(text));
        std::printf("sent %s %lld\n", platform::messageStatusText(sent.status),
                    static_cast<long long>(sent.answer));
        std::fflush(stdout);
    }
    return 0;
}

} // namespace
} // namespace outside

int main(int argc, char** argv) {
    return outside::run(argc, argv);
}
