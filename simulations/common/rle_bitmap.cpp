/*
 * Loads a BMP image in two stages and copies parts of it onto other images. Loading reads the
 * headers at once and keeps the raw bytes in m_pending; the first call that needs the picture goes
 * through surface(), which decodes them into m_surface. The copying methods all depend on that
 * call, and the glyph methods are built on BltPart with a fixed grid of cells.
 */
#include "simulations/common/rle_bitmap.h"

#include "simulations/common/bmp.h"
#include "simulations/common/decode_ahead.h"
#include "simulations/common/raster.h"

#include "platform/wait_cursor.h"

#include <optional>
#include <utility>
#include <vector>

namespace simulations::common {

namespace {

// Normal cell of a character on the glyph sheet; -1 for none.
int glyphCell(char c) {
    // The result is a column: '7' is cell 7, whose normal glyph starts at x = 84 on the sheet.
    if (c >= '0' && c <= '9')
        return c - '0';
    switch (c) {
    case '.':
        return 10;
    case '+':
        return 11;
    case '-':
        return 12;
    case '=':
        return 13;
    case 'X':
    case 'x':
        return 14;
    case '(':
        return 15;
    case ')':
        return 16;
    case '*':
        return 17;
    case ' ':
        return 18;
    default:
        return -1;
    }
}

} // namespace

namespace {

std::span<const std::uint8_t> bytesOf(const QByteArray& data) {
    return {reinterpret_cast<const std::uint8_t*>(data.constData()),
            static_cast<std::size_t>(data.size())};
}

} // namespace

bool CRleBitmap::Load(const ResourceModule& module, int resourceId) {
    std::optional<QByteArray> data = module.Find("RLEFILE", resourceId);
    if (!data || !LoadImage(std::move(*data)))
        return false;
    // These follow LoadImage because its Release puts the resource number back to -1.
    m_source = module;
    m_resourceId = resourceId;
    return true;
}

bool CRleBitmap::LoadImage(QByteArray bmp) {
    // Tested before Release, so a refused image leaves the picture loaded earlier in place.
    if (bmp.size() < 2 || bmp[0] != 'B' || bmp[1] != 'M')
        return false;
    Release();
    m_loaded = true;
    // The headers decide whether the pixels decode; they are read now.
    const std::optional<BmpLayout> layout = ReadBmpLayout(bytesOf(bmp));
    // The object then counts as loaded but has size 0 by 0 and nothing pending, so surface() stays
    // null.
    if (!layout)
        return true;
    m_nWidth = layout->width;
    m_nHeight = layout->height;
    m_palette.assign(layout->palette.begin(), layout->palette.end());
    m_pending = std::move(bmp);
    return true;
}

void CRleBitmap::Decode() const {
    if (std::optional<QImage> ahead = TakeDecodedAhead(m_source, "RLEFILE", m_resourceId)) {
        m_surface = std::move(*ahead);
    } else {
        const platform::ScopedWaitCursor wait;
        m_surface = DecodeSurface(m_pending);
    }
    // An empty m_pending marks the decoding as done. It is cleared even when no picture came out,
    // so a failed decode is not tried again at each drawing.
    m_pending = QByteArray();
}

void CRleBitmap::Release() {
    m_nWidth = 0;
    m_nHeight = 0;
    m_palette.clear();
    m_pending = QByteArray();
    m_resourceId = -1;
    m_surface = QImage();
    m_loaded = false;
}

int CRleBitmap::GetPaletteSize(std::span<const std::uint8_t> header) {
    return BmpPaletteSize(header);
}

bool CRleBitmap::Blt(QImage& dest, Rop rop) const {
    return BltPart(dest, 0, 0, 0, 0, m_nWidth, m_nHeight, rop);
}

bool CRleBitmap::BltPart(QImage& dest, int x, int y, int srcX, int srcY, int width, int height,
                         Rop rop) const {
    // surface() has to be called first: it may run Decode, which fills the m_surface used on the
    // next line.
    return !surface().isNull() &&
           common::BitBlt(dest, x, y, width, height, m_surface, srcX, srcY, rop);
}

bool CRleBitmap::StretchPart(QImage& dest, int x1, int y1, int x2, int y2, int srcX1, int srcY1,
                             int srcX2, int srcY2, Rop rop) const {
    // The corners are inclusive, hence the + 1: from x1 = 0 to x2 = 9 is a width of 10.
    return !surface().isNull() &&
           StretchBlt(dest, x1, y1, x2 - x1 + 1, y2 - y1 + 1, m_surface, srcX1, srcY1,
                      srcX2 - srcX1 + 1, srcY2 - srcY1 + 1, rop);
}

QRect CRleBitmap::MeasureGlyph(int x, int y, bool small, int* nextX) const {
    // With spacing 3 and the pen at 100, a normal glyph moves it to 115; a small one moves it to
    // 106, without the spacing.
    if (nextX)
        *nextX = small ? x + kSmallGlyphWidth : x + kGlyphWidth + m_nSpacing;
    return small ? QRect(x, y, kSmallGlyphWidth, kSmallGlyphHeight)
                 : QRect(x, y, kGlyphWidth, kGlyphHeight);
}

int CRleBitmap::DrawGlyph(QImage& dest, int x, int y, char character, bool small) const {
    const int cell = glyphCell(character);
    if (cell < 0)
        return x;
    // Small digits lie in a row under the normal cells: a small '2' is copied from (12, 16), 6 by
    // 9 pixels.
    const bool digit = character >= '0' && character <= '9';
    if (small && digit)
        BltPart(dest, x, y, kSmallGlyphWidth * cell, kGlyphHeight, kSmallGlyphWidth,
                kSmallGlyphHeight);
    else
        BltPart(dest, x, y, kGlyphWidth * cell, 0, kGlyphWidth, kGlyphHeight);
    int next = x;
    MeasureGlyph(x, y, small, &next);
    return next;
}

} // namespace simulations::common
