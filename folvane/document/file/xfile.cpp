/*
 * Reads and writes binary data through one memory buffer: opening for reading loads everything at
 * once, opening for writing collects bytes, and Close or the destructor puts them into the file
 * unless OpenWriteBytes was used. A set buffer_ means the stream is open and writing_ tells the
 * direction. position_ runs up to size_, which is the data length when reading but the capacity
 * when writing. The bool methods return true for failure, so calls chain with || and stop at the
 * first error. Multi-byte values are little-endian whatever the host's order.
 */
#include "folvane/document/file/xfile.h"

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/file_handle.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace folvane {

namespace {

// The bytes are widened to unsigned before shifting, since a top byte of 0x80 or more would not
// fit a signed int after a shift by 24. b needs no alignment.
int32_t littleEndian32(const uint8_t* b) {
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) |
                                (static_cast<uint32_t>(b[3]) << 24));
}

} // namespace

// Pending output is written here too, but the result is lost; a caller that must know whether the
// file was written has to call Close itself.
XFILE::~XFILE() {
    if (buffer_) {
        Close();
    }
    buffer_.reset();
    position_ = 0;
}

void XFILE::setPath(const std::string& path) {
    // Kept whole: a path cut to a fixed field would name another file.
    path_ = path;
}

// Returns true so that a method can record the code and report failure in one statement. A later
// failure replaces the code, while successful calls leave it standing.
bool XFILE::Fail(XFILE_STATUS code) {
    status_ = code;
    return true;
}

// Loads the whole file and closes it again, so later changes to the file do not reach the stream.
// The members are set after the last check; a failed open leaves the stream closed.
bool XFILE::OpenRead(const std::string& path) {
    if (buffer_) {
        return Fail(XFILE_STATUS_ALREADY_OPEN);
    }
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return Fail(XFILE_STATUS_OPEN_NG);
    }
    const long length = std::ftell(file.get());
    // Positions are 32-bit signed, which bounds the size of a file that can be read.
    if (length < 0 || length > INT32_MAX || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return Fail(XFILE_STATUS_OPEN_NG);
    }
    // One byte more than needed, so an empty file still gets a buffer.
    std::unique_ptr<uint8_t, FreeDeleter> buffer(
        static_cast<uint8_t*>(std::malloc(static_cast<std::size_t>(length) + 1)));
    if (!buffer) {
        return Fail(XFILE_STATUS_READ_MEMORY_NG);
    }
    if (std::fread(buffer.get(), 1, static_cast<std::size_t>(length), file.get()) !=
        static_cast<std::size_t>(length)) {
        return Fail(XFILE_STATUS_OPEN_NG);
    }
    buffer_ = std::move(buffer);
    writing_ = false;
    position_ = 0;
    size_ = static_cast<int32_t>(length);
    setPath(path);
    return false;
}

// Works on a copy, so the caller's data may go away after the call. The extra byte gives an empty
// input a buffer as well, which is what marks the stream as open.
bool XFILE::OpenReadBytes(const void* data, std::size_t size) {
    if (buffer_) {
        return Fail(XFILE_STATUS_ALREADY_OPEN);
    }
    if (size > INT32_MAX) {
        return Fail(XFILE_STATUS_READ_MEMORY_NG);
    }
    std::unique_ptr<uint8_t, FreeDeleter> buffer(static_cast<uint8_t*>(std::malloc(size + 1)));
    if (!buffer) {
        return Fail(XFILE_STATUS_READ_MEMORY_NG);
    }
    if (size > 0) {
        std::memcpy(buffer.get(), data, size);
    }
    buffer_ = std::move(buffer);
    writing_ = false;
    position_ = 0;
    size_ = static_cast<int32_t>(size);
    path_.clear();
    return false;
}

// The path is just remembered here. A file that cannot be created shows up as
// XFILE_STATUS_CREATE_NG at Close, not at this call.
bool XFILE::OpenWrite(const std::string& path) {
    if (buffer_) {
        return Fail(XFILE_STATUS_ALREADY_OPEN);
    }
    std::unique_ptr<uint8_t, FreeDeleter> buffer(static_cast<uint8_t*>(std::malloc(kGrowStep)));
    if (!buffer) {
        return Fail(XFILE_STATUS_WRITE_MEMORY_NG);
    }
    buffer_ = std::move(buffer);
    writing_ = true;
    position_ = 0;
    size_ = kGrowStep;
    setPath(path);
    return false;
}

