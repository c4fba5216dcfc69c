#pragma once
// Pictures read from files for picture frames: jpg, jpeg, png, bmp, gif and
// tif (where the image plugin for it is installed). The size a file claims
// is checked before anything is allocated for its pixels.

#include <QImage>

#include <optional>
#include <string>

namespace folvane {

// The largest picture file accepted, in pixels across and down and in all;
// a frame takes at most 1280 x 1024 of it, scaled.
inline constexpr int kMaxPictureFileSide = 16384;
inline constexpr long long kMaxPictureFilePixels = 40LL * 1000 * 1000;

enum class PictureFileError {
    CannotOpen,   // missing, unreadable or not a picture
    TooLarge,     // claims more pixels than are accepted
    CannotDecode, // its data is broken
};

struct PictureFileResult {
    std::optional<QImage> image;
    PictureFileError error = PictureFileError::CannotOpen;
};

// path is UTF-8. The first frame of an animated picture.
PictureFileResult ReadPictureFile(const std::string& path);

} // namespace folvane
