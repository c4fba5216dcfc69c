#pragma once
// The document tests' folders under the build's test area, and whole-file
// helpers.

#include "platform/testing/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace folvane {

// A private folder under the build's test area, removed at the end.
class TempDir : public platform::test_support::TempDir {
public:
    TempDir();
};

inline std::vector<char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeAll(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace folvane