// Collects as OpenWrite does, but Close then skips the file. The bytes have to be taken before
// Close, which frees them.
bool XFILE::OpenWriteBytes() {
    if (OpenWrite(std::string())) {
        return true;
    }
    inMemory_ = true;
    return false;
}

// Writes the first position_ bytes, not the whole capacity. The steps must keep their order:
// write, cut, sync, close.
bool XFILE::writeOut() {
    // The old content is overwritten and the file cut to the new length
    // rather than truncated first: some file systems answer a truncation to
    // zero by forcing the data to the disk on close.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        return Fail(XFILE_STATUS_CREATE_NG);
    }
    bool failed = false;
    const uint8_t* data = buffer_.get();
    std::size_t left = static_cast<std::size_t>(position_);
    off_t offset = 0;
    while (left > 0 && !failed) {
        // A write may take fewer bytes than asked for, so data, offset and left move on by n; an
        // interrupted call is repeated from the same place.
        const ssize_t n = ::pwrite(fd, data, left, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failed = true;
            break;
        }
        data += n;
        offset += n;
        left -= static_cast<std::size_t>(n);
    }
    // Needed when the old file was longer: 3 new bytes over an old 10 would otherwise keep 7 stale
    // ones at the end.
    if (!failed && ::ftruncate(fd, position_) != 0) {
        struct stat st {};
        // Only a regular file can be cut; others (a pipe, a device) are written.
        failed = ::fstat(fd, &st) != 0 || S_ISREG(st.st_mode);
    }
    if (!failed && durable_ && ::fsync(fd) != 0) {
        failed = true;
    }
    // Runs after a failure too, so the descriptor is not leaked. Some file systems report a write
    // error no earlier than here, so the result counts.
    if (::close(fd) != 0) {
        failed = true;
    }
    return failed ? Fail(XFILE_STATUS_WRITE_NG) : false;
}

// The buffer and path go even when writing fails, so a failed Close cannot be repeated; the caller
// has to build the data again.
bool XFILE::Close() {
    if (!buffer_) {
        return Fail(XFILE_STATUS_NOT_OPEN);
    }
    bool failed = false;
    if (writing_) {
        failed = !inMemory_ && writeOut();
        position_ = 0;
        writing_ = false;
        inMemory_ = false;
    }
    buffer_.reset();
    path_.clear();
    return failed;
}

bool XFILE::checkPut() {
    if (!buffer_) {
        return Fail(XFILE_STATUS_NOT_OPEN);
    }
    if (!writing_) {
        return Fail(XFILE_STATUS_NOT_OPEN_FOR_WRITE);
    }
    return false;
}

// Asks for at least one byte to be left. Reads of zero bytes must therefore not come through here,
// or they would fail at the end of the data.
bool XFILE::checkGet() {
    if (!buffer_) {
        return Fail(XFILE_STATUS_NOT_OPEN);
    }
    if (writing_) {
        return Fail(XFILE_STATUS_NOT_OPEN_FOR_READ);
    }
    if (position_ >= size_) {
        return Fail(XFILE_STATUS_UNEXPECTED_END);
    }
    return false;
}

bool XFILE::PutByte(uint8_t b) {
    if (checkPut()) {
        return true;
    }
    // Grows when a byte does not fit, not when the buffer becomes full, so a stream filled exactly
    // keeps its size.
    if (position_ >= size_) {
        if (size_ > INT32_MAX - kGrowStep) {
            return Fail(XFILE_STATUS_WRITE_MEMORY_NG);
        }
        const int32_t grown = size_ + kGrowStep;
        auto* p = static_cast<uint8_t*>(std::realloc(buffer_.get(), grown));
        // After a failed realloc the old block is still valid and still owned by buffer_, so what
        // was collected can be written by Close.
        if (!p) {
            return Fail(XFILE_STATUS_WRITE_MEMORY_NG);
        }
        (void)buffer_.release();
        // realloc has already dealt with the old block, so the pointer had to be released, not
        // freed, before it takes the new one.
        buffer_.reset(p);
        size_ = grown;
    }
    buffer_.get()[position_++] = b;
    return false;
}

