#pragma once
// A private folder under /tmp for one test, removed with everything in it
// (read-only entries included) when the test ends.

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace dokubox::testing {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = "/tmp/dokubox-util-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot create a temporary folder";
        }
        path_ = pattern;
    }
    ~TempFolder() {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(path_, ec)) {
            fs::permissions(entry.path(), fs::perms::owner_all,
                            fs::perm_options::add | fs::perm_options::nofollow, ec);
        }
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace dokubox::testing
