// Times the folder client's upload job (CUploadJob, as a paste of local
// files runs it) and download job (CDownloadJob, as a drag out runs it) on
// the loopback school server, and curl doing the same transfers in one
// process of its own (one connection, its transfers listed in a config
// file). Prints the wall time of each and the ratio to curl, the baseline of
// the same run. Goal: at most 1.2 times curl on the loopback; through a link
// of a given speed (a relay that passes each direction at that rate) at most
// 1.1 times curl, with the bytes each sent up beside (a body goes once).
//
//   bench_transfer [files] [file KB] [big file MB] [link MB/s]
// Defaults: 200 files of 100 KB, one file of 200 MB, no link (loopback).
// "bench_transfer 0 0 40 20": one file of 40 MB through a 20 MB/s link.

#include "bench/transfer/throttled_link.h"
#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/transfer/download_job.h"
#include "dokubox/model/ops/transfer/upload_job.h"
#include "dokubox/server/dav/dav_session.h"
#include "outside/school-server/school_server_core.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The dialog a job runs behind, reduced to what a job asks of it: every
// overwrite question is answered "はい", every box is printed.
class Progress : public dokubox::IJobProgress, public dokubox::IClientBoxes {
public:
    void SetCaption(const std::string&) override {}
    void SetText(const std::string&) override {}
    void SetRange(std::uint16_t, std::uint16_t) override {}
    void StepIt() override {}
    void Complete() override {}
    bool IsCancelled() const override { return false; }
    void Cancel() override {}
    dokubox::IClientBoxes& Boxes() override { return *this; }
    int AskOverwrite(const std::string&) override { return dokubox::OVERWRITE_YES; }
    void ShowInfo(const std::string& text) override {
        std::fprintf(stderr, "box: %s\n", text.c_str());
    }
    void ShowWarning(const std::string& text) override { ShowInfo(text); }
    int Confirm(const std::string&, int, const std::string& text) override {
        ShowInfo(text);
        return 6;
    }
};

// The frame: runs each job on a worker thread and waits, as the modal
// progress dialog does.
class Frame : public dokubox::IFrameWindow {
public:
    void ShowInfo(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ShowWarning(const std::string& text) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    int Confirm(const std::string&, int, const std::string&) override { return 6; }
    int RunJob(const std::string&, int, const dokubox::Job& job) override {
        Progress progress;
        int result = 0;
        std::thread worker([&] { result = job(progress); });
        worker.join();
        return result != 0 ? 1 : 2;
    }
    int RunServerCall(const std::string&, int, const dokubox::ServerCall& call) override {
        int result = 0;
        std::thread worker([&] { result = call(); });
        worker.join();
        return result != 0 ? 1 : 2;
    }
    bool HoldPainting() override { return true; }
    void ResumePainting() override {}
    int ShowProperties(dokubox::CFolderNode*, bool) override { return 2; }
};

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void WriteFile(const std::string& path, std::size_t size, char fill) {
    std::ofstream out(path, std::ios::binary);
    std::string chunk(1 << 20, fill);
    for (std::size_t left = size; left > 0;) {
        const std::size_t n = std::min(left, chunk.size());
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
}

// Runs curl over a config file of transfers; its wall time.
double Curl(const std::string& configPath) {
    const std::string command =
        "curl --silent --show-error --fail --basic --config '" + configPath + "' >/dev/null";
    const auto t0 = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "curl failed: %s\n", command.c_str());
        std::exit(1);
    }
    return Seconds(Clock::now() - t0);
}

struct Set {
    const char* title;
    std::vector<std::string> names; // below the local source folder
};

} // namespace

