#pragma once
// The tangram program's three files, all chosen by their extension:
//   ".bmp" a finished picture: an 8-bit Windows bitmap of the canvas with
//          the pieces and a 20-row strip holding the title and the name;
//   ".dat" work in progress: "tam", the painted picture without the pieces,
//          the seven pieces' colours, placements and angles, title and name;
//   ".pzl" a puzzle: as work in progress without "tam", the picture holding
//          the pieces as black silhouettes.
// Little-endian throughout. The picture part is a bitmap file image of 8 bits
// per pixel with a 40-byte header, a 256-entry colour table and rows of
// width bytes (not padded), bottom row first.
//
// The readers take files of other programs too (a ".bmp" may be any Windows
// bitmap), so they check every size against the data and refuse pictures
// larger than kMaxPictureSide on a side.

#include "simulations/geometry/tangram/engine/tangram_shapes.h"
#include "simulations/geometry/tangram/files/tangram_palette.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace simulations::tangram {

enum class TangramFileKind { Picture, Work, Puzzle };

// By the extension, "bmp", "dat" or "pzl" in any case; nullopt for another.
std::optional<TangramFileKind> FileKindOf(std::string_view path);

// The picture the program writes: the canvas and the strip below it.
inline constexpr int kSavedWidth = 576;
inline constexpr int kSavedHeight = 452;
inline constexpr int kPictureHeaderBytes = 14 + 40 + 256 * 4; // 1078
inline constexpr std::size_t kTitleBytes = 60;
inline constexpr std::size_t kNameBytes = 30;
inline constexpr int kMaxPictureSide = 4096;
// Vertices of a stored piece lie within this distance of the canvas origin.
inline constexpr int kMaxStoredCoordinate = 100000;

// One piece as stored: its fill colour, its current vertices in canvas
// coordinates and its angle in radians.
struct PieceRecord {
    ColorRef color = 0;
    int count = 0; // 3 or 4
    std::array<PiecePoint, 4> vertices{};
    double angle = 0;
    std::span<const PiecePoint> points() const {
        return {vertices.data(), static_cast<std::size_t>(count)};
    }
};
// Triangles 0 to 4, then the square and the parallelogram.
using PieceRecords = std::array<PieceRecord, 7>;

// A picture read back, top row first, colours 0xFFRRGGBB.
struct StoredPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

struct TangramWork {
    StoredPicture picture;
    PieceRecords pieces;
    std::string title; // code page 932, up to the first zero byte
    std::string name;
};

// What a save writes: palette indices, top row first.
struct SavedPicture {
    int width = kSavedWidth;
    int height = kSavedHeight;
    std::vector<std::uint8_t> indices;
};

// The text cut to at most `bytes` bytes between two characters and padded
// with spaces to exactly that many.
std::string FitField(std::string_view cp932, std::size_t bytes);

// The whole file of that kind. A picture file holds the picture alone; the
// pieces, title and name go into the other two.
std::vector<std::uint8_t> EncodeTangramFile(TangramFileKind kind, const SavedPicture& picture,
                                            std::span<const Rgb> palette,
                                            const PieceRecords& pieces, std::string_view title,
                                            std::string_view name);

// A ".bmp" opened as a picture; nullopt when it is no bitmap this reader
// takes (cut short, no size, too large, top-down, an unknown encoding).
std::optional<StoredPicture> ReadPictureFile(std::span<const std::uint8_t> bytes,
                                             std::string* error = nullptr);

// A ".dat" or ".pzl"; nullopt when a work file lacks "tam", or either is cut
// short, declares a picture that is not 8 bits, uncompressed and of a size
// this reader takes, or holds pieces far off the canvas or a broken angle.
std::optional<TangramWork> ReadWorkFile(TangramFileKind kind, std::span<const std::uint8_t> bytes,
                                        std::string* error = nullptr);

} // namespace simulations::tangram
