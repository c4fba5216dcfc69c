#pragma once
// CColorStatic: the colour chip of the binder's colour and property
// dialogs. It shows its colour, or black with a grey "？？" while it has
// none, and tells its dialog when it is clicked (a notifying static). It is
// a button to the keys (a stop of Tab, pressed by Space, framed while it has
// them) and to a screen reader, named by its label (the label's buddy),
// its colour the description.

#include <QAbstractButton>

#include <cstdint>
#include <functional>

namespace folvane {

class CColorStatic : public QAbstractButton {
public:
    explicit CColorStatic(QWidget* parent = nullptr);

    bool HasColor() const { return hasColor_; }
    // A colour reference (red in the low byte).
    uint32_t Color() const { return color_; }
    // Both repaint the chip.
    void SetColor(uint32_t color);
    void SetColor(bool hasColor, uint32_t color);
    void SetClicked(std::function<void()> clicked) { clicked_ = std::move(clicked); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Describe();

    bool hasColor_ = false;
    uint32_t color_ = 0;
    std::function<void()> clicked_;
};

} // namespace folvane
