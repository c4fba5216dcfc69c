/*
 * Turns the program's pictures, works and puzzles into bytes and back. EncodeTangramFile sends all
 * it saves through one Writer: the picture part, then, except for a plain picture, the seven
 * pieces and two text fields. ReadWorkFile takes the same order back with a Reader, so a change to
 * the layout has to be made on both sides. ReadPictureFile checks the size itself and leaves the
 * decoding to common::DecodeBmp. A reader that gives up returns nullopt, with a reason if the
 * caller passed a string for it.
 */
#include "simulations/geometry/tangram/files/tangram_file.h"

#include "simulations/common/bmp.h"

#include "platform/ascii.h"
#include "platform/text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace simulations::tangram {

namespace {

constexpr char kWorkMagic[] = "tam";
constexpr std::size_t kMagicBytes = 3;
// A record is the colour, 8 bytes per vertex and the angle: 36 bytes for a triangle, 44 for a
// quadrilateral, so 5 * 36 + 2 * 44 = 268 for the seven. The vertex count is not stored; the
// position in the file tells it.
constexpr std::size_t kTriangleRecordBytes = 4 + 3 * 8 + 8;
constexpr std::size_t kQuadrilateralRecordBytes = 4 + 4 * 8 + 8;
constexpr std::size_t kRecordBytes = 5 * kTriangleRecordBytes + 2 * kQuadrilateralRecordBytes;

class Writer {
public:
    explicit Writer(std::size_t reserve) { m_out.reserve(reserve); }
    void u8(std::uint8_t v) { m_out.push_back(v); }
    // Takes 32 bits so that u32 can pass either half; only the low 16 are written, low byte first,
    // whatever the machine's byte order.
    void u16(std::uint32_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // The bits are copied, not converted, so an angle comes back exactly as it was saved.
    void f64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    void bytes(std::string_view b) { m_out.insert(m_out.end(), b.begin(), b.end()); }
    std::vector<std::uint8_t> take() { return std::move(m_out); }

private:
    std::vector<std::uint8_t> m_out;
};

// Reads forwards; every read past the end fails the whole reader.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> d) : m_d(d) {}
    // u32, u16 and take do not test the length themselves, so a caller asks here first for the sum
    // of what it will read. The subtraction cannot wrap while m_at stays within the data.
    bool has(std::size_t n) const { return m_d.size() - m_at >= n; }
    std::uint32_t u32() {
        const std::uint8_t* p = m_d.data() + m_at;
        m_at += 4;
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::uint16_t u16() {
        const std::uint8_t* p = m_d.data() + m_at;
        m_at += 2;
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    double f64() {
        const std::uint64_t low = u32();
        const std::uint64_t high = u32();
        const std::uint64_t bits = low | (high << 32);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::span<const std::uint8_t> take(std::size_t n) {
        const std::span<const std::uint8_t> s = m_d.subspan(m_at, n);
        m_at += n;
        return s;
    }
    std::size_t at() const { return m_at; }

private:
    std::span<const std::uint8_t> m_d;
    std::size_t m_at = 0;
};

template <class T> std::optional<T> fail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return std::nullopt;
}

void writePicturePart(Writer& w, const SavedPicture& picture, std::span<const Rgb> palette) {
    const auto pixels = static_cast<std::uint32_t>(picture.width * picture.height);
    w.u8('B');
    w.u8('M');
    w.u32(pixels + kPictureHeaderBytes);
    w.u16(0);
    w.u16(0);
    w.u32(kPictureHeaderBytes);
    w.u32(40);
    w.u32(static_cast<std::uint32_t>(picture.width));
    w.u32(static_cast<std::uint32_t>(picture.height));
    w.u16(1);
    w.u16(8);
    w.u32(0);
    w.u32(pixels);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    w.u32(0);
    for (std::size_t i = 0; i < 256; ++i) {
        // The table has 256 entries whatever the palette's length, the rest black; the bytes go
        // out as blue, green, red and zero.
        const Rgb c = i < palette.size() ? palette[i] : 0;
        w.u8(static_cast<std::uint8_t>(c));
        w.u8(static_cast<std::uint8_t>(c >> 8));
        w.u8(static_cast<std::uint8_t>(c >> 16));
        w.u8(0);
    }
    // Memory holds the top row first, the file the bottom one, so the rows go out backwards. No
    // padding is added; at 576, a multiple of 4, a bitmap needs none. Indices missing at the end
    // are written as 0.
    for (int y = picture.height - 1; y >= 0; --y) {
        const auto row = static_cast<std::size_t>(y) * picture.width;
        for (int x = 0; x < picture.width; ++x)
            w.u8(row + x < picture.indices.size() ? picture.indices[row + x] : 0);
    }
}

// Cuts at the first zero byte; without one the whole field is kept, the padding spaces included.
std::string readField(std::span<const std::uint8_t> field) {
    std::string text(field.begin(), field.end());
    if (const std::size_t zero = text.find('\0'); zero != std::string::npos)
        text.resize(zero);
    return text;
}

// The picture part of a work or puzzle file, as the program writes it.
std::optional<StoredPicture> readStoredPicture(Reader& r, std::string* error) {
    // One test covers the file header of 14 bytes, the 40 up to the table and the table's 1024, so
    // nothing up to the pixels needs another.
    if (!r.has(kPictureHeaderBytes))
        return fail<StoredPicture>(error, "picture header cut short");
    const std::span<const std::uint8_t> fileHeader = r.take(14);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        return fail<StoredPicture>(error, "no bitmap");
    const std::uint32_t headerSize = r.u32();
    const std::int32_t width = r.i32();
    const std::int32_t height = r.i32();
    r.u16(); // planes
    const std::uint16_t bitCount = r.u16();
    const std::uint32_t compression = r.u32();
    r.take(20);
    if (headerSize != 40 || bitCount != 8 || compression != 0)
        return fail<StoredPicture>(error, "not an uncompressed 8-bit picture");
    // With both sides from 1 to 4096 the count stays within 16777216, and the memory for it is
    // only taken once the pixels are known to be there.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return fail<StoredPicture>(error, "bad picture size");
    const std::span<const std::uint8_t> table = r.take(1024);
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!r.has(count))
        return fail<StoredPicture>(error, "pixels cut short");
    const std::span<const std::uint8_t> bits = r.take(count);
    StoredPicture picture{width, height, std::vector<Rgb>(count)};
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* src = bits.data() + static_cast<std::size_t>(row) * width;
        // File row 0 is the lowest: with a height of 452 it lands in row 451.
        Rgb* dst = picture.pixels.data() + static_cast<std::size_t>(height - 1 - row) * width;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* e = table.data() + 4 * src[x];
            dst[x] = 0xFF000000u | (e[2] << 16) | (e[1] << 8) | e[0];
        }
    }
    return picture;
}

