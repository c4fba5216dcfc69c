#pragma once
// Writing a picture as a GIF file (giflib; Qt has no GIF writer): the
// picture reduced to 256 colours (giflib's median-cut quantiser), one frame.

#include <string>

class QImage;

namespace platform {

// False, with no file left behind, when the picture is empty or the file
// cannot be written. The path is UTF-8.
bool writeGif(const QImage& picture, const std::string& path);

} // namespace platform
