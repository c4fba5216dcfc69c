/*
 * Stores whole files as entries inside an XFILE stream and unpacks them again. The writing side
 * measures the file first, then puts marker, name, length and the bytes in chunks. The reading
 * side checks the length against what is left in the stream before it asks the caller for a path,
 * then writes straight from the stream's buffer. As with XFILE, a result of true means that the
 * stream failed; a file that cannot be opened or created is no stream failure.
 */
#include "folvane/document/file/packed_files.h"

#include "folvane/document/file/file_handle.h"
#include "folvane/document/file/xfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace folvane {

namespace {

constexpr std::string_view kPresent = "_x_";
constexpr std::string_view kAbsent = "_n_";
constexpr std::size_t kChunk = 64 * 1024;

} // namespace

bool PutPackedAbsent(XFILE& stream) {
    return stream.PutTag(kAbsent);
}

bool PutPackedFile(XFILE& stream, std::string_view storedName, const std::string& path) {
    FileHandle file(path.empty() ? nullptr : std::fopen(path.c_str(), "rb"));
    long length = -1;
    if (file && std::fseek(file.get(), 0, SEEK_END) == 0) {
        length = std::ftell(file.get());
        std::fseek(file.get(), 0, SEEK_SET);
    }
    // The length goes into 32 signed bits, so a larger file is stored as absent, like one that
    // cannot be opened or measured.
    if (!file || length < 0 || length > INT32_MAX) {
        return PutPackedAbsent(stream);
    }
    if (stream.PutTag(kPresent) || stream.PutString(storedName) ||
        stream.PutInt(static_cast<int32_t>(length))) {
        return true;
    }
    // Exactly the announced length, so the record stays readable even when
    // the file changes while it is read.
    std::vector<char> chunk(kChunk);
    long left = length;
    while (left > 0) {
        const std::size_t want = std::min<std::size_t>(chunk.size(), left);
        const std::size_t got = std::fread(chunk.data(), 1, want, file.get());
        // Pads a short read with zeros: if 100 bytes are wanted and fread gives 60, the last 40
        // become 0 and no bytes of the previous chunk leak in.
        std::fill(chunk.begin() + static_cast<long>(got), chunk.begin() + static_cast<long>(want),
                  0);
        if (stream.PutTag(chunk.data(), want)) {
            return true;
        }
        left -= static_cast<long>(want);
    }
    return false;
}

bool GetPackedFile(XFILE& stream, std::size_t nameLength,
                   const std::function<std::string(const std::string& name)>& pathFor,
                   PackedEntry& entry) {
    entry = PackedEntry{};
    char marker[3];
    if (stream.GetBytes(marker, 3)) {
        return true;
    }
    if (std::string_view(marker, 3) != kPresent) {
        return false; // "_n_" or anything else: no file
    }
    entry.present = true;
    int32_t length = 0;
    if (stream.GetString(entry.name, nameLength) || stream.GetInt(length)) {
        return true;
    }
    if (length < 0) {
        return stream.Fail(XFILE_STATUS_BAD_VALUE);
    }
    // The skip is bound to run past the end, which moves the stream there and sets
    // XFILE_STATUS_UNEXPECTED_END.
    if (length > stream.size() - stream.position()) {
        stream.SkipBytes(static_cast<std::size_t>(length));
        return true;
    }
    const std::string path = pathFor(entry.name);
    const uint8_t* bytes = nullptr;
    // Done before the path is looked at, so the stream stands behind the entry even when its bytes
    // are dropped. The pointer leads into the stream's own buffer.
    if (stream.GetBytesInPlace(static_cast<std::size_t>(length), bytes)) {
        return true;
    }
    if (path.empty()) {
        return false;
    }
    // Replaced by a new file rather than truncated, which some file systems
    // answer by forcing the old data to the disk first.
    ::unlink(path.c_str());
    // O_EXCL makes this fail if something still stands at the path after the unlink, a directory
    // for instance.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return false; // the bytes are read and dropped
    }
    if (length > 0) {
        std::size_t left = static_cast<std::size_t>(length);
        while (left > 0) {
            const ssize_t n = ::write(fd, bytes, left);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            bytes += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    entry.written = true;
    return false;
}

} // namespace folvane
