#pragma once
// The buttons of the editor's tool bars without a window: the button
// record, one bar's copy of its table with the setters the child view
// calls after every change, the layout that painting and hit testing share,
// and the place of each button's picture in its strip.
//
// A strip holds the buttons' squares of the bar's button size S side by
// side, in four rows of looks: 0 normal, 1 pressed or on, 2 mixed (the
// selected objects differ), 3 disabled.

#include "folvane/document/objects/stated_value.h"

#include <QPoint>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace folvane {

enum ToolButtonKind : int32_t {
    kImageButton = 0,
    // Shows its colour in the middle of its picture.
    kColourButton = 2,
    // A wider picture with a text over it (a size or a face); its image is
    // the strip's x times 1000 plus its width.
    kTextButton = 3,
};

// One record of a bar's table.
struct ToolButtonSpec {
    int32_t command = 0;
    int32_t image = 0;
    const char* tooltip = nullptr; // UTF-8
    int32_t kind = kImageButton;
};
using ToolBarTable = std::span<const ToolButtonSpec>;

// The image of a text button at x, width pixels wide.
constexpr int32_t WideImage(int x, int width) {
    return x * 1000 + width;
}

struct ToolButton {
    uint8_t present = 0;
    // While the button is being clicked.
    uint8_t pressed = 0;
    // Neither reacts nor shows a tooltip.
    uint8_t disabled = 0;
    // 0 off, 1 on, 2 mixed.
    uint8_t check = 0;
    int32_t image = 0;
    int32_t command = 0;
    int32_t kind = kImageButton;
    // What a text button shows, code page 932, NUL-terminated.
    std::array<char, 100> text{};
    // What a colour button and a "文字の色" button show (COLORREF).
    uint32_t colour = 0;
    const char* tooltip = nullptr; // UTF-8
};

// The look row of a button in its strip.
int ToolButtonLook(const ToolButton& button);

class ToolButtonSet {
public:
    static constexpr int kMaxButtons = 50;

    // The records of the table up to the first that is not present, at most
    // 50; every button present, enabled and unchecked.
    void Load(ToolBarTable table);
    // Buttons whose command nothing carries out yet stay disabled whatever
    // the setters say.
    void SetCommandGate(const std::function<bool(int command)>& built);

    int count() const { return count_; }
    const ToolButton& operator[](int i) const { return buttons_.at(static_cast<std::size_t>(i)); }
    ToolButton& operator[](int i) { return buttons_.at(static_cast<std::size_t>(i)); }
    // Disabled by a setter or by the command gate.
    bool IsDisabled(int i) const;
    // The first button of the command; null when none has it.
    ToolButton* Find(int command);
    const ToolButton* Find(int command) const;

    // The setters, each on the first button of the command (nothing when
    // no button has it); none of them repaints.
    // The text (at most 100 characters) in code page 932, cut at a character
    // that no longer fits the field.
    void SetButtonText(std::u16string_view text, int command);
    template <typename T> void SetCheckFromState(const StatedValue<T>& attribute, int command) {
        SetCheckFromState(attribute.state, attribute.value != T{}, command);
    }
    void SetCheckFromState(uint8_t state, bool value, int command);
    template <typename T>
    void SetCheckByValue(const StatedValue<T>& attribute, int command, T buttonValue) {
        SetCheckByValue(attribute.state, attribute.value == buttonValue, command);
    }
    void SetCheckByValue(uint8_t state, bool equal, int command);
    void SetCheck(int command, int a, int b);
    // The free-rotation button.
    void SetFreeRotationCheck(bool on);
    void SetDisabled(int command, bool disabled);
    void SetColor(int command, uint32_t colour);

    // Left to right from x 0 in rows of the button size: a text button takes
    // its width, every other button the size; once x reaches the client
    // width the next button starts a new row below.
    QRect ButtonRect(int i, int clientWidth, int size) const;
    // Where the last row's buttons end (the rest of that row is ground).
    QRect RowRest(int clientWidth, int size) const;
    // The enabled button under the point; -1 when none.
    int HitTest(QPoint point, int clientWidth, int size) const;
    // The button's picture in the strip, in its look's row.
    QRect SourceRect(int i, int size) const;

private:
    std::array<ToolButton, kMaxButtons> buttons_{};
    std::array<bool, kMaxButtons> unbuilt_{};
    int count_ = 0;
};

} // namespace folvane
