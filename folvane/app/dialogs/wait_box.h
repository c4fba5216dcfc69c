#pragma once
// CWaitDlgBox: the borderless box that asks the user to wait while the
// binder's window thread is busy: a topmost pop-up of 600 x 90 pixels in the
// middle of the primary screen, its one line of text drawn centred and
// thickened (a second time two pixels to the right). The owner holds it and
// takes it away with DestroyWindow.

#include <QPointer>
#include <QWidget>

#include <string>

namespace folvane {

class CWaitDlgBox {
public:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 90;

    CWaitDlgBox() = default;
    ~CWaitDlgBox();
    CWaitDlgBox(const CWaitDlgBox&) = delete;
    CWaitDlgBox& operator=(const CWaitDlgBox&) = delete;

    // Shows the text (code page 932; "しばらくおまちください" when empty): 0
    // when the box is up, -1 when it cannot be made (no application).
    int Show(const std::string& text);
    void DestroyWindow();
    // The box while it is up.
    QWidget* Window() const { return window_; }

private:
    QPointer<QWidget> window_;
};

} // namespace folvane
