#pragma once
// Test support shared by every area's tests: a private folder that is removed
// with all it holds, and an environment variable set for a scope.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace platform::test_support {

// What lstat says of a path; all zero when there is nothing there.
inline struct stat statOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// A fresh folder (mode 0700) below base (default: the temporary folder),
// removed with everything in it, read-only entries included. path() is empty
// when the folder could not be made.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "valto-test", std::string base = {}) {
        if (base.empty())
            base = std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/" + std::string(prefix) + "-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempDir() { removeTree(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // The folder with a trailing "/", as work folders are held.
    std::string folder() const { return path_ + "/"; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
    // Gives the folder up: it is no longer removed (a forked child that must
    // leave its parent's folder alone).
    void release() { path_.clear(); }

    // Removes a folder with everything in it, read-only entries included.
    static void removeTree(const std::string& path) {
        if (path.empty())
            return;
        namespace fs = std::filesystem;
        std::error_code ec;
        // A folder without write permission would keep its entries.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path, ec);
             it != fs::recursive_directory_iterator(); it.increment(ec)) {
            fs::permissions(it->path(), fs::perms::owner_all,
                            fs::perm_options::add | fs::perm_options::nofollow, ec);
        }
        fs::remove_all(path, ec);
    }

private:
    std::string path_;
};

// Sets (or, with nullopt, removes) an environment variable and puts back
// what was there before when the scope ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name))
            previous_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (previous_)
            ::setenv(name_.c_str(), previous_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// The whole content of a file; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace platform::test_support
