#pragma once
// A window stand-in for the engine and a fixture with one attached canvas.

#include "plandra/paint/paint_manager.h"

#include <gtest/gtest.h>

#include <vector>

namespace plandra::test {

constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kWhite = 0xFFFFFF;
// Red is in the lowest byte of a ColorRef and blue in the third, the reverse of the usual RRGGBB
// notation.
constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kGreen = 0x00FF00;
constexpr ColorRef kBlue = 0xFF0000;

// The bounds and the number of a bitmap's pixels that match.
template <typename Match> QRect BoundsWhere(const CBitmapDC& dc, Match match) {
    // Uniting a null rectangle with another gives the other, so the first match sets the bounds.
    // With no match the result stays null, which tests use to check that a colour is absent.
    QRect bounds;
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
            if (match(dc.GetPixel(x, y)))
                bounds = bounds.united(QRect(x, y, 1, 1));
    return bounds;
}
inline QRect Bounds(const CBitmapDC& dc, ColorRef color) {
    return BoundsWhere(dc, [color](ColorRef pixel) { return pixel == color; });
}
inline int Count(const CBitmapDC& dc, ColorRef color) {
    int count = 0;
    for (int y = 0; y < dc.GetHeight(); ++y)
        for (int x = 0; x < dc.GetWidth(); ++x)
            count += dc.GetPixel(x, y) == color;
    return count;
}

class FakeWindow : public IPaintWindow {
public:
    explicit FakeWindow(QSize size) : size(size) {}
    std::uintptr_t Handle() const override { return handle; }
    QSize ClientSize() const override { return size; }
    // Rectangles add up to one that encloses them all; nothing here clears it between calls.
    void Invalidate(const QRect& rect) override { invalidated = invalidated.united(rect); }
    void InvalidateAll() override { invalidatedAll = true; }
    void SetCapture() override { captured = true; }
    void ReleaseCapture() override { captured = false; }
    void SetCursor(int number) override { cursor = number; }
    QPoint CursorPos() const override { return cursorPos; }

    QSize size;
    // The object's own address gives each window a different handle that isn't zero. A test can
    // set it to 0 to play a window that has not been created yet.
    std::uintptr_t handle = reinterpret_cast<std::uintptr_t>(this);
    QRect invalidated;
    bool invalidatedAll = false;
    bool captured = false;
    int cursor = 0;
    QPoint cursorPos;
};

class NotifyRecorder : public IPaintNotifyTarget {
public:
    int OnPaintNotify(const PaintNotify& notify) override {
        received.push_back(notify);
        return 0;
    }
    std::vector<PaintNotify> received;
};

inline PaintMessage Mouse(PaintMsg id, unsigned flags, int x, int y) {
    PaintMessage message;
    message.id = id;
    message.wParam = flags;
    message.lParam = MakeLParam(x, y);
    return message;
}

// An engine with every tool and one 400 x 300 canvas, current, with a pen
// of width 5 in black.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(0xFFFF, nullptr), window(QSize(400, 300)) {
        engine.AttachWindow(&window);
        engine.SetCurrentWindow(&window);
        // The recorder is connected after the window is set up, so received doesn't start with
        // notes from that set-up.
        engine.SetNotifyWindow(&notes);
        engine.penWidth = engine.eraserWidth = 5;
    }

    CBitmapDC& Canvas() { return *engine.GetCanvasBitmap(&window); }
    ColorRef Pixel(int x, int y) { return Canvas().GetPixel(x, y); }

    void Send(PaintMsg id, unsigned flags, int x, int y) {
        engine.HandleMessage(&window, Mouse(id, flags, x, y));
    }
    // A left-button drag through the points, with extra flags (MK_SHIFT).
    void Drag(const std::vector<QPoint>& points, unsigned flags = 0) {
        // The points must not be empty, as the first and last are read unchecked. The first is the
        // press, each later one a move, and the last is repeated for the release.
        Send(PaintMsg::LButtonDown, MK_LBUTTON | flags, points.front().x(), points.front().y());
        for (std::size_t i = 1; i < points.size(); ++i)
            Send(PaintMsg::MouseMove, MK_LBUTTON | flags, points[i].x(), points[i].y());
        // The release leaves out MK_LBUTTON, as a real one does, because the flags describe the
        // buttons still held.
        Send(PaintMsg::LButtonUp, flags, points.back().x(), points.back().y());
    }
    void Click(int x, int y, unsigned flags = 0) { Drag({QPoint(x, y)}, flags); }
    // The pixels that differ from white.
    int InkCount() { return Canvas().GetWidth() * Canvas().GetHeight() - Count(Canvas(), kWhite); }
    QRect InkBounds() {
        return BoundsWhere(Canvas(), [](ColorRef pixel) { return pixel != kWhite; });
    }

    CPaintManager engine;
    FakeWindow window;
    NotifyRecorder notes;
};

} // namespace plandra::test
