// Stand-in of the service's installer: notes the arguments it was started
// with, one a line, in the file that VALTO_INSTALLER_RECORD names (when set),
// and ends. It installs nothing.

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const char* record = std::getenv("VALTO_INSTALLER_RECORD");
    if (record == nullptr || *record == '\0') {
        return 0;
    }
    std::FILE* out = std::fopen(record, "ab");
    if (out == nullptr) {
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        std::fprintf(out, "%s\n", argv[i]);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
