#pragma once
// The command bar's tool bar: buttons laid out in rows from a tool-bar
// resource's item list, each with a picture of a strip.

#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QToolButton;

namespace plandra {

// Markers of a tool-bar item list.
enum ToolBarMarker : std::uint16_t {
    kItemRowEnd = 32900,
    kItemCheckMode = 32901,
    kItemPlainMode = 32902,
    kItemCheckGroupMode = 32903,
};

enum class ToolButtonStyle { Plain, Check, CheckGroup };

struct ToolBarButton {
    int command = 0;
    int image = 0;
    ToolButtonStyle style = ToolButtonStyle::CheckGroup;
    bool wrap = false; // the row ends after it
};

// The buttons an item list makes: markers set the mode of the buttons that
// follow and use up a picture, a row end after a button wraps it and uses
// up one more; 0 has no effect.
std::vector<ToolBarButton> ToolBarButtonsFromItems(const std::vector<std::uint16_t>& items);

class CToolBarCtrl : public QWidget {
public:
    explicit CToolBarCtrl(QWidget* parent);

    // Adds the buttons; returns how many were added.
    int AddButtons(const std::vector<ToolBarButton>& buttons);
    void SetButtonSize(QSize size);
    void SetBitmapSize(QSize size) { bitmapSize_ = size; }
    // Cuts count pictures of the bitmap size from a strip.
    void AddBitmap(const QImage& strip, int count);
    // Checks or unchecks a button; nothing for a command it has no button for.
    void CheckButton(int command, bool checked);
    bool IsChecked(int command) const;
    QToolButton* ButtonOf(int command) const;
    int ButtonCount() const { return static_cast<int>(buttons_.size()); }

    // Receives the command of a clicked button.
    std::function<void(int)> onCommand;

private:
    struct Entry {
        ToolBarButton spec;
        QToolButton* button;
    };
    void Clicked(const Entry& entry);
    void Relayout();

    std::vector<Entry> buttons_;
    std::vector<QPixmap> images_;
    QSize buttonSize_{23, 22};
    QSize bitmapSize_{16, 15};
};

} // namespace plandra
