#pragma once
// Saving a 24-bit packed DIB as a baseline JPEG file through libjpeg.

#include <string>

namespace plandra {

class CDibImage;

// Writes image to path (a local file name) with the quality (0 or less, or
// above 100, means 100), top line first. 1 on success; 0 for a missing or
// non-24-bit image, a file that cannot be written or an error of the
// library. A failed save leaves no partial file: the file keeps what it held.
int SaveDibAsJpeg(const std::string& path, const CDibImage* image, int quality);

} // namespace plandra
