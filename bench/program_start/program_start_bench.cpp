// Times every program's start to its first painted window on a virtual X
// server of its own, next to a bare Qt window (bench_bare_window) started
// alternately with it in the same run: start, first paint, kill, then the
// other. The first paint is the X server's first drawing into a shown
// top-level window of the started process (first_paint.h), the same signal
// for the program and the bare window. Goal: each program's first window's
// median within 1.5 x the bare window's median, and under 300 ms on a quiet
// machine; a window that comes after the first (the binder's main window
// after its start box, the folder client's frame after the server's
// answer) under 300 ms, its ratio printed for comparison.
//
//   bench_program_start [rounds] [program-name-part...] [--titles] [--under "COMMAND"]
//                       [--shots FOLDER]
//
// --titles prints each start with the title of its window; --under runs
// every start of a program (not the bare window's) under COMMAND (its words before the program's,
// found on PATH: "strace -f -r -o /tmp/start.trace", "perf record -g -o /tmp/p.data"), ended by
// SIGINT so that it writes what it recorded. Each start gets fresh runtime, data and temporary
// folders; the registry (with the cipher component registered) and the home folder persist through
// the run, as an installed user's do. A sound server with a null sink and
// the test school server run beside, as a school's desktop has them. The
// programs' output goes to the log folder printed at the end. One round
// before the counted ones warms the disk cache.

#include "bench/program_start/first_paint.h"

#include "dokubox/server/crypt/valto_crypt.h"
#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/work_folders.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/objects/link_unit.h"
#include "folvane/document/objects/peel_seal.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"
#include "outside/school-scripts/demo_school.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "outside/sound-server/sound_server.h"
#include "platform/com/registration.h"
#include "platform/paths.h"
#include "platform/testing/xvfb_server.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr double kGoalRatio = 1.5;
constexpr double kGoalMs = 300;
// Only a start that fails waits this long.
constexpr auto kStartDeadline = 30s;

struct Program {
    std::string name;       // as printed, and matched by the command line
    std::string executable; // in the bench's own folder
    std::vector<std::string> arguments;
    std::string titlePart;  // of the window that counts, UTF-8
    std::string runtimeDir; // shared by every start when set (a peer lives there)
    bool later = false;     // a window after the program's first
};

using Environment = std::map<std::string, std::string>;

// The variables a start must not inherit: another display, the user's
// sound server and session bus, our own folders and switches.
bool inherited(const std::string& name) {
    static const char* const kDropped[] = {"DISPLAY",         "WAYLAND_DISPLAY",
                                           "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR",
                                           "TMPDIR",          "HOME",
                                           "SESSION_MANAGER", "DBUS_SESSION_BUS_ADDRESS",
                                           "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                           "XDG_DATA_HOME"};
    if (name.starts_with("VALTO_") || name.starts_with("PULSE_"))
        return false;
    return std::none_of(std::begin(kDropped), std::end(kDropped),
                        [&](const char* dropped) { return name == dropped; });
}

Environment baseEnvironment() {
    Environment env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && inherited(line.substr(0, eq)))
            env[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return env;
}

void makePrivateDir(const std::string& path) {
    fs::create_directories(path);
    ::chmod(path.c_str(), 0700);
}

// The CPU time the threads of a process have had so far, in milliseconds
// (what a loaded machine changes least).
double cpuMs(pid_t pid) {
    double ns = 0;
    std::error_code error;
    for (const auto& task :
         fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        double onCpu = 0;
        if (schedstat >> onCpu)
            ns += onCpu;
    }
    return ns / 1e6;
}

// The pages a process has touched for the first time so far (its minor
// faults): on a virtual machine each costs microseconds, so a start's
// memory counts as much as its work.
double freshPages(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command's name, which is in parentheses.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    for (int i = 3; i < 10 && fields >> field; ++i) {
    }
    double minor = 0;
    fields >> minor;
    return minor;
}

struct StartResult {
    std::optional<double> ms;
    double cpu = 0;
    double pages = 0;
    std::string title;
    QImage first; // with shots
    QImage later;
};