bool XFILE::PutBool(bool v) {
    return PutByte(v ? 1 : 0);
}

// Copies n raw bytes as one block, without a length or terminator. The other multi-byte puts rely
// on it for growth.
bool XFILE::PutTag(const void* bytes, std::size_t n) {
    // A put on a closed stream fails even when there is nothing to put.
    if (checkPut()) {
        return true;
    }
    if (n == 0) {
        return false;
    }
    const auto* p = static_cast<const uint8_t*>(bytes);
    // The bytes that fit go in first, as one PutByte each would leave them.
    const std::size_t room = static_cast<std::size_t>(size_ - position_);
    if (n > room) {
        // Grows by as many 1 MiB steps as the bytes need, in one go.
        const std::size_t missing = n - room;
        // Rounds up: 1 missing byte gives 1 step, exactly kGrowStep bytes still give 1, and one
        // more gives 2.
        const std::size_t steps = (missing + kGrowStep - 1) / kGrowStep;
        // Compares counts of steps instead of byte sums, so the check itself cannot overflow.
        if (steps > static_cast<std::size_t>((INT32_MAX - size_) / kGrowStep)) {
            std::memcpy(buffer_.get() + position_, p, room);
            position_ = size_;
            return Fail(XFILE_STATUS_WRITE_MEMORY_NG);
        }
        const int32_t grown = size_ + static_cast<int32_t>(steps) * kGrowStep;
        auto* bigger = static_cast<uint8_t*>(std::realloc(buffer_.get(), grown));
        if (!bigger) {
            std::memcpy(buffer_.get() + position_, p, room);
            position_ = size_;
            return Fail(XFILE_STATUS_WRITE_MEMORY_NG);
        }
        (void)buffer_.release();
        buffer_.reset(bigger);
        size_ = grown;
    }
    std::memcpy(buffer_.get() + position_, p, n);
    position_ += static_cast<int32_t>(n);
    return false;
}

// Splits the value by shifts on its unsigned form: 0x01020304 is stored as 04 03 02 01.
bool XFILE::PutInt(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    const uint8_t bytes[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                              static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    return PutTag(bytes, 4);
}

bool XFILE::PutShort(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    const uint8_t bytes[2] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8)};
    return PutTag(bytes, 2);
}

// Stores the bit pattern, not a converted number: 1.5 has the bits 0x3FC00000 and is stored as 00
// 00 C0 3F.
bool XFILE::PutFloat(float f) {
    return PutInt(static_cast<int32_t>(std::bit_cast<uint32_t>(f)));
}

bool XFILE::PutPoint(const IntPoint& p) {
    return PutInt(p.x) || PutInt(p.y);
}

bool XFILE::PutRect(const IntRect& r) {
    return PutInt(r.left) || PutInt(r.top) || PutInt(r.right) || PutInt(r.bottom);
}

// Takes 25 bytes, the flag and six floats, also when the flag is 0, so the record keeps a fixed
// length.
bool XFILE::PutMatrix(const PrimTransform& m) {
    return PutByte(m.isSet ? 1 : 0) || PutFloat(m.m11) || PutFloat(m.m12) || PutFloat(m.m21) ||
           PutFloat(m.m22) || PutFloat(m.dx) || PutFloat(m.dy);
}

// Stops at the first zero unit even if the view goes on, because the reader would take that zero
// as the end. The terminator is written for an empty text too.
bool XFILE::PutWideString(std::u16string_view s) {
    for (const char16_t unit : s) {
        if (unit == 0) {
            break;
        }
        if (PutShort(static_cast<int16_t>(unit))) {
            return true;
        }
    }
    return PutShort(0);
}

bool XFILE::PutString(std::string_view s) {
    for (const char c : s) {
        if (c == 0) {
            break;
        }
        if (PutByte(static_cast<uint8_t>(c))) {
            return true;
        }
    }
    return PutByte(0);
}

// On failure b keeps its old value, which lets callers preset a default.
bool XFILE::GetByte(uint8_t& b) {
    if (checkGet()) {
        return true;
    }
    b = buffer_.get()[position_++];
    return false;
}

