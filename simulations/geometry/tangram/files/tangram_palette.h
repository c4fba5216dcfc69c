#pragma once
// The tangram program's 256 colours: the palette its bitmaps carry, that the
// colour chips show in pages and that every saved picture is reduced to.

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace simulations::tangram {

// Colours as 0xFFRRGGBB.
using Rgb = std::uint32_t;

// Entries 0 to 215 a 6 x 6 x 6 cube from 224 down in steps of 32, 216 to 223
// the eight corners of the colour cube, 224 to 255 the named colours of the
// chip panel.
const std::array<Rgb, 256>& TangramPalette();

// The fixed chip page: chips 0 to 28 in row order.
const std::array<Rgb, 29>& FixedChipPage();

// The index of the nearest entry of a palette (least squared distance, the
// first of equals), remembered per colour: a picture has few colours.
class NearestPaletteIndex {
public:
    explicit NearestPaletteIndex(std::span<const Rgb> palette);
    std::uint8_t operator()(Rgb colour);

private:
    std::span<const Rgb> m_palette;
    std::unordered_map<Rgb, std::uint8_t> m_known;
};

} // namespace simulations::tangram