class Starter {
public:
    Starter(std::string binDir, std::string base, std::string logDir, Environment env,
            FirstPaintWatch& watch, std::vector<std::string> wrapper)
        : binDir_(std::move(binDir)), base_(std::move(base)), logDir_(std::move(logDir)),
          env_(std::move(env)), watch_(watch), wrapper_(std::move(wrapper)) {}

    const std::string& LogDir() const { return logDir_; }
    void TakeShots() { shots_ = true; }

    // One start of the program to its first painted window, then its end;
    // under the wrapper when wrapped.
    StartResult Time(const Program& program, bool wrapped) {
        const std::string folder = base_ + "/starts/" + std::to_string(++count_);
        const std::string runtime =
            program.runtimeDir.empty() ? folder + "/run" : program.runtimeDir;
        makePrivateDir(runtime);
        makePrivateDir(folder + "/data");
        makePrivateDir(folder + "/tmp");
        Environment env = env_;
        env["XDG_RUNTIME_DIR"] = runtime;
        env["VALTO_DATA_DIR"] = folder + "/data";
        env["TMPDIR"] = folder + "/tmp";
        std::vector<std::string> lines;
        for (const auto& [name, value] : env)
            lines.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& line : lines)
            envp.push_back(line.data());
        envp.push_back(nullptr);
        std::vector<std::string> args;
        if (wrapped)
            args = wrapper_;
        args.push_back(binDir_ + "/" + program.executable);
        args.insert(args.end(), program.arguments.begin(), program.arguments.end());
        const std::string path = args.front();
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
        const std::string log = logDir_ + "/" + program.executable + ".log";
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setpgroup(&attributes, 0); // its children end with it
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);

        StartResult result;
        pid_t pid = 0;
        const auto start = Clock::now();
        const int failed =
            posix_spawnp(&pid, path.c_str(), &actions, &attributes, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (failed != 0) {
            std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(failed));
            return result;
        }
        if (const auto painted =
                watch_.WaitForPaint(pid, program.titlePart, start + kStartDeadline)) {
            result.ms = std::chrono::duration<double, std::milli>(painted->when - start).count();
            result.cpu = cpuMs(pid);
            result.pages = freshPages(pid);
            result.title = painted->title;
            if (shots_) {
                result.first = watch_.Grab(painted->window);
                ::usleep(1000000);
                result.later = watch_.Grab(painted->window);
            }
        }
        end(pid, wrapped && !wrapper_.empty());
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        return result;
    }

private:
    // The whole process group; a recording wrapper first gets the time to
    // write its record.
    static void end(pid_t pid, bool recording) {
        int status = 0;
        if (recording) {
            ::kill(-pid, SIGINT);
            for (int i = 0; i < 1000; ++i) {
                if (::waitpid(pid, &status, WNOHANG) == pid)
                    break;
                ::usleep(10000);
            }
        }
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }

    std::string binDir_;
    std::string base_;
    std::string logDir_;
    Environment env_;
    FirstPaintWatch& watch_;
    std::vector<std::string> wrapper_;
    bool shots_ = false;
    int count_ = 0;
};

// A picture of the kind a teacher puts on a page: smooth areas with fine
// detail, which PNG does not shrink to nothing.
QImage pagePicture(int n) {
    QImage image(480, 360, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const unsigned noise =
                (static_cast<unsigned>(x * 7919 + y * 104729 + n * 31) * 2654435761u) >> 28;
            row[x] = qRgb((x + n * 9) % 256, (y * 2 + n) % 256, (128 + noise * 8) % 256);
        }
    }
    QPainter painter(&image);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(QPoint(120 + n, 180), 80, 60);
    return image;
}

