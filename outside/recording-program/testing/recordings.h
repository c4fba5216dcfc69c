#pragma once
// What record-open wrote into its record folder, for the tests.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace outside {

struct Recording {
    std::vector<std::string> args;
    std::string cmdline; // NUL-separated, as /proc gives it
    std::string environ;
    std::map<int, std::string> files; // argument number -> the bytes of that file
};

inline std::string ReadRecordFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The finished recordings of the folder, oldest first (by process id, which
// in one test grows).
inline std::vector<Recording> ReadRecordings(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<long, Recording> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".done")
            continue;
        const std::string stem = entry.path().stem().string();
        Recording r;
        std::string args = ReadRecordFile(folder + "/" + stem + ".args");
        for (std::size_t at = 0, eol; (eol = args.find('\n', at)) != std::string::npos;
             at = eol + 1)
            r.args.push_back(args.substr(at, eol - at));
        r.cmdline = ReadRecordFile(folder + "/" + stem + ".cmdline");
        r.environ = ReadRecordFile(folder + "/" + stem + ".environ");
        for (std::size_t i = 1; i <= r.args.size(); ++i) {
            const fs::path file = folder + "/" + stem + ".file" + std::to_string(i);
            if (fs::exists(file))
                r.files[static_cast<int>(i)] = ReadRecordFile(file);
        }
        found[std::stol(stem)] = std::move(r);
    }
    std::vector<Recording> out;
    for (auto& [pid, r] : found)
        out.push_back(std::move(r));
    return out;
}

} // namespace outside
