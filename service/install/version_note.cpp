/*
 * Finds the version note of an ELF file by walking its section table and searching the note
 * sections until one yields a match. ReadVersionNote takes word size and byte order from the first
 * bytes; after that ElfReader does the reading and decodes the numbers. Sizes and offsets come
 * from the file and may hold any value, so they are checked against the file or the section before
 * bytes are taken from there. Foreign and damaged files end in nullopt.
 */
#include "service/install/version_note.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace service::install {
namespace {

constexpr std::uint32_t kSectionNote = 7;
// No note section of ours comes near this; a larger one is not read.
constexpr std::uint64_t kMaxNoteSectionBytes = 64 * 1024;
constexpr std::uint32_t kMaxSections = 0xFFFF;

// Bounded reads of one file in its own byte order.
class ElfReader {
public:
    explicit ElfReader(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        // For a folder, a device or a failed open the size stays 0, so a read of even one byte is
        // refused.
        if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            size = static_cast<std::uint64_t>(st.st_size);
        }
    }
    ~ElfReader() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ElfReader(const ElfReader&) = delete;
    ElfReader& operator=(const ElfReader&) = delete;

    bool Read(std::uint64_t offset, void* out, std::uint64_t count) const {
        // Compared by subtraction because offset + count could wrap around. With size 100 and
        // offset 90, a count of 20 is over the 10 bytes left.
        if (fd < 0 || offset > size || count > size - offset) {
            return false;
        }
        return ::pread(fd, out, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
    }

    // Must be set from the file's header before Number is first called.
    bool bigEndian = false;

    // Takes the most significant byte first, wherever it lies: the little-endian bytes 10 00 00 00
    // are visited from index 3 down to 0 and give 16. A width above 8 would push bytes out of the
    // result.
    std::uint64_t Number(const unsigned char* bytes, int width) const {
        std::uint64_t value = 0;
        for (int i = 0; i < width; ++i) {
            const int at = bigEndian ? i : width - 1 - i;
            value = value << 8 | bytes[at];
        }
        return value;
    }

private:
    int fd = -1;
    std::uint64_t size = 0;
};

std::optional<VersionInfo> FindNote(const ElfReader& elf, const std::vector<unsigned char>& notes) {
    std::size_t at = 0;
    // The check of end below keeps at within the section, so this subtraction cannot wrap, and
    // each pass moves on by at least the 12 header bytes.
    while (notes.size() - at >= 12) {
        const auto nameSize = elf.Number(&notes[at], 4);
        const auto descriptorSize = elf.Number(&notes[at + 4], 4);
        const auto type = elf.Number(&notes[at + 8], 4);
        const std::uint64_t name = at + 12;
        // Name and descriptor are each padded to a multiple of four: a name of 6 takes 8 bytes, so
        // with a descriptor of 16 the note ends 12 + 8 + 16 = 36 bytes after its start.
        const std::uint64_t descriptor = name + ((nameSize + 3) & ~std::uint64_t{3});
        const std::uint64_t end = descriptor + ((descriptorSize + 3) & ~std::uint64_t{3});
        if (nameSize > notes.size() || descriptorSize > notes.size() || end > notes.size()) {
            return std::nullopt;
        }
        // The name's size of 6 counts its closing zero, which the comparison covers as well.
        if (type == detail::kVersionNoteType && nameSize == 6 && descriptorSize == 16 &&
            std::memcmp(&notes[name], "Valto", 6) == 0) {
            std::uint32_t words[4];
            for (int i = 0; i < 4; ++i) {
                words[i] = static_cast<std::uint32_t>(elf.Number(&notes[descriptor + 4 * i], 4));
            }
            VersionInfo info;
            // Words 0 and 1 hold the file version, words 2 and 3 the product version, two parts to
            // a word with the first in the upper half: 3.14 is 0x0003000E.
            for (int half = 0; half < 2; ++half) {
                ModuleVersion& version = half == 0 ? info.file : info.product;
                version = {static_cast<std::uint16_t>(words[2 * half] >> 16),
                           static_cast<std::uint16_t>(words[2 * half] & 0xFFFF),
                           static_cast<std::uint16_t>(words[2 * half + 1] >> 16),
                           static_cast<std::uint16_t>(words[2 * half + 1] & 0xFFFF)};
            }
            return info;
        }
        at = static_cast<std::size_t>(end);
    }
    return std::nullopt;
}

} // namespace

std::string FormatVersion(const ModuleVersion& version) {
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
           std::to_string(version[2]) + "." + std::to_string(version[3]);
}

std::optional<VersionInfo> ReadVersionNote(const std::string& path) {
    ElfReader elf(path);
    unsigned char ident[64] = {};
    // Sixteen bytes are enough to learn class and byte order, which decide how much header there
    // is to read. The mark is written as two literals because the E would otherwise be taken as
    // part of the hex escape.
    if (!elf.Read(0, ident, 16) ||
        std::memcmp(ident,
                    "\x7F"
                    "ELF",
                    4) != 0 ||
        (ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2)) {
        return std::nullopt;
    }
    const bool wide = ident[4] == 2;
    elf.bigEndian = ident[5] == 2;
    if (!elf.Read(0, ident, wide ? 64 : 52)) {
        return std::nullopt;
    }
    const std::uint64_t sectionTable = wide ? elf.Number(ident + 40, 8) : elf.Number(ident + 32, 4);
    const auto entrySize = elf.Number(ident + (wide ? 58 : 46), 2);
    const auto sections = elf.Number(ident + (wide ? 60 : 48), 2);
    const std::uint64_t minimumEntry = wide ? 64 : 40;
    // An entry may be larger than the header read from it, but not smaller. The last test keeps
    // the offsets computed in the loop from wrapping around.
    if (sectionTable == 0 || entrySize < minimumEntry || sections > kMaxSections ||
        sectionTable > UINT64_MAX - sections * entrySize) {
        return std::nullopt;
    }
    for (std::uint64_t i = 0; i < sections; ++i) {
        unsigned char header[64] = {};
        // An unreadable header ends the search, while a note section that is too large or lies
        // outside the file is only skipped.
        if (!elf.Read(sectionTable + i * entrySize, header, minimumEntry)) {
            return std::nullopt;
        }
        if (elf.Number(header + 4, 4) != kSectionNote) {
            continue;
        }
        const std::uint64_t offset = wide ? elf.Number(header + 24, 8) : elf.Number(header + 16, 4);
        const std::uint64_t length = wide ? elf.Number(header + 32, 8) : elf.Number(header + 20, 4);
        if (length > kMaxNoteSectionBytes) {
            continue;
        }
        std::vector<unsigned char> notes(static_cast<std::size_t>(length));
        if (!elf.Read(offset, notes.data(), length)) {
            continue;
        }
        if (auto info = FindNote(elf, notes)) {
            return info;
        }
    }
    return std::nullopt;
}

} // namespace service::install