// A binder of 100 pages, each with a picture, 12 seals and 6 link units.
void writeBinder(const std::string& path, const std::string& work) {
    const auto folders = folvane::CreateWorkFolders(work, 1700000000);
    if (!folders)
        throw std::runtime_error("cannot make work folders under " + work);
    folvane::SetDocumentMessageSink([](const std::string&, folvane::DocumentMessageIcon) {});
    folvane::CanvasBitmapPool pool;
    folvane::PageThumbnailCache thumbnails;
    folvane::DocumentContext context;
    folvane::CPageDocument document(pool, thumbnails, context);
    document.InitPageStore(folders->workFolder, folders->workRoot);
    for (int n = 0; n < folvane::CPageDocument::kMaxPages; ++n) {
        if (n > 0 && document.store().AppendBlankPage() != folvane::XFILE_STATUS_OK)
            throw std::runtime_error("cannot add page " + std::to_string(n));
        folvane::CPageData& page = document.page();
        page.SetName(u"ページ" + std::u16string(1, static_cast<char16_t>(u'0' + n % 10)));
        page.AddPictureFromBitmap(pagePicture(n), document.pageWidth(), document.pageHeight(),
                                  {360, 200, 400, 300});
        for (int i = 0; i < 12; ++i) {
            folvane::PRIM_LABEL& seal = page.Slot<folvane::PRIM_LABEL>(i);
            seal.InitNew({60 + (i % 6) * 110, 470 + (i / 6) * 60, 96, 44},
                         u"こたえ" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)));
            seal.prim.zOrder = 10 + i;
        }
        for (int i = 0; i < 6; ++i) {
            folvane::PRIM_LINKUNIT& unit = page.Slot<folvane::PRIM_LINKUNIT>(i);
            unit.InitNew({90 + i * 120, 60, 100, 40}, i % 3);
            unit.SetCaption(u"もんだい");
            unit.prim.zOrder = 30 + i;
        }
    }
    if (document.Save(path) != folvane::XFILE_STATUS_OK)
        throw std::runtime_error("cannot save the binder " + path);
}

