#pragma once
// What the frame-and-background dialog and the shape dialog share: a
// colour chip with its "remove" box, whose tick stands for a keep switch
// of 0 (an untouched mixed switch shows the box partly ticked), and the
// chip's click that opens the colour dialog and clears that tick.

#include <cstdint>

class QCheckBox;
class QWidget;

namespace folvane {

class CColorStatic;

// The box from a keep switch (0 ticked, 1 clear, 2 partly ticked) and back.
void ShowKeepSwitch(QCheckBox& remove, int keep);
int ReadKeepSwitch(const QCheckBox& remove);

// A click on the chip: the colour dialog from its colour (black while it
// has none); on OK the chip takes the colour and the box loses its tick.
void ConnectChip(QWidget& dialog, CColorStatic& chip, QCheckBox& remove);

} // namespace folvane