// Needs a byte to look at: at the end of the data it fails and sets the status just as GetByte
// does.
bool XFILE::PeekByte(uint8_t& b) {
    if (checkGet()) {
        return true;
    }
    b = buffer_.get()[position_];
    return false;
}

bool XFILE::GetBool(bool& v) {
    uint8_t b = 0;
    if (GetByte(b)) {
        return true;
    }
    v = b != 0;
    return false;
}

// Gives the current place if n bytes can be read at once, otherwise null. It sets no status and
// moves nothing; callers fall back to single bytes, which find the exact error.
const uint8_t* XFILE::whole(std::size_t n) const {
    if (!buffer_ || writing_ || position_ < 0 || static_cast<std::size_t>(size_ - position_) < n) {
        return nullptr;
    }
    return buffer_.get() + position_;
}

bool XFILE::GetUShort(uint16_t& v) {
    if (const uint8_t* p = whole(2)) {
        v = static_cast<uint16_t>(p[0] | (p[1] << 8));
        position_ += 2;
        return false;
    }
    // Reached when fewer than two bytes are left or the stream is not readable. A single last byte
    // is consumed before the failure, and v stays as it was.
    uint8_t lo = 0, hi = 0;
    if (GetByte(lo) || GetByte(hi)) {
        return true;
    }
    v = static_cast<uint16_t>(lo | (hi << 8));
    return false;
}

bool XFILE::GetShort(int16_t& v) {
    uint16_t u = 0;
    if (GetUShort(u)) {
        return true;
    }
    v = static_cast<int16_t>(u);
    return false;
}

bool XFILE::GetInt(int32_t& v) {
    if (const uint8_t* p = whole(4)) {
        v = littleEndian32(p);
        position_ += 4;
        return false;
    }
    // The bytes are gathered apart from v, so a stream that ends after three of them leaves v
    // unchanged and the position at the end.
    uint8_t b[4] = {};
    for (uint8_t& byte : b) {
        if (GetByte(byte)) {
            return true;
        }
    }
    v = littleEndian32(b);
    return false;
}

bool XFILE::GetFloat(float& f) {
    int32_t v = 0;
    if (GetInt(v)) {
        return true;
    }
    f = std::bit_cast<float>(static_cast<uint32_t>(v));
    return false;
}

// A value out of range is replaced without an error, and the stream moves on by four bytes either
// way. Both bounds are allowed values.
bool XFILE::GetFloatWithin(float& f, float low, float high, float fallback) {
    if (GetFloat(f)) {
        return true;
    }
    // The test is negated because comparisons with a NaN are false; asking for f < low or f > high
    // would let it through.
    if (!(f >= low && f <= high)) { // also a NaN
        f = fallback;
    }
    return false;
}

bool XFILE::GetPoint(IntPoint& p) {
    return GetInt(p.x) || GetInt(p.y);
}

bool XFILE::GetRect(IntRect& r) {
    return GetInt(r.left) || GetInt(r.top) || GetInt(r.right) || GetInt(r.bottom);
}

bool XFILE::GetMatrix(PrimTransform& m) {
    uint8_t flag = 0;
    std::array<float, 6> e{};
    if (GetByte(flag)) {
        return true;
    }
    // The six floats are read whatever the flag says, so the next field is found at its place even
    // when the matrix is rejected.
    for (float& value : e) {
        if (GetFloat(value)) {
            return true;
        }
    }
    // Turns and mirrors make elements of at most 1 and no move. Elements no
    // number or far beyond (a damaged file's 1e35, which makes the painter's
    // clipping take seconds per character) read as no transform.
    constexpr float kLargestElement = 16.0f;
    constexpr float kLargestMove = 1.0e6f;
    const auto usable = [](float v, float limit) {
        return std::isfinite(v) && std::fabs(v) <= limit;
    };
    const bool plausible = std::all_of(e.begin(), e.begin() + 4,
                                       [&](float v) { return usable(v, kLargestElement); }) &&
                           usable(e[4], kLargestMove) && usable(e[5], kLargestMove);
    if (flag == 0 || !plausible) {
        m = PrimTransform{};
    } else {
        // Any flag other than 0 becomes 1, so matrices compare equal regardless of the stored flag
        // byte.
        m = PrimTransform{1, e[0], e[1], e[2], e[3], e[4], e[5]};
    }
    return false;
}

