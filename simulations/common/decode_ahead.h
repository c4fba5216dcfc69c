#pragma once
// Pictures a program's first window shows, decoded on a thread of their own
// while the main thread makes the application: DecodeAhead, first thing in
// main (Qt's resources and QImage need no application), starts the thread,
// and the loads of those resources (CRleBitmap, the geometry skins) take the
// pictures from it, waiting for one it is still decoding. It decodes what
// the load would decode itself; a resource that is missing or no BMP it
// leaves to the load, which reports it as it always does.

#include "simulations/common/bmp.h"
#include "simulations/common/resources.h"

#include <QImage>

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace simulations::common {

// The module's resources of that type and those numbers, decoded in that
// order; by default the running program's own.
void DecodeAhead(std::string_view type, std::span<const int> ids,
                 const ResourceModule& module = ResourceModule());
inline void DecodeAhead(std::string_view type, std::initializer_list<int> ids,
                        const ResourceModule& module = ResourceModule()) {
    DecodeAhead(type, std::span<const int>(ids.begin(), ids.size()), module);
}

// The picture decoded ahead from that resource of the module, handed out
// once; nullopt for any other module or resource, or one that did not
// decode.
std::optional<QImage> TakeDecodedAhead(const ResourceModule& module, std::string_view type, int id);
// That picture, or else the layout read from the resource decoded now.
QImage TakeDecodedAheadOr(const ResourceModule& module, std::string_view type, int id,
                          const BmpLayout& layout);

} // namespace simulations::common
