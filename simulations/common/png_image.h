#pragma once
// The PNG pictures of the programs' artwork (cursors, icons), decoded by
// libpng, which Qt's own libraries load anyway. Qt's image reader would load
// every image-format plugin installed first, to ask each whether it reads
// PNG: tens of milliseconds at a program's start.

#include <QByteArray>
#include <QImage>

namespace simulations::common {

// Format_ARGB32 (straight alpha); null for bytes that are no PNG libpng reads.
QImage DecodePng(const QByteArray& bytes);

} // namespace simulations::common
