#pragma once
// Writing a picture as a GIF file (giflib; Qt has no GIF writer): one
// opaque frame of at most 256 colours. A picture of 256 colours or fewer
// keeps them exactly; one of more is reduced by libimagequant, the colours
// of its flat areas kept exactly and never dithered, on the caller's thread
// alone (its OpenMP loops get no team of threads).

#include <string>

class QImage;

namespace platform {

// False, with no file left behind, when the picture is empty or the file
// cannot be written. The path is UTF-8.
bool writeGif(const QImage& picture, const std::string& path);

} // namespace platform
