// record-open: a program the tests register for file associations and as
// the browser. It records how it was started into VALTO_RECORD_DIR:
//   <pid>.args     its arguments, one a line
//   <pid>.cmdline  /proc/self/cmdline as it stands
//   <pid>.environ  /proc/self/environ as it stands
//   <pid>.file<i>  a copy of argument i when that names a readable file
//   <pid>.done     written last
// and ends.

#include "platform/file_replace.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace outside {
namespace {

bool ReadAll(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

int Run(int argc, char** argv) {
    const char* dir = std::getenv("VALTO_RECORD_DIR");
    if (dir == nullptr || *dir == '\0')
        return 2;
    const std::string stem = std::string(dir) + "/" + std::to_string(::getpid());
    std::string args;
    for (int i = 1; i < argc; ++i)
        args += std::string(argv[i]) + "\n";
    platform::replaceFile(stem + ".args", args);
    for (const char* part : {"cmdline", "environ"}) {
        std::string bytes;
        ReadAll(std::string("/proc/self/") + part, bytes);
        platform::replaceFile(stem + "." + part, bytes);
    }
    for (int i = 1; i < argc; ++i) {
        struct stat st {};
        std::string bytes;
        if (::stat(argv[i], &st) == 0 && S_ISREG(st.st_mode) && ReadAll(argv[i], bytes))
            platform::replaceFile(stem + ".file" + std::to_string(i), bytes);
    }
    platform::replaceFile(stem + ".done", "");
    return 0;
}

} // namespace
} // namespace outside

int main(int argc, char** argv) {
    return outside::Run(argc, argv);
}