// The caller has made sure of the bytes and gives the count, 3 or 4; with 3 the fourth vertex
// stays at its default.
bool readRecord(Reader& r, int count, PieceRecord& record) {
    record.count = count;
    record.color = r.u32();
    for (int i = 0; i < count; ++i) {
        record.vertices[i].x = r.i32();
        record.vertices[i].y = r.i32();
        // Widened first, as the absolute value of the smallest 32-bit number does not fit in 32
        // bits.
        if (std::abs(static_cast<std::int64_t>(record.vertices[i].x)) > kMaxStoredCoordinate ||
            std::abs(static_cast<std::int64_t>(record.vertices[i].y)) > kMaxStoredCoordinate)
            return false;
    }
    record.angle = r.f64();
    return std::isfinite(record.angle);
}

} // namespace

std::optional<TangramFileKind> FileKindOf(std::string_view path) {
    // The dot is looked for in the last path component only, so a dot in a folder's name does not
    // count; a name ending in a dot has no known extension.
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view ext = name.substr(dot + 1);
    if (platform::equalsIgnoringAsciiCase(ext, "bmp"))
        return TangramFileKind::Picture;
    if (platform::equalsIgnoringAsciiCase(ext, "dat"))
        return TangramFileKind::Work;
    if (platform::equalsIgnoringAsciiCase(ext, "pzl"))
        return TangramFileKind::Puzzle;
    return std::nullopt;
}

