// Stand-in of the service's installer: notes the arguments it was started
// with, one a line, in the file that VALTO_INSTALLER_RECORD names (when set),
// and ends. The record appears whole (written beside it, then renamed onto
// it), so a test that sees it reads all of it; each start replaces the last
// one's. It installs nothing.

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* record = std::getenv("VALTO_INSTALLER_RECORD");
    if (record == nullptr || *record == '\0') {
        return 0;
    }
    const std::string part = std::string(record) + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (out == nullptr) {
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        std::fprintf(out, "%s\n", argv[i]);
    }
    if (std::fclose(out) != 0) {
        return 1;
    }
    return std::rename(part.c_str(), record) == 0 ? 0 : 1;
}