// Stores the terminator as well, so n is the full size of dest. On failure dest may be left
// without a terminator and must not be used as a string.
bool XFILE::GetWideString(char16_t* dest, std::size_t n) {
    std::size_t stored = 0;
    for (;;) {
        uint16_t unit = 0;
        if (GetUShort(unit)) {
            return true;
        }
        // Checked after the read: with n = 4, "abcd" fills dest and the zero behind it fails,
        // having already been consumed.
        if (stored >= n) {
            return Fail(XFILE_STATUS_STRING_TOO_LONG);
        }
        dest[stored++] = static_cast<char16_t>(unit);
        if (unit == 0) {
            return false;
        }
    }
}

// Keeps the same limit as the array form, at most n - 1 units, although the zero is not stored.
// After a failure dest holds the units read so far.
bool XFILE::GetWideString(std::u16string& dest, std::size_t n) {
    dest.clear();
    for (;;) {
        uint16_t unit = 0;
        if (GetUShort(unit)) {
            return true;
        }
        if (dest.size() >= n) {
            return Fail(XFILE_STATUS_STRING_TOO_LONG);
        }
        if (unit == 0) {
            return false;
        }
        dest.push_back(static_cast<char16_t>(unit));
    }
}

// The byte form of the array reader: n counts bytes, so a two-byte code page 932 character uses up
// two of them.
bool XFILE::GetString(char* dest, std::size_t n) {
    std::size_t stored = 0;
    for (;;) {
        uint8_t b = 0;
        if (GetByte(b)) {
            return true;
        }
        if (stored >= n) {
            return Fail(XFILE_STATUS_STRING_TOO_LONG);
        }
        dest[stored++] = static_cast<char>(b);
        if (b == 0) {
            return false;
        }
    }
}

bool XFILE::GetString(std::string& dest, std::size_t n) {
    dest.clear();
    for (;;) {
        uint8_t b = 0;
        if (GetByte(b)) {
            return true;
        }
        // The terminator counts against n as well.
        if (dest.size() >= n) {
            return Fail(XFILE_STATUS_STRING_TOO_LONG);
        }
        if (b == 0) {
            return false;
        }
        dest.push_back(static_cast<char>(b));
    }
}

bool XFILE::GetBytes(void* dest, std::size_t n) {
    // Reading nothing succeeds on an open stream even at its end, where checkGet would refuse.
    if (n == 0) {
        return buffer_ == nullptr ? Fail(XFILE_STATUS_NOT_OPEN) : false;
    }
    if (checkGet()) {
        return true;
    }
    // Every byte there is is consumed, also when the stream ends first.
    const std::size_t left = static_cast<std::size_t>(size_ - position_);
    const std::size_t taken = n < left ? n : left;
    std::memcpy(dest, buffer_.get() + position_, taken);
    position_ += static_cast<int32_t>(taken);
    return taken < n ? Fail(XFILE_STATUS_UNEXPECTED_END) : false;
}

// Hands out a pointer into buffer_ instead of a copy. It holds until the stream is closed or
// destroyed; on failure, and for n = 0, data is null.
bool XFILE::GetBytesInPlace(std::size_t n, const uint8_t*& data) {
    data = nullptr;
    if (n == 0) {
        return buffer_ == nullptr ? Fail(XFILE_STATUS_NOT_OPEN) : false;
    }
    if (checkGet()) {
        return true;
    }
    const std::size_t left = static_cast<std::size_t>(size_ - position_);
    if (n > left) {
        // A request beyond the end uses up the rest, so later reads fail too instead of taking
        // leftover bytes for fields.
        position_ = size_;
        return Fail(XFILE_STATUS_UNEXPECTED_END);
    }
    data = buffer_.get() + position_;
    position_ += static_cast<int32_t>(n);
    return false;
}

bool XFILE::SkipBytes(std::size_t n) {
    if (n == 0) {
        return false;
    }
    const uint8_t* dropped = nullptr;
    return GetBytesInPlace(n, dropped);
}