std::string FitField(std::string_view cp932, std::size_t bytes) {
    std::string field(cp932.substr(0, platform::safeCutLength(cp932, bytes)));
    // resize makes the length exact, which the fixed offsets of the file need: "taro" in the
    // 30-byte name field gets 26 spaces.
    field.resize(bytes, ' ');
    return field;
}

std::vector<std::uint8_t> EncodeTangramFile(TangramFileKind kind, const SavedPicture& picture,
                                            std::span<const Rgb> palette,
                                            const PieceRecords& pieces, std::string_view title,
                                            std::string_view name) {
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    Writer w(kMagicBytes + kPictureHeaderBytes + pixels + kRecordBytes + kTitleBytes + kNameBytes);
    if (kind == TangramFileKind::Work)
        w.bytes(kWorkMagic);
    writePicturePart(w, picture, palette);
    if (kind == TangramFileKind::Picture)
        return w.take();
    // Five records with 3 points and two with 4 must come in this order, since ReadWorkFile takes
    // the count from the position.
    for (const PieceRecord& record : pieces) {
        w.u32(record.color);
        for (const PiecePoint& v : record.points()) {
            w.u32(static_cast<std::uint32_t>(v.x));
            w.u32(static_cast<std::uint32_t>(v.y));
        }
        w.f64(record.angle);
    }
    w.bytes(FitField(title, kTitleBytes));
    w.bytes(FitField(name, kNameBytes));
    return w.take();
}

std::optional<StoredPicture> ReadPictureFile(std::span<const std::uint8_t> bytes,
                                             std::string* error) {
    // The sizes first, so that a tiny run-length file cannot ask for a huge
    // picture. Top-down bitmaps (a negative height) are refused as well.
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return fail<StoredPicture>(error, "no bitmap");
    Reader r(bytes);
    // The 26 bytes tested above reach to the end of the height in either header form: 14, then 4
    // for the header size and up to 8 for the sides.
    r.take(14);
    const std::uint32_t headerSize = r.u32();
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (headerSize == 12) {
        width = r.u16();
        height = r.u16();
    } else {
        width = r.i32();
        height = r.i32();
    }
    if (width <= 0 || width > kMaxPictureSide || height <= 0 || height > kMaxPictureSide)
        return fail<StoredPicture>(error, "bad picture size");
    const std::optional<common::BmpPicture> decoded = common::DecodeBmp(bytes, error);
    if (!decoded)
        return std::nullopt;
    return StoredPicture{decoded->width, decoded->height, decoded->pixels};
}

std::optional<TangramWork> ReadWorkFile(TangramFileKind kind, std::span<const std::uint8_t> bytes,
                                        std::string* error) {
    Reader r(bytes);
    if (kind == TangramFileKind::Work) {
        if (!r.has(kMagicBytes) || std::memcmp(r.take(kMagicBytes).data(), kWorkMagic, 3) != 0)
            return fail<TangramWork>(error, "no \"tam\"");
    }
    TangramWork work;
    std::optional<StoredPicture> picture = readStoredPicture(r, error);
    if (!picture)
        return std::nullopt;
    work.picture = std::move(*picture);
    // 268 + 60 + 30 = 358 bytes are asked for once, for all reads that follow; bytes after them
    // are ignored.
    if (!r.has(kRecordBytes + kTitleBytes + kNameBytes))
        return fail<TangramWork>(error, "pieces cut short");
    for (int i = 0; i < 7; ++i)
        if (!readRecord(r, i < 5 ? 3 : 4, work.pieces[i]))
            return fail<TangramWork>(error, "a piece off the canvas");
    work.title = readField(r.take(kTitleBytes));
    work.name = readField(r.take(kNameBytes));
    return work;
}

} // namespace simulations::tangram
