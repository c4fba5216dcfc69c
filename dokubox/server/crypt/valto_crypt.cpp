#include "dokubox/server/crypt/valto_crypt.h"

#include "platform/file_replace.h"
#include "service/cipher/parameter_file.h"

namespace dokubox {
namespace {

// A read takes at most this many characters, the line feed included, as the
// original reader did with its 1023-byte buffer.
constexpr std::size_t kMaxLineRead = 1022;

} // namespace

CValtoCrypt::CValtoCrypt(std::string_view magicText)
    : magic(service::ParameterFileMagic(magicText)) {}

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
        // A longer line would be read in pieces, and the entry lost.
        if (line.size() + 1 > kMaxLineRead)
            return false;
        service::AppendTextMode(content, line);
        service::AppendTextMode(content, "\n");
    }
    platform::ReplaceOptions options;
    options.newFileMode = 0600; // the file carries the login
    return !platform::replaceFile(path, content, options);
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
