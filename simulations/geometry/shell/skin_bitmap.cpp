/*
 * Loads a skin from a bitmap resource as a palette and an image, reporting failures by message
 * number through the caller's callback. The palette is read here straight from the file bytes,
 * while the layout and pixels go through the common bitmap code. A failure still returns a
 * SkinBitmap, with whatever was read so far, so callers check its image.
 */
#include "simulations/geometry/shell/skin_bitmap.h"

#include "simulations/common/bmp.h"
#include "simulations/common/decode_ahead.h"
#include "simulations/common/raster.h"

#include <cstdint>
#include <span>
#include <utility>

namespace simulations::geometry {

namespace {

// Reads little-endian; the caller makes sure that four bytes from at exist. The top byte is
// widened to unsigned first, so that shifting it by 24 can't run into an int's sign bit.
std::uint32_t Read32(std::span<const std::uint8_t> data, std::size_t at) {
    return data[at] | (data[at + 1] << 8) | (data[at + 2] << 16) |
           (static_cast<std::uint32_t>(data[at + 3]) << 24);
}

// The colour table by the bit depth alone.
std::vector<QRgb> ReadPalette(std::span<const std::uint8_t> bmp) {
    std::vector<QRgb> palette;
    // The 14-byte file header and the 40-byte info header must be present before the fields below
    // are read.
    if (bmp.size() < 14 + 40) {
        return palette;
    }
    const std::uint32_t headerSize = Read32(bmp, 14);
    const int bits = bmp[14 + 14] | (bmp[14 + 15] << 8);
    // Other depths count as 0 entries, which gives an empty palette and so the palette message in
    // LoadSkinBitmap.
    const std::size_t count = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    const std::size_t table = 14 + static_cast<std::size_t>(headerSize);
    // With 8 bits and a 40-byte header the table starts at 54 and needs 54 + 256 * 4 = 1078 bytes.
    if (headerSize < 40 || table + count * 4 > bmp.size()) {
        return palette;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = bmp.data() + table + i * 4;
        // Entries are stored blue, green, red, then a reserved byte.
        palette.push_back(qRgb(entry[2], entry[1], entry[0]));
    }
    return palette;
}

} // namespace

std::string_view SkinMessage(int id) {
    switch (id) {
    case IDS_PALETTE_FAILED:
        return "パレットの作成に失敗しました。";
    case IDS_BITMAP_FAILED:
        return "ビットマップの作成に失敗しました。";
    default:
        return {};
    }
}

SkinBitmap LoadSkinBitmap(const common::ResourceModule& module, int resourceId,
                          const std::function<void(int messageId)>& showMessage) {
    SkinBitmap skin;
    const std::optional<QByteArray> data = module.Find("RT_MAP", resourceId);
    if (!data) {
        showMessage(IDS_BITMAP_FAILED);
        return skin;
    }
    // Only a view into data, which must outlive its uses below.
    const std::span<const std::uint8_t> bmp(reinterpret_cast<const std::uint8_t*>(data->data()),
                                            static_cast<std::size_t>(data->size()));
    skin.palette = ReadPalette(bmp);
    if (skin.palette.empty()) {
        // No return here: the image is still tried, so one load can report both messages.
        showMessage(IDS_PALETTE_FAILED);
    }
    const std::optional<common::BmpLayout> layout = common::ReadBmpLayout(bmp);
    if (!layout) {
        showMessage(IDS_BITMAP_FAILED);
        return skin;
    }
    skin.image = common::TakeDecodedAheadOr(module, "RT_MAP", resourceId, *layout);
    if (skin.image.isNull()) {
        showMessage(IDS_BITMAP_FAILED);
    }
    return skin;
}

} // namespace simulations::geometry
