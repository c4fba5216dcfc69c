#pragma once
// Drawing a question page: its material (the tiled background, the banner,
// the text and picture items, the answer widgets in their state and the
// seals over sealed answers), or the notice that the server could not be
// reached when the material is missing.

#include "folvane/document/objects/kyozai_data.h"

class QPainter;

namespace folvane {

// The page at zoom; a display item of a seal picture shows as the banner
// code asks, open answer lists over everything else.
void DrawKyozaiPage(QPainter& graphics, const KyozaiData& data, float zoom);

} // namespace folvane
