#pragma once
// CFontPointDialog, dialog 136: the font size pop-up. A list of the sizes 8
// to 96 at the mouse cursor (8 pixels right of and below it) with the
// current size selected; picking a size ends it with 1, Esc or a press
// outside it ends it with 2 and nothing else (the press goes nowhere).

#include <QWidget>

class QEventLoop;
class QListWidget;

namespace folvane {

class CFontPointDialog : public QWidget {
public:
    static constexpr int kSmallest = 8;
    static constexpr int kLargest = 96;

    // Made at once at the cursor, with the current size (0 when the
    // selection's sizes differ).
    CFontPointDialog(float size, QWidget* parent);

    // Shows the pop-up and waits until a size is chosen (1) or the pop-up
    // is cancelled (2); it is gone when this returns.
    int TrackPopup();

    float size = 0.0f;
    // 0 while open, 1 chosen, 2 cancelled.
    int result = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Choose(int row);

    QListWidget* list_ = nullptr;
    QEventLoop* loop_ = nullptr;
};

} // namespace folvane
