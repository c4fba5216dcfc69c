// A program with real top-level windows for the titlekill tests, each one
// registered in the window directory under its title (UTF-8 arguments).
// Prints "ready" once every window is on the screen and "close <n>" for each
// WM_CLOSE to its window n, which then closes; the program ends with its last
// window.
//   --stubborn   ignores WM_CLOSE and SIGTERM
//   --as-nobody  runs as the user nobody once its windows are listed (root only)

#include "platform/text.h"
#include "platform/window_directory/window_host.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool stubborn = false;
    bool asNobody = false;
    std::vector<const char*> titles;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stubborn") == 0)
            stubborn = true;
        else if (std::strcmp(argv[i], "--as-nobody") == 0)
            asNobody = true;
        else
            titles.push_back(argv[i]);
    }
    if (stubborn)
        std::signal(SIGTERM, SIG_IGN);

    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<std::unique_ptr<platform::WindowHost>> hosts;
    for (std::size_t n = 0; n < titles.size(); ++n) {
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(QString::fromUtf8(titles[n]));
        window->resize(240, 120);
        window->show();
        auto host = std::make_unique<platform::WindowHost>();
        QWidget* shown = window.get();
        host->setHandler(platform::kWmClose,
                         [n, shown, stubborn](const platform::ReceivedMessage&) {
                             std::printf("close %zu\n", n);
                             std::fflush(stdout);
                             if (!stubborn)
                                 shown->close();
                             return std::int64_t{0};
                         });
        if (!host->open(platform::utf8ToCp932(titles[n])))
            return 2;
        windows.push_back(std::move(window));
        hosts.push_back(std::move(host));
    }
    QElapsedTimer waited;
    waited.start();
    for (const auto& window : windows) {
        while (!window->windowHandle()->isExposed() && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
