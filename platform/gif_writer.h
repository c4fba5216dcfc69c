#pragma once
// Writing a picture as a GIF file (giflib; Qt has no GIF writer): one frame
// of at most 256 colours, reduced by Qt where the picture has more.

#include <string>

class QImage;

namespace platform {

// False, with no file left behind, when the picture is empty or the file
// cannot be written. The path is UTF-8.
bool writeGif(const QImage& picture, const std::string& path);

} // namespace platform
