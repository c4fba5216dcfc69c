/*
 * Builds the table of 256 colours once, picks the fixed chip page out of it and finds the nearest
 * palette entry for a colour. FixedChipPage takes nearly all its chips by their number in the
 * table, so moving an entry in makePalette changes that page too.
 */
#include "simulations/geometry/tangram/files/tangram_palette.h"

namespace simulations::tangram {

namespace {

constexpr Rgb rgb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<Rgb>(r) << 16) | (static_cast<Rgb>(g) << 8) |
           static_cast<Rgb>(b);
}

std::array<Rgb, 256> makePalette() {
    std::array<Rgb, 256> p{};
    // Blue runs fastest: r 1, g 2, b 3 is entry 51, (192, 160, 128). The cube ends at 215 with
    // (64, 64, 64).
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                p[36 * r + 6 * g + b] = rgb(224 - 32 * r, 224 - 32 * g, 224 - 32 * b);
    // The place is red, green and blue as bits of 4, 2 and 1, so pure red is entry 220.
    const Rgb corners[] = {rgb(0, 0, 0),   rgb(0, 0, 255),   rgb(0, 255, 0),   rgb(0, 255, 255),
                           rgb(255, 0, 0), rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255)};
    for (int i = 0; i < 8; ++i)
        p[216 + i] = corners[i];
    const Rgb named[] = {
        rgb(0, 0, 0),       rgb(255, 255, 255), rgb(255, 255, 0),   rgb(255, 128, 0),
        rgb(128, 255, 128), rgb(0, 255, 0),     rgb(0, 128, 0),     rgb(0, 255, 255),
        rgb(0, 0, 255),     rgb(0, 0, 160),     rgb(128, 0, 128),   rgb(128, 0, 255),
        rgb(255, 128, 255), rgb(128, 0, 0),     rgb(255, 0, 0),     rgb(255, 100, 100),
        rgb(255, 215, 175), rgb(220, 170, 40),  rgb(150, 100, 20),  rgb(128, 64, 64),
        rgb(128, 128, 128), rgb(192, 192, 192), rgb(128, 128, 0),   rgb(250, 230, 170),
        rgb(250, 240, 200), rgb(200, 180, 120), rgb(220, 200, 140), rgb(192, 192, 255),
        rgb(192, 255, 255), rgb(192, 255, 192), rgb(255, 255, 192), rgb(0, 0, 0),
    };
    for (int i = 0; i < 32; ++i)
        p[224 + i] = named[i];
    return p;
}

} // namespace

const std::array<Rgb, 256>& TangramPalette() {
    static const std::array<Rgb, 256> palette = makePalette();
    return palette;
}

const std::array<Rgb, 29>& FixedChipPage() {
    // The named colours of the palette's end, with orange-yellow after
    // yellow, black moved behind grey and white again at the end.
    static const std::array<Rgb, 29> page = [] {
        const std::array<Rgb, 256>& p = TangramPalette();
        std::array<Rgb, 29> chips{};
        std::size_t n = 0;
        chips[n++] = p[225];
        chips[n++] = p[226];
        chips[n++] = rgb(255, 200, 0);
        // Entry 244 is the grey that black, 224, has to follow. In all 3 + 18 + 1 + 6 + 1 = 29
        // chips fill the array exactly.
        for (int i = 227; i <= 244; ++i)
            chips[n++] = p[i];
        chips[n++] = p[224];
        for (int i = 245; i <= 250; ++i)
            chips[n++] = p[i];
        chips[n++] = p[225];
        return chips;
    }();
    return page;
}

// Keeps a view only: the colours must outlive this object and stay unchanged, or remembered
// answers no longer fit.
NearestPaletteIndex::NearestPaletteIndex(std::span<const Rgb> palette) : m_palette(palette) {}

std::uint8_t NearestPaletteIndex::operator()(Rgb colour) {
    // Makes colours that differ only in the top byte share one remembered answer.
    colour |= 0xFF000000u;
    if (const auto it = m_known.find(colour); it != m_known.end())
        return it->second;
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < m_palette.size() && i < 256; ++i) {
        const long dr = static_cast<long>((colour >> 16) & 0xFF) - ((m_palette[i] >> 16) & 0xFF);
        const long dg = static_cast<long>((colour >> 8) & 0xFF) - ((m_palette[i] >> 8) & 0xFF);
        const long db = static_cast<long>(colour & 0xFF) - (m_palette[i] & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        // Strictly less keeps the first of equal entries: in TangramPalette white is found at 223,
        // not 225. An empty palette gives 0.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
            if (d == 0)
                break;
        }
    }
    const auto index = static_cast<std::uint8_t>(best);
    m_known.emplace(colour, index);
    return index;
}

} // namespace simulations::tangram
