#include "service/cipher/enciphered_parameter_file.h"

#include "platform/file_replace.h"
#include "service/cipher/parameter_file.h"

namespace service {
namespace {

// A read takes at most this many characters, the line feed included, as the
// original reader did with its 1023-byte buffer.
constexpr std::size_t kMaxLineRead = 1022;

} // namespace

EncipheredParameterFile::EncipheredParameterFile(std::string_view magicText)
    : magic(ParameterFileMagic(magicText)) {}

EncipheredParameterFile::~EncipheredParameterFile() = default;

bool EncipheredParameterFile::Write(const std::string& path) const {
    if (path.empty())
        return false;
    std::string content;
    AppendTextMode(content, magic);
    content += '\x01';
    for (const auto& [key, value] : values) {
        std::string line;
        // The receiving program cannot use a file with an empty line, so a
        // line that cannot be enciphered fails the whole write.
        if (!crypt.Encrypt(ParameterEntryText(key, value), line))
            return false;
        // A longer line would be read in pieces, and the entry lost.
        if (line.size() + 1 > kMaxLineRead)
            return false;
        AppendTextMode(content, line);
        AppendTextMode(content, "\n");
    }
    platform::ReplaceOptions options;
    options.newFileMode = 0600; // the file carries the login
    return !platform::replaceFile(path, content, options);
}

bool EncipheredParameterFile::Read(std::string& path) {
    if (path.empty())
        return false;
    // A command line may hand the path over in quotation marks.
    StripPathQuotes(path);

    const FilePtr file = OpenRegularFileForReading(path);
    if (!file)
        return false;
    values.clear();
    TextModeReader reader(file.get());

    for (const char expected : magic) {
        if (reader.Get() != static_cast<unsigned char>(expected))
            return false;
    }
    reader.Get(); // the byte 0x01, whatever it holds

    std::string line;
    // A last line without its line feed ends at the end of the input and
    // is not used.
    while (reader.ReadLine(kMaxLineRead, line)) {
        line.pop_back(); // the line feed, or the last character of a cut line
        if (line.empty())
            continue;
        std::string plain;
        if (!crypt.Decrypt(line, plain) || plain.empty())
            continue;
        auto [key, value] = SplitParameterEntry(plain);
        values.emplace(std::move(key), std::move(value)); // the first of two equal keys stays
    }
    return true;
}

} // namespace service
