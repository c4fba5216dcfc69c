/*
 * Turns the shown page into a flat, indexed list of accessible controls and tells the platform
 * when that list or the focus changes. Reading builds the list and keeps it for the event in hand;
 * the count, the controls, the presses and the key lookups work on it, so their indices agree.
 * ReadingChanged drops it before notifying, so that the next lookup reads the page anew.
 */
#include "folvane/editor/page_accessible.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace folvane {

namespace {

QAccessible::Role RoleOf(ReadRole role) {
    switch (role) {
    case ReadRole::Text:
        return QAccessible::Paragraph;
    case ReadRole::Picture:
    case ReadRole::Shape:
        return QAccessible::Graphic;
    case ReadRole::Link:
        return QAccessible::Link;
    case ReadRole::Question:
        return QAccessible::Grouping;
    case ReadRole::Choice:
        return QAccessible::RadioButton;
    case ReadRole::Entry:
        return QAccessible::Button;
    }
    return QAccessible::NoRole;
}

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

// ShownPage is no QWidget itself, so this casts across to the window's other base; it gives null
// where the object has none.
QWidget* ShownPage::Window() const {
    return dynamic_cast<QWidget*>(const_cast<ShownPage*>(this));
}

const std::vector<ShownPage::Flat>& ShownPage::Reading() const {
    if (reading_) {
        return *reading_;
    }
    reading_.emplace();
    if (const CPageData* page = PageShown()) {
        for (ReadItem& item : ReadPage(*page, ShownAsOutput())) {
            std::vector<ReadItem> parts = std::move(item.parts);
            item.parts.clear();
            // A holder goes in before its parts, so they can name its index: a text followed by a
            // question with two choices gives the parents -1, -1, 1, 1.
            const int holder = static_cast<int>(reading_->size());
            reading_->push_back({std::move(item), -1});
            for (ReadItem& part : parts) {
                reading_->push_back({std::move(part), holder});
            }
        }
    }
    // Read again for the next events: the page may change in any of them.
    if (QWidget* window = Window()) {
        // The window is the timer's context, so Qt drops the call if the window is destroyed
        // first. References got from Reading end with this reset.
        QTimer::singleShot(0, window, [this] { reading_.reset(); });
    }
    return *reading_;
}

// Key 0 stands for no item and gives -1 without a search.
int ShownPage::IndexOf(uint64_t key) const {
    const std::vector<Flat>& reading = Reading();
    for (std::size_t i = 0; key != 0 && i < reading.size(); ++i) {
        if (reading[i].item.key == key) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int ShownPage::drawnControlCount() const {
    return static_cast<int>(Reading().size());
}

platform::DrawnControl ShownPage::drawnControl(int index) const {
    platform::DrawnControl control;
    const std::vector<Flat>& reading = Reading();
    if (index < 0 || index >= static_cast<int>(reading.size())) {
        return control;
    }
    const Flat& flat = reading[static_cast<std::size_t>(index)];
    const ReadItem& item = flat.item;
    const bool output = ShownAsOutput();
    control.parent = flat.parent;
    control.key = item.key;
    control.role = RoleOf(item.role);
    control.name = Q(item.name);
    control.description = Q(item.description);
    control.rect = PageToWindow(item.bounds);
    control.hasText = item.role == ReadRole::Text || item.role == ReadRole::Entry;
    control.text = Q(item.text);
    // A text without a name is announced by its first 40 UTF-16 units.
    if (control.role == QAccessible::Paragraph && control.name.isEmpty()) {
        control.name = control.text.left(40);
    }
    if (item.role == ReadRole::Choice) {
        control.checkable = true;
        control.checked = item.chosen;
    }
    if (output) {
        control.focusable = item.pressable;
        // In output a choice that cannot be pressed is shown disabled; another item that cannot be
        // pressed stays enabled but takes no focus.
        control.enabled = item.role != ReadRole::Choice || item.pressable;
    } else {
        // The editor's Tab walks the objects of the page.
        control.focusable = flat.parent < 0;
        control.selectable = control.focusable;
        control.selected = item.selected;
    }
    control.focused = KeyItem() == item.key;
    control.pressable = item.pressable;
    return control;
}

bool ShownPage::pressDrawnControl(int index) {
    const std::vector<Flat>& reading = Reading();
    if (index < 0 || index >= static_cast<int>(reading.size()) ||
        !reading[static_cast<std::size_t>(index)].item.pressable) {
        return false;
    }
    // The list is not used after this call, since a press can change the page and so drop it.
    PressPagePoint(reading[static_cast<std::size_t>(index)].item.pressAt);
    return true;
}

void ShownPage::ReadingChanged() {
    reading_.reset();
    QWidget* window = Window();
    platform::notifyDrawnControlsReplaced(window);
    // The focus is told after the replacement, because its index counts in the new list, and is
    // left out while the key stays the same.
    if (const uint64_t keys = KeyItem(); keys != toldKeys_) {
        toldKeys_ = keys;
        platform::notifyDrawnControlFocused(window, IndexOf(keys));
    }
}

// Unlike ReadingChanged, this tells the item even when its key is unchanged, as the keys may come
// back to where they were.
void ShownPage::TellKeyItem() {
    toldKeys_ = KeyItem();
    platform::notifyDrawnControlFocused(Window(), IndexOf(toldKeys_));
}

void TellReadersPageChanged(QWidget* window) {
    if (auto* shown = dynamic_cast<ShownPage*>(window)) {
        shown->ReadingChanged();
    }
}

} // namespace folvane