// A window of the user nobody in the window directory of runtimeDir, which
// titlekill may not end: its failure box is its window.
std::unique_ptr<QProcess> startForeignWindow(const std::string& binDir, const Environment& env,
                                             const std::string& runtimeDir, const char* title) {
    makePrivateDir(runtimeDir);
    auto peer = std::make_unique<QProcess>();
    QProcessEnvironment environment;
    for (const auto& [name, value] : env)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtimeDir));
    peer->setProcessEnvironment(environment);
    peer->start(QString::fromStdString(binDir + "/titlekill_test_peer"),
                {"--as-nobody", QString::fromUtf8(title)});
    while (!peer->canReadLine() && peer->waitForReadyRead(30000)) {
    }
    if (peer->readLine().trimmed() != "ready")
        throw std::runtime_error("the window of the user nobody does not come up");
    return peer;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int measure(int argc, char** argv, const std::string& base, const std::string& logDir) {
    int rounds = 5;
    bool titles = false;
    std::string shots;
    std::vector<std::string> only;
    std::vector<std::string> wrapper;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--titles") {
            titles = true;
        } else if (arg == "--shots" && i + 1 < argc) {
            shots = argv[++i];
        } else if (arg == "--under" && i + 1 < argc) {
            const std::string command = argv[++i];
            for (std::size_t at = 0; at < command.size();) {
                const std::size_t end = std::min(command.find(' ', at), command.size());
                if (end > at)
                    wrapper.push_back(command.substr(at, end - at));
                at = end + 1;
            }
        } else if (!arg.empty() && std::all_of(arg.begin(), arg.end(), ::isdigit)) {
            rounds = std::max(1, std::stoi(arg));
        } else {
            only.push_back(arg);
        }
    }

    const std::string binDir = platform::programDir();
    // The bench's own registry: the cipher component registered in it, as
    // the installer leaves it, shared by every start.
    ::setenv("VALTO_REGISTRY_DIR", (base + "/registry").c_str(), 1);
    ::setenv("VALTO_DATA_DIR", (base + "/bench-data").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    makePrivateDir(base + "/bench-run");
    ::setenv("XDG_RUNTIME_DIR", (base + "/bench-run").c_str(), 1);
    QGuiApplication app(argc, argv);

    const std::string binder = base + "/pages100.qvx";
    writeBinder(binder, base + "/writer");
    if (platform::com::registerModule(binDir + "/libValtoCrypt.so") != platform::com::S_OK)
        throw std::runtime_error("cannot register the cipher component");
    outside::SchoolServer school(outside::WithSchoolScripts());
    outside::PutDemoSchool(school);
    const std::string startFile = base + "/start.kSR3kdb";
    dokubox::CValtoCrypt start("kSR3kdb");
    start.values = outside::DemoStartValues(school, false);
    if (!start.Write(startFile))
        throw std::runtime_error("cannot write the start command " + startFile);

    platform::test_support::XvfbServer xvfb(kScreenWidth, kScreenHeight);
    if (xvfb.display().empty())
        throw std::runtime_error("Xvfb does not start");
    FirstPaintWatch watch(xvfb.display());
    if (!watch.Error().empty())
        throw std::runtime_error(watch.Error());

    Environment env = baseEnvironment();
    env["DISPLAY"] = xvfb.display();
    env["QT_QPA_PLATFORM"] = "xcb";
    env["HOME"] = base + "/home";
    env["VALTO_REGISTRY_DIR"] = base + "/registry";
    // No session bus: libdbus would start one for the display.
    env["DBUS_SESSION_BUS_ADDRESS"] = "disabled:";
    fs::create_directories(base + "/home");
    std::unique_ptr<outside::SoundServer> sound;
    try {
        sound = std::make_unique<outside::SoundServer>();
        env["PULSE_SERVER"] = sound->Address();
        env["PULSE_COOKIE"] = sound->CookieFile();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "no sound server (%s): the programs start without one\n",
                     error.what());
        env["PULSE_SERVER"] = "unix:" + base + "/no-sound-server";
    }
    Starter starter(binDir, base, logDir, env, watch, wrapper);
    if (!shots.empty()) {
        fs::create_directories(shots);
        starter.TakeShots();
    }

    std::vector<Program> programs = {
        // Against itself: how far the figures of this run scatter.
        {"bare Qt window, control", "bench_bare_window", {}, "bare window", {}},
        {"folvane, 100-page binder", "folvane", {binder}, "フォルヴァンを起動しています", {}},
        {"folvane, 100 pages, main window", "folvane", {binder}, "フォルヴァン　Version", {}, true},
        {"folvane, splash", "folvane", {}, "フォルヴァンを起動しています", {}},
        {"dokubox", "dokubox", {startFile}, "", {}},
        {"dokubox, main window", "dokubox", {startFile}, "ドクボックス", {}, true},
        {"Plandra", "Plandra", {}, "ｳﾞｧﾙﾄ教材提示ﾂｰﾙ", {}},
        {"solvend", "solvend", {}, "電気回路ｼﾐｭﾚｰｼｮﾝ", {}},
        {"Brevik", "Brevik", {}, "食物連鎖シミュレーション", {}},
        {"rotvak", "rotvak", {}, "回転体ｼﾐｭﾚｰｼｮﾝ", {}},
        {"tangram", "tangram", {}, "タングラム", {}},
        {"merovan", "merovan", {}, "立方体切断ｼﾐｭﾚｰｼｮﾝ", {}},
        {"tarnis1", "tarnis1", {}, "１次方程式解法ｼﾐｭﾚｰｼｮﾝ", {}},
        {"tarnis2", "tarnis2", {}, "１次方程式応用解法ｼﾐｭﾚｰｼｮﾝ", {}},
        {"quenby", "quenby", {}, "２次関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ", {}},
        {"zorlan", "zorlan", {}, "中学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ", {}},
        {"tavrel", "tavrel", {}, "三角関数ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ", {}},
        {"pimbit", "pimbit", {}, "小学校ｸﾞﾗﾌｼﾐｭﾚｰｼｮﾝ", {}},
    };
    std::unique_ptr<QProcess> foreignWindow;
    if (::geteuid() == 0) {
        const std::string shared = base + "/titlekill-run";
        programs.push_back(
            {"titlekill, failure box", "titlekill", {"ベンチ画面"}, "titlekill", shared});
        foreignWindow = startForeignWindow(binDir, env, shared, "ベンチ画面");
    } else {
        std::printf("titlekill's failure box left out: a window it may not end needs root to "
                    "make\n");
    }
    if (!only.empty()) {
        std::erase_if(programs, [&](const Program& p) {
            return std::none_of(only.begin(), only.end(), [&](const std::string& part) {
                return p.name.find(part) != std::string::npos;
            });
        });
    }
    const Program bare{"bare Qt window", "bench_bare_window", {}, "bare window", {}};

    std::map<std::string, std::vector<double>> times, baselines, cpu, baselineCpu, pages,
        baselinePages;
    for (int round = 0; round <= rounds; ++round) {
        for (const Program& program : programs) {
            const StartResult b = starter.Time(bare, false);
            const StartResult p = starter.Time(program, true);
            if (!b.ms || !p.ms) {
                std::fprintf(stderr, "%s: no painted window within %lld s (log: %s)\n",
                             (p.ms ? bare : program).name.c_str(),
                             static_cast<long long>(kStartDeadline.count()),
                             starter.LogDir().c_str());
                return 1;
            }
            if (titles)
                std::printf("  %-28s %7.1f ms  \"%s\"\n", program.name.c_str(), *p.ms,
                            p.title.c_str());
            if (!shots.empty() && round == rounds) {
                std::string name = program.name;
                std::replace_if(
                    name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '-');
                p.first.save(QString::fromStdString(shots + "/" + name + "-first.png"));
                p.later.save(QString::fromStdString(shots + "/" + name + "-later.png"));
            }
            if (round == 0)
                continue; // the warm-up
            times[program.name].push_back(*p.ms);
            baselines[program.name].push_back(*b.ms);
            cpu[program.name].push_back(p.cpu);
            baselineCpu[program.name].push_back(b.cpu);
            pages[program.name].push_back(p.pages);
            baselinePages[program.name].push_back(b.pages);
        }
    }

    std::printf("start to the first painted window, Xvfb %dx%d, median of %d rounds, each start "
                "beside a bare Qt window's\n",
                kScreenWidth, kScreenHeight, rounds);
    std::printf("%-31s %9s %9s %7s   %-10s %-37s %s\n", "program", "median", "baseline", "ratio",
                "goal", "CPU to the paint: program, bare, ratio", "fresh pages: program, bare");
    for (const Program& program : programs) {
        const double ms = median(times[program.name]);
        const double baseline = median(baselines[program.name]);
        const double ratio = ms / baseline;
        const double programCpu = median(cpu[program.name]);
        const double bareCpu = median(baselineCpu[program.name]);
        std::printf(
            "%-31s %6.1f ms %6.1f ms %6.2f x   %-10s %6.1f ms %6.1f ms %5.2f x   %6.0f %6.0f\n",
            program.name.c_str(), ms, baseline, ratio,
            program.later                          ? (ms <= kGoalMs ? "300 ms met" : "over")
            : ratio <= kGoalRatio && ms <= kGoalMs ? "met"
            : ratio <= kGoalRatio                  ? "ratio met"
                                                   : "over",
            programCpu, bareCpu, programCpu / bareCpu, median(pages[program.name]),
            median(baselinePages[program.name]));
    }
    std::printf("goal: %.1f x the baseline and %.0f ms, a later window %.0f ms; the CPU columns "
                "(median) are what a "
                "loaded machine changes least; fresh pages are the pages of memory the process "
                "touched for the first time (its minor faults), each a few microseconds on a "
                "virtual machine\n",
                kGoalRatio, kGoalMs, kGoalMs);
    std::printf("logs of the programs: %s\n", starter.LogDir().c_str());
    if (foreignWindow) {
        foreignWindow->kill();
        foreignWindow->waitForFinished(5000);
    }
    return 0;
}

int run(int argc, char** argv) {
    char pattern[] = "/tmp/bench-start-XXXXXX";
    char logPattern[] = "/tmp/bench-start-logs-XXXXXX";
    if (!::mkdtemp(pattern) || !::mkdtemp(logPattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    int result = 1;
    try {
        result = measure(argc, argv, pattern, logPattern);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_program_start: %s\n", error.what());
    }
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return result;
}

} // namespace
} // namespace bench

int main(int argc, char** argv) {
    return bench::run(argc, argv);
}
