#include "dokubox/server/crypt/valto_crypt.h"

#include "service/cipher/parameter_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace dokubox {
namespace {

// A read takes at most this many characters, the line feed included, as the
// original reader did with its 1023-byte buffer.
constexpr std::size_t kMaxLineRead = 1022;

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

} // namespace

CValtoCrypt::CValtoCrypt(std::string_view magicText) : magic(service::ParameterFileMagic(magicText)) {}

CValtoCrypt::~CValtoCrypt() = default;

bool CValtoCrypt::Write(const std::string& path) const {
    if (path.empty())
        return false;
    std::string content;
    service::AppendTextMode(content, magic);
    content += '\x01';
    for (const auto& [key, value] : values) {
        std::string line;
        // The receiving program cannot use a file with an empty line, so a
        // line that cannot be enciphered fails the whole write.
        if (!crypt.Encrypt(service::ParameterEntryText(key, value), line))
            return false;
        service::AppendTextMode(content, line);
        service::AppendTextMode(content, "\n");
    }
    return replaceFile(path, content);
}

bool CValtoCrypt::Read(std::string& path) {
    if (path.empty())
        return false;
    // A command line may hand the path over in quotation marks.
    service::StripPathQuotes(path);

    const service::FilePtr file = service::OpenRegularFileForReading(path);
    if (!file)
        return false;
    values.clear();
    service::TextModeReader reader(file.get());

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
        auto [key, value] = service::SplitParameterEntry(plain);
        values.emplace(std::move(key), std::move(value)); // the first of two equal keys stays
    }
    return true;
}

} // namespace dokubox
