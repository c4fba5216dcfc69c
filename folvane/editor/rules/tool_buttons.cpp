/*
 * Keeps one bar's buttons and answers how they look, where they lie and which one is hit. Load
 * comes first, then SetCommandGate, because Load clears the gate along with the buttons; the
 * setters may follow in any order. ButtonRect is the single source of the layout, used by RowRest
 * and HitTest, so painting from it matches the clicks.
 */
#include "folvane/editor/rules/tool_buttons.h"

#include "folvane/editor/rules/command_ids.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>

namespace folvane {

// Disabled wins over pressed, and pressed over mixed, so a mixed button shows row 1 while it is
// held down.
int ToolButtonLook(const ToolButton& button) {
    if (button.disabled) {
        return 3;
    }
    if (button.pressed || button.check == 1) {
        return 1;
    }
    return button.check == 2 ? 2 : 0;
}

void ToolButtonSet::Load(ToolBarTable table) {
    buttons_ = {};
    unbuilt_ = {};
    count_ = 0;
    for (const ToolButtonSpec& spec : table) {
        if (spec.command == 0 || count_ == kMaxButtons) {
            break;
        }
        ToolButton& button = buttons_[static_cast<std::size_t>(count_++)];
        button.present = 1;
        button.image = spec.image;
        button.command = spec.command;
        button.kind = spec.kind;
        button.tooltip = spec.tooltip;
    }
}

// The answers are stored for the buttons loaded now, so the gate has to be set again after each
// Load.
void ToolButtonSet::SetCommandGate(const std::function<bool(int)>& built) {
    for (int i = 0; i < count_; ++i) {
        unbuilt_[static_cast<std::size_t>(i)] = !built((*this)[i].command);
    }
}

bool ToolButtonSet::IsDisabled(int i) const {
    return (*this)[i].disabled != 0 || unbuilt_.at(static_cast<std::size_t>(i));
}

ToolButton* ToolButtonSet::Find(int command) {
    for (int i = 0; i < count_; ++i) {
        if ((*this)[i].command == command) {
            return &(*this)[i];
        }
    }
    return nullptr;
}

const ToolButton* ToolButtonSet::Find(int command) const {
    return const_cast<ToolButtonSet*>(this)->Find(command);
}

void ToolButtonSet::SetButtonText(std::u16string_view text, int command) {
    ToolButton* button = Find(command);
    if (button == nullptr) {
        return;
    }
    // The field keeps its last byte for the NUL, leaving 99: of 60 two-byte characters, 49 fit in
    // 98 bytes. Clearing the field first supplies the NUL and removes the rest of a longer old
    // text.
    const std::string bytes = platform::utf16ToCp932(text.substr(0, 100));
    const std::size_t fits = platform::safeCutLength(bytes, button->text.size() - 1);
    button->text = {};
    std::memcpy(button->text.data(), bytes.data(), fits);
}

void ToolButtonSet::SetCheckFromState(uint8_t state, bool value, int command) {
    if (ToolButton* button = Find(command)) {
        button->check = state == 1 ? (value ? 1 : 0) : 2;
    }
}

void ToolButtonSet::SetCheckByValue(uint8_t state, bool equal, int command) {
    if (ToolButton* button = Find(command)) {
        button->check = state == 1 ? (equal ? 1 : 0) : 2;
    }
}

void ToolButtonSet::SetCheck(int command, int a, int b) {
    if (ToolButton* button = Find(command)) {
        button->check = a == b ? 1 : 0;
    }
}

void ToolButtonSet::SetFreeRotationCheck(bool on) {
    if (ToolButton* button = Find(kCmdFreeRotation)) {
        button->check = on ? 1 : 0;
    }
}

void ToolButtonSet::SetDisabled(int command, bool disabled) {
    if (ToolButton* button = Find(command)) {
        button->disabled = disabled ? 1 : 0;
    }
}

void ToolButtonSet::SetColor(int command, uint32_t colour) {
    if (ToolButton* button = Find(command)) {
        button->colour = colour;
    }
}

QRect ToolButtonSet::ButtonRect(int i, int clientWidth, int size) const {
    int x = 0;
    int y = 0;
    for (int k = 0; k < count_; ++k) {
        const ToolButton& button = (*this)[k];
        const int width = button.kind == kTextButton ? button.image % 1000 : size;
        if (k == i) {
            return {x, y, width, size};
        }
        x += width;
        // The wrap is tested after placing a button, so the last one in a row may stick out. At
        // size 36 and width 100, buttons start at 0, 36 and 72, and the fourth at x 0, y 36.
        if (x >= clientWidth) {
            x = 0;
            y += size;
        }
    }
    return {};
}

QRect ToolButtonSet::RowRest(int clientWidth, int size) const {
    if (count_ == 0) {
        return {0, 0, clientWidth, size};
    }
    const QRect last = ButtonRect(count_ - 1, clientWidth, size);
    // QRect::right() is the last pixel inside, hence the + 1; the maximum keeps the width from
    // going negative when the last button sticks out.
    return {last.right() + 1, last.top(), std::max(clientWidth - last.right() - 1, 0), size};
}

int ToolButtonSet::HitTest(QPoint point, int clientWidth, int size) const {
    for (int i = 0; i < count_; ++i) {
        if (ButtonRect(i, clientWidth, size).contains(point)) {
            return IsDisabled(i) ? -1 : i;
        }
    }
    return -1;
}

QRect ToolButtonSet::SourceRect(int i, int size) const {
    // Works on a copy so that the gate affects the look without overwriting the setter's own
    // disabled flag.
    ToolButton shown = (*this)[i];
    shown.disabled = IsDisabled(i) ? 1 : 0;
    const int row = ToolButtonLook(shown) * size;
    if (shown.kind == kTextButton) {
        // Image 396065 splits into x 396 and width 65; a mixed button at size 36 takes row y 72.
        return {shown.image / 1000, row, shown.image % 1000, size};
    }
    return {shown.image * size, row, size, size};
}

} // namespace folvane
