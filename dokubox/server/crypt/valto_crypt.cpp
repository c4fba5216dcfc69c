#include "dokubox/server/crypt/valto_crypt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kMaxMagic = 255;
// A read takes at most this many characters, the line feed included, as the
// original reader did with its 1023-byte buffer.
constexpr std::size_t kMaxLineRead = 1022;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads a file as the text mode of the original platform did: CR LF arrives
// as LF and the byte 0x1A ends the input.
class TextModeReader {
public:
    explicit TextModeReader(std::FILE* file) : file_(file) {}

    int get() {
        if (ended_)
            return EOF;
        int c = std::getc(file_);
        if (c == '\r') {
            const int next = std::getc(file_);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, file_);
        }
        if (c == EOF || c == 0x1A) {
            ended_ = true;
            return EOF;
        }
        return c;
    }

    // One read of at most maxChars characters up to and including a line
    // feed; false when the end of the input was reached during the read.
    bool readLine(std::size_t maxChars, std::string& line) {
        line.clear();
        while (line.size() < maxChars) {
            const int c = get();
            if (c == EOF)
                return false;
            line += static_cast<char>(c);
            if (c == '\n')
                break;
        }
        return true;
    }

private:
    std::FILE* file_;
    bool ended_ = false;
};

// Opens a regular file for reading; null for anything else (a folder, a
// device or a pipe would never give a parameter file).
File openRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* const file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        ::close(fd);
        return nullptr;
    }
    return File(file);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the whole content to a new file beside path (mode 0600) and moves it
// over path, so a failure leaves the old file as it was.
bool replaceFile(const std::string& path, const std::string& content) {
    std::vector<char> temp(path.begin(), path.end());
    for (const char c : std::string_view(".XXXXXX"))
        temp.push_back(c);
    temp.push_back('\0');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, content);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.data(), path.c_str()) == 0;
    if (!ok)
        ::unlink(temp.data());
    return ok;
}

// The text mode of the original platform on output: every LF becomes CR LF.
void appendTextMode(std::string& out, std::string_view text) {
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
}

} // namespace

CValtoCrypt::CValtoCrypt(std::string_view magicText) {
    const std::size_t end = magicText.find('\0');
    magic = std::string(magicText.substr(0, std::min({end, magicText.size(), kMaxMagic})));
}

CValtoCrypt::~CValtoCrypt() = default;

bool CValtoCrypt::Write(const std::string& path) const {
    if (path.empty())
        return false;
    std::string content;
    appendTextMode(content, magic);
    content += '\x01';
    for (const auto& [key, value] : values) {
        std::string line;
        // The receiving program cannot use a file with an empty line, so a
        // line that cannot be enciphered fails the whole write.
        if (!crypt.Encrypt(key + "=\"" + value + "\",", line))
            return false;
        appendTextMode(content, line);
        appendTextMode(content, "\n");
    }
    return replaceFile(path, content);
}

bool CValtoCrypt::Read(std::string& path) {
    if (path.empty())
        return false;
    // A command line may hand the path over in quotation marks.
    if (path.back() == '"')
        path.pop_back();
    if (!path.empty() && path.front() == '"')
        path.erase(0, 1);

    const File file = openRegularFile(path);
    if (!file)
        return false;
    values.clear();
    TextModeReader reader(file.get());

    for (const char expected : magic) {
        if (reader.get() != static_cast<unsigned char>(expected))
            return false;
    }
    reader.get(); // the byte 0x01, whatever it holds

    std::string line;
    // A last line without its line feed ends at the end of the input and
    // is not used.
    while (reader.readLine(kMaxLineRead, line)) {
        line.pop_back(); // the line feed, or the last character of a cut line
        if (line.empty())
            continue;
        std::string plain;
        if (!crypt.Decrypt(line, plain) || plain.empty())
            continue;
        const std::size_t eq = plain.find('=');
        std::string key = eq == std::string::npos ? plain : plain.substr(0, eq);
        std::string value = eq == std::string::npos ? plain : plain.substr(eq + 1);
        for (const char strip : {'\n', ','}) {
            if (!value.empty() && value.back() == strip)
                value.pop_back();
        }
        if (!value.empty() && value.front() == '"')
            value.erase(0, 1);
        if (!value.empty() && value.back() == '"')
            value.pop_back();
        values.emplace(std::move(key), std::move(value)); // the first of two equal keys stays
    }
    return true;
}
