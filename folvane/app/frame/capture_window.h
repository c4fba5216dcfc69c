#pragma once
// CCaptureWindow: the screen capture of the object bar's "がめんとりこみ".
// With the editor hidden it covers the whole screen, showing the screen as
// it was (a photo of the screen: platform/screen_picture.h, through the
// desktop's portal on Wayland), so the user sees the desktop and drags a
// rubber band over it. After "とりこみますか？" the
// pixels under the band become a new picture frame at the centre of the
// current page. A release of the left button always ends the capture, a
// right click cancels it; either way the editor comes back and the window
// goes. Where there is no photo (the portal refused it, is missing or did
// not answer in time), the user is told so and nothing is added.

#include "folvane/app/frame/rules/capture_tracker.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QScreen;

namespace folvane {

class CPageDocument;

class CCaptureWindow : public QWidget {
public:
    // owner is the main frame, hidden while the capture runs; done runs
    // once the capture has ended, after the owner is shown again.
    CCaptureWindow(QWidget* owner, CPageDocument& document, std::function<void()> done);
    ~CCaptureWindow() override;
    CCaptureWindow(const CCaptureWindow&) = delete;
    CCaptureWindow& operator=(const CCaptureWindow&) = delete;

    // Takes the photo of the screen and shows the window over it once it
    // has it; without one the message and the end.
    void Start();

    // What the rubber band covers now, in screen pixels.
    FrameRect Band() const { return tracker_.NormalizedRect(); }
    bool Tracking() const { return tracking_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowOver(const QImage& photo, QScreen* screen);
    // The band's pixels into a picture frame of the current page.
    void Capture(const FrameRect& band);
    // The owner shown again without activation, the window destroyed.
    void End();

    QWidget* owner_;
    CPageDocument& document_;
    std::function<void()> done_;
    QImage screen_;
    CmyRectTracker tracker_;
    bool tracking_ = false;
    bool ended_ = false;
};

// The pixels of rect (inside image) as rows from the top without gaps, each
// pixel blue, green, red.
std::vector<uint8_t> BgrPixels(const QImage& image, const QRect& rect);

} // namespace folvane
