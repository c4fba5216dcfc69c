// valto-proxy-eval <script> <url> <host>: the answer of an automatic proxy
// configuration script for the URL and host, on standard output (at most
// 1023 bytes). Exit code 0 with an answer, 1 without one. Proxy detection
// runs it as a program of its own, so that an endless or crashing script
// costs only this process, and no thread of the caller is copied into it.

#include <pacparser.h>

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

int Silent(const char*, va_list) {
    return 0;
}

} // namespace

// The script library leaves a few bytes of every answer behind; this short
// program ends right after one answer, so the leak checker of sanitized
// builds is told to pass over them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libpacparser";
}

int main(int argc, char** argv) {
    if (argc != 4) {
        return 1;
    }
    const long seconds = std::strtol(std::getenv("VALTO_PROXY_EVAL_SECONDS") != nullptr
                                         ? std::getenv("VALTO_PROXY_EVAL_SECONDS")
                                         : "5",
                                     nullptr, 10);
    ::alarm(static_cast<unsigned>(std::clamp(seconds, 1L, 60L)));
    pacparser_set_error_printer(&Silent);
    if (pacparser_init() == 0 || pacparser_parse_pac_file(argv[1]) == 0) {
        return 1;
    }
    // The answer lives until the clean-up.
    const char* answer = pacparser_find_proxy(argv[2], argv[3]);
    if (answer == nullptr) {
        pacparser_cleanup();
        return 1;
    }
    const std::size_t length = std::min<std::size_t>(std::strlen(answer), 1023);
    const bool written = ::write(STDOUT_FILENO, answer, length) == static_cast<ssize_t>(length);
    pacparser_cleanup();
    return written ? 0 : 1;
}