bool XFILE::ExpectString(std::string_view text) {
    // Compares in place and moves on when the text matches. On a mismatch nothing is consumed yet,
    // and the code below reads the same bytes again to report it.
    if (const uint8_t* p = whole(text.size());
        p && !text.empty() && std::memcmp(p, text.data(), text.size()) == 0) {
        position_ += static_cast<int32_t>(text.size());
        return false;
    }
    std::string read(text.size(), '\0');
    if (GetBytes(read.data(), read.size())) {
        return true;
    }
    // The bytes are consumed by now, so after a mismatch the stream stands behind them and the
    // caller cannot try another tag at the same place.
    if (read != text) {
        ShowDocumentMessage(platform::sjis("XFILE_STATUS_READ_STRING_NG　A[") + std::string(text) +
                                "]",
                            DocumentMessageIcon::None);
        return Fail(XFILE_STATUS_READ_STRING_NG);
    }
    return false;
}

// Builds the form that CheckVersion reads: "e_data__0" and 15 give "e_data__0015". CheckVersion
// takes exactly three digits, so versions from 0 to 999 fit.
std::string XFILE::VersionTag(std::string_view name, int version) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", version);
    return std::string(name) + digits;
}

// Returns nothing: the caller judges by the version or by status(). Since a stored "000" also
// gives 0, the status is what tells a failure from version 0.
void XFILE::CheckVersion(std::string_view name, int& version) {
    version = 0;
    std::string read(name.size(), '\0');
    if (GetBytes(read.data(), read.size())) {
        return;
    }
    if (read != name) {
        // The text read may hold any bytes; stop it at a zero as the C string would.
        const std::string shown = read.substr(0, read.find('\0'));
        ShowDocumentMessage(shown + ",  " + std::string(name), DocumentMessageIcon::Warning);
        ShowDocumentMessage("XFILE::CheckVersion  " + shown + "," + std::string(name),
                            DocumentMessageIcon::None);
        Fail(XFILE_STATUS_READ_STRING_NG);
        return;
    }
    int value = 0;
    for (int i = 0; i < 3; ++i) {
        uint8_t digit = 0;
        if (GetByte(digit)) {
            return;
        }
        if (digit < '0' || digit > '9') {
            Fail(XFILE_STATUS_VERSION_NG);
            return;
        }
        // For "015" the value goes 0, 1, 15. It is kept apart from version until all three digits
        // are good, so a bad third digit leaves 0 and not 1.
        value = value * 10 + (digit - '0');
    }
    version = value;
}

const std::string& XFILE::GetStatusText(int code) {
    // The index is the status code, so a text must stay at its code's place. With fewer texts than
    // the stated size this still compiles and leaves the last ones empty.
    static constexpr std::array<std::string_view, 28> kTexts = {
        "エラーなし",
        "値が異常",
        "多重オープン",
        "未オープン",
        "ファイルがないか、開けない",
        "ファイルが作成できない",
        "ファイルを読むためのメモリ確保に失敗",
        "ファイルを書くためにメモリ確保に失敗",
        "ファイル書き込み中にエラー(DISKFULL]",
        "書き込みオープンじゃないのに書こうとした",
        "読み込みオープンじゃないのに読もうとした",
        "ファイルがなぜか途中で終わってる",
        "[A]正しいフォルヴァンデータでないので、\n表示できません",
        "[B]正しいフォルヴァンデータでないので、\n表示できません",
        "[C]正しいフォルヴァンデータでないので、\n表示できません",
        "[D]正しいフォルヴァンデータでないので、\n表示できません",
        "プリミティブの数が多すぎるため失敗",
        "Win32APIのファイル操作エラー",
        "バージョンの相違、あるいはファイルの破損",
        "正しく旧フォルヴァンデータをインポートできない関連エラー",
        "メモリ不足か、その他のメモリ関連エラー",
        "問題は１ページに１つしか作れません",
        "これいじょう、「え」のわくを作れません",
        "これいじょう、「ふせんシール」をはれません",
        "これいじょう、「ずけい」を作れません",
        "これいじょう、「めくりシール」をはれません",
        "これいじょう、「字」のわくを作れません",
        "これいじょう、「リンク」をはれません",
    };
    // Codes from outside the table, negative ones included, get a general text, so any int may be
    // passed.
    if (code < 0 || code >= static_cast<int>(kTexts.size())) {
        return platform::sjis("不明なエラー");
    }
    return platform::sjis(kTexts[static_cast<std::size_t>(code)]);
}

} // namespace folvane
