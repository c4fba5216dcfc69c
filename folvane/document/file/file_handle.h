#pragma once
// A C stream that closes when its handle goes.

#include <cstdio>
#include <memory>

namespace folvane {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

} // namespace folvane
