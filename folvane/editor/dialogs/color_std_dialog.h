#pragma once
// CColorStdDialog: the colour dialog behind every colour of the binder,
// Qt's own titled "色のせってい", started at a colour (the callers' RGB
// initialisation). Colours are colour references (red in the low byte).

#include <QColor>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace folvane {

uint32_t RefOfColor(const QColor& color);

class CColorStdDialog {
public:
    CColorStdDialog(QWidget* parent, uint32_t initial);

    // 1 (OK) with the chosen colour, 2 (cancelled) with the initial one.
    int DoModal();
    uint32_t GetColor() const { return color_; }

private:
    QWidget* parent_;
    uint32_t color_;
};

// A colour chip's click: the dialog from the chip's colour (black while it
// has none); the chosen colour, nothing when cancelled.
std::optional<uint32_t> ChooseChipColor(QWidget* parent, bool hasColor, uint32_t color);

} // namespace folvane