int main(int argc, char** argv) {
    const int fileCount = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::size_t fileKb = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 100;
    const std::size_t bigMb = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 200;
    const double linkMbPerSecond = argc > 4 ? std::strtod(argv[4], nullptr) : 0;
    const double goal = linkMbPerSecond > 0 ? 1.1 : 1.2;

    const std::string work =
        fs::temp_directory_path().string() + "/bench-transfer-" + std::to_string(::getpid());
    fs::create_directories(work + "/src");
    fs::create_directories(work + "/curl-down");
    fs::create_directories(work + "/tmp");
    // The instance folder of the client goes below the bench's own.
    ::setenv("TMPDIR", (work + "/tmp").c_str(), 1);

    Set small{"small files", {}};
    for (int i = 0; i < fileCount; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "f%04d.bin", i);
        small.names.emplace_back(name);
        WriteFile(work + "/src/" + name, fileKb * 1024, static_cast<char>('a' + i % 26));
    }
    const Set big{"one large file", {"big.bin"}};
    WriteFile(work + "/src/big.bin", bigMb << 20, 'z');

    int failures = 0;
    {
        outside::SchoolServer server;
        std::unique_ptr<bench::ThrottledLink> link;
        if (linkMbPerSecond > 0) {
            link = std::make_unique<bench::ThrottledLink>(server.Port(), linkMbPerSecond * 1e6);
            std::printf("through a link of %.1f MB/s\n", linkMbPerSecond);
        }
        // The URLs of the server as the clients reach it: through the link
        // when there is one.
        const std::string hostPort =
            link ? "127.0.0.1:" + std::to_string(link->Port()) : server.HostPort();
        const auto davUrl = [&](const std::string& path) {
            return "http://" + hostPort + "/dav/" + path;
        };
        const auto sentUp = [&] { return link ? link->BytesUp() : 0; };
        Frame frame;
        dokubox::CFolderController controller;
        controller.SetOwnerWindow(&frame);
        controller.GetDavSession().SetServerHost(hostPort);
        controller.GetProfile().SetAuthCredentials(outside::SchoolServer::kTeacher,
                                                   outside::SchoolServer::kTeacherPassword);
        controller.SetUserProfile("1", "t", "p", "T", "1", "1");
        if (!controller.Initialize()) {
            std::fprintf(stderr, "the controller did not start\n");
            return 1;
        }
        const std::string user = std::string(outside::SchoolServer::kTeacher) + ":" +
                                 outside::SchoolServer::kTeacherPassword;

        std::printf("%-16s %10s %10s %10s %8s %10s %10s\n", "set", "MB", "client s", "curl s",
                    "ratio", "client up", "curl up");
        std::vector<const Set*> sets;
        if (fileCount > 0) {
            sets.push_back(&small);
        }
        if (bigMb > 0) {
            sets.push_back(&big);
        }
        double worst = 0;
        for (const Set* set : sets) {
            const std::string tag = set == &small ? "small" : "big";
            server.MakeFolder("client-" + tag);
            server.MakeFolder("curl-" + tag);
            double megabytes = 0;
            std::vector<dokubox::IdNameRecord> files;
            for (const std::string& name : set->names) {
                files.push_back({0, work + "/src/" + name});
                megabytes += static_cast<double>(fs::file_size(work + "/src/" + name)) / 1048576.0;
            }

            // Upload: the paste's job into the folder, against curl -T.
            dokubox::CDavFolderNode target(dokubox::NODE_SCHOOL_SHARED, "client-" + tag,
                                           davUrl("client-" + tag + "/"), &controller);
            auto up0 = sentUp();
            auto t0 = Clock::now();
            dokubox::CUploadJob upload(&target, &controller);
            if (!upload.Upload(files, 1)) {
                ++failures;
            }
            const double clientUp = Seconds(Clock::now() - t0);
            const double clientSent = static_cast<double>(sentUp() - up0) / 1048576.0;
            std::string config = work + "/up-" + tag + ".curl";
            {
                std::ofstream out(config);
                out << "user = \"" << user << "\"\n";
                for (const std::string& name : set->names) {
                    out << "upload-file = \"" << work << "/src/" << name << "\"\n"
                        << "url = \"" << davUrl("curl-" + tag + "/" + name) << "\"\n";
                }
            }
            up0 = sentUp();
            const double curlUp = Curl(config);
            const double curlSent = static_cast<double>(sentUp() - up0) / 1048576.0;

            // Download: the drag out's job into the instance folder, against
            // curl -o.
            std::vector<dokubox::IdNameRecord> items;
            for (const std::string& name : set->names) {
                items.push_back({dokubox::NODE_DAV_FILE, davUrl("client-" + tag + "/" + name)});
            }
            t0 = Clock::now();
            dokubox::CDownloadJob download(&controller);
            if (!download.DownloadItems(items) ||
                download.LocalPaths().size() != set->names.size()) {
                ++failures;
            }
            const double clientDown = Seconds(Clock::now() - t0);
            config = work + "/down-" + tag + ".curl";
            {
                std::ofstream out(config);
                out << "user = \"" << user << "\"\n";
                for (const std::string& name : set->names) {
                    out << "url = \"" << davUrl("curl-" + tag + "/" + name) << "\"\n"
                        << "output = \"" << work << "/curl-down/" << name << "\"\n";
                }
            }
            const double curlDown = Curl(config);

            // Both sides hold the same bytes.
            for (std::size_t i = 0; i < set->names.size(); ++i) {
                const std::string& name = set->names[i];
                const auto size = fs::file_size(work + "/src/" + name);
                if (!server.Exists("client-" + tag + "/" + name) ||
                    fs::file_size(download.LocalPaths().at(i)) != size) {
                    std::fprintf(stderr, "%s: sizes differ\n", name.c_str());
                    ++failures;
                }
            }
            if (link) {
                std::printf("%-16s %10.1f %10.3f %10.3f %8.2f %10.1f %10.1f  upload\n", set->title,
                            megabytes, clientUp, curlUp, clientUp / curlUp, clientSent, curlSent);
            } else {
                std::printf("%-16s %10.1f %10.3f %10.3f %8.2f  upload\n", set->title, megabytes,
                            clientUp, curlUp, clientUp / curlUp);
            }
            std::printf("%-16s %10.1f %10.3f %10.3f %8.2f  download\n", set->title, megabytes,
                        clientDown, curlDown, clientDown / curlDown);
            worst = std::max({worst, clientUp / curlUp, clientDown / curlDown});
        }
        std::printf("worst ratio %.2f, goal: every ratio at most %.2f (baseline: curl)\n", worst,
                    goal);
    }
    fs::remove_all(work);
    return failures == 0 ? 0 : 1;
}
