#pragma once
// What the paint engine shares with the windows it draws for: colours as
// the program holds them, the message hook's messages and flags, cursor
// numbers, the notification record, and the window interface.

#include "platform/virtual_keys.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

class QPainter;

namespace plandra {

// 0x00BBGGRR: red in the low byte.
using ColorRef = std::uint32_t;

constexpr ColorRef MakeColorRef(int red, int green, int blue) {
    return static_cast<ColorRef>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
inline QColor ToQColor(ColorRef color) {
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
inline QRgb ToQRgb(ColorRef color) {
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}
inline ColorRef FromQRgb(QRgb rgb) {
    return MakeColorRef(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// Button and key state of a mouse message (its wParam).
enum MouseFlags : unsigned {
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
};

// Virtual keys the tools read (the arrows).
using enum platform::VirtualKey;

// Cursors: the application's cursor resources by number, and the system's.
enum CursorNumber : int {
    kCursorStamp = 130,
    kCursorText = 133,
    kCursorAirbrush = 158,
    kCursorEraser = 159,
    kCursorColorPick = 160,
    kCursorFill = 161,
    kCursorFreeLine = 162,
    kCursorCross = 163,
    IDC_ARROW = 32512,
    IDC_WAIT = 32514,
    IDC_SIZENWSE = 32642,
    IDC_SIZENESW = 32643,
    IDC_SIZEWE = 32644,
    IDC_SIZENS = 32645,
    IDC_SIZEALL = 32646,
};

// The messages the engine's hook looks at.
enum class PaintMsg {
    Size,
    SetFocus,
    Paint,
    SetCursor,
    KeyDown,
    MouseMove,
    LButtonDown,
    LButtonUp,
    LButtonDblClk,
    RButtonDown,
    RButtonUp,
    Other,
};

// One message for the hook. Mouse messages carry the point in lParam as two
// 16-bit words (x low, y high), sizes the width and height; a key message
// carries the virtual key in wParam, the repeat count and the flags in the
// two words of lParam. A paint message carries the window's painter and the
// box that needs painting.
struct PaintMessage {
    PaintMsg id = PaintMsg::Other;
    unsigned wParam = 0;
    std::uint32_t lParam = 0;
    QPainter* painter = nullptr;
    QRect clipBox;
};

constexpr std::uint32_t MakeLParam(int low, int high) {
    return (static_cast<std::uint32_t>(low) & 0xFFFF) |
           ((static_cast<std::uint32_t>(high) & 0xFFFF) << 16);
}
inline int LowWord(std::uint32_t value) {
    return static_cast<int>(value & 0xFFFF);
}
inline int HighWord(std::uint32_t value) {
    return static_cast<int>((value >> 16) & 0xFFFF);
}
inline int SignedLowWord(std::uint32_t value) {
    return static_cast<std::int16_t>(value & 0xFFFF);
}
inline int SignedHighWord(std::uint32_t value) {
    return static_cast<std::int16_t>((value >> 16) & 0xFFFF);
}

// The record of a notification; it lives only for the duration of the call.
struct PaintNotify {
    std::int32_t code = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;

    bool operator==(const PaintNotify&) const = default;
};

inline constexpr std::int32_t kNotifyToolChanged = 1;
inline constexpr std::int32_t kNotifyColorChanged = 2;

// What the engine needs of a window it draws for.
class IPaintWindow {
public:
    virtual ~IPaintWindow() = default;
    // 0 while the window has no handle (not created or already destroyed).
    virtual std::uintptr_t Handle() const = 0;
    virtual QSize ClientSize() const = 0;
    // Marks a rectangle of the client area for painting, without erasing.
    virtual void Invalidate(const QRect& rect) = 0;
    virtual void InvalidateAll() = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual void SetCursor(int cursorNumber) = 0;
    // The mouse cursor's present position in client coordinates.
    virtual QPoint CursorPos() const = 0;
};

// The receiver of the engine's notifications; called synchronously.
class IPaintNotifyTarget {
public:
    virtual ~IPaintNotifyTarget() = default;
    virtual int OnPaintNotify(const PaintNotify& notify) = 0;
};

} // namespace plandra
