/*
 * Turns a tool-bar item list into button records and shows these as child tool buttons in rows.
 * AddButtons makes one QToolButton for each record, and Relayout places them and hands out the
 * pictures, so buttons and pictures can be added in either order. The bitmap size must be set
 * before AddBitmap, which cuts with the size of that moment. A click passes through Clicked, which
 * settles the check group before onCommand hears of it.
 */
#include "plandra/app/tool_bar_ctrl.h"

#include <QToolButton>

namespace plandra {

// The image number counts pictures of the strip, not buttons. In {kItemPlainMode, 5, kItemRowEnd,
// 6} the marker takes picture 0, button 5 gets picture 1 and wraps, the row end takes 2 and button
// 6 gets 3.
std::vector<ToolBarButton> ToolBarButtonsFromItems(const std::vector<std::uint16_t>& items) {
    std::vector<ToolBarButton> buttons;
    ToolButtonStyle mode = ToolButtonStyle::CheckGroup;
    int image = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint16_t item = items[i];
        switch (item) {
        case kItemCheckMode:
        case kItemPlainMode:
        case kItemCheckGroupMode:
            mode = item == kItemCheckMode   ? ToolButtonStyle::Check
                   : item == kItemPlainMode ? ToolButtonStyle::Plain
                                            : ToolButtonStyle::CheckGroup;
            ++image;
            continue;
        // Neither takes a picture here. A 0 between a button and a row end also keeps that button
        // from wrapping, since only the very next item is looked at.
        case 0:
        case kItemRowEnd: // a row end that follows no button
            continue;
        default:
            break;
        }
        ToolBarButton button{item, image++, mode, false};
        if (i + 1 < items.size() && items[i + 1] == kItemRowEnd) {
            button.wrap = true;
            ++image;
            ++i;
        }
        buttons.push_back(button);
    }
    return buttons;
}

CToolBarCtrl::CToolBarCtrl(QWidget* parent) : QWidget(parent) {}

int CToolBarCtrl::AddButtons(const std::vector<ToolBarButton>& buttons) {
    for (const ToolBarButton& spec : buttons) {
        auto* button = new QToolButton(this);
        button->setCheckable(spec.style != ToolButtonStyle::Plain);
        button->setAutoRaise(false);
        button->setFocusPolicy(Qt::NoFocus);
        buttons_.push_back({spec, button});
        // The lambda keeps the command, not a reference to the entry, because buttons_ may move
        // its entries when more are added.
        QObject::connect(button, &QToolButton::clicked, this, [this, command = spec.command] {
            for (const Entry& entry : buttons_)
                if (entry.spec.command == command)
                    Clicked(entry);
        });
    }
    Relayout();
    return static_cast<int>(buttons.size());
}

// Qt has already toggled a checkable button by now, so the group's checked state is set again
// here. setChecked does not emit clicked, so the loop does not lead back to this method.
void CToolBarCtrl::Clicked(const Entry& entry) {
    // A check-group button stays checked when clicked again and unchecks
    // the others of its group.
    if (entry.spec.style == ToolButtonStyle::CheckGroup) {
        for (const Entry& other : buttons_)
            if (other.spec.style == ToolButtonStyle::CheckGroup)
                other.button->setChecked(other.button == entry.button);
    }
    if (onCommand)
        onCommand(entry.spec.command);
}

void CToolBarCtrl::SetButtonSize(QSize size) {
    buttonSize_ = size;
    Relayout();
}

// Pictures are appended, so a second strip continues the numbering of the first. At a width of 16,
// picture 2 is cut from x = 32.
void CToolBarCtrl::AddBitmap(const QImage& strip, int count) {
    for (int i = 0; i < count; ++i)
        images_.push_back(QPixmap::fromImage(
            strip.copy(i * bitmapSize_.width(), 0, bitmapSize_.width(), bitmapSize_.height())));
    Relayout();
}

void CToolBarCtrl::Relayout() {
    int x = 0;
    int y = 0;
    for (const Entry& entry : buttons_) {
        entry.button->setGeometry(x, y, buttonSize_.width(), buttonSize_.height());
        entry.button->setIconSize(bitmapSize_);
        const auto image = static_cast<std::size_t>(entry.spec.image);
        if (image < images_.size())
            entry.button->setIcon(QIcon(images_[image]));
        x += buttonSize_.width();
        if (entry.spec.wrap) {
            x = 0;
            y += buttonSize_.height();
        }
    }
}

// Neither calls onCommand nor unchecks the others of a check group; only a click does that.
void CToolBarCtrl::CheckButton(int command, bool checked) {
    if (QToolButton* button = ButtonOf(command))
        button->setChecked(checked);
}

bool CToolBarCtrl::IsChecked(int command) const {
    const QToolButton* button = ButtonOf(command);
    return button && button->isChecked();
}

QToolButton* CToolBarCtrl::ButtonOf(int command) const {
    for (const Entry& entry : buttons_)
        if (entry.spec.command == command)
            return entry.button;
    return nullptr;
}

} // namespace plandra
