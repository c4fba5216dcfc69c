#pragma once
// The desk tool's drawing engine: one tool object per tool bit, the drawing
// settings all tools share, one canvas (bitmap and history) per attached
// window, a timer whose ticks drive the current tool, and the background
// picture the eraser brings back. A window passes its messages to
// HandleMessage; the engine paints the window from the canvas and hands
// mouse and key input to the current tool. It knows nothing of menus,
// commands or files.

#include "plandra/paint/bitmap_dc.h"
#include "plandra/paint/paint_history.h"
#include "plandra/paint/paint_tool.h"
#include "plandra/paint/paint_types.h"

#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace plandra {

class CStampImage;

// A font description as the text tool keeps it; the face name is code page
// 932.
struct LogFont {
    std::int32_t lfHeight = 0; // negative: the character height in pixels
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 400;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    std::string lfFaceName;
};

// Asked by the text tool for its text (rows separated by "\r\n", code page
// 932), colour and font; true accepts what it left in them.
using TextInputCallback = std::function<bool(std::string* text, ColorRef* color, LogFont* font)>;

// Tool bits.
enum ToolBit : int {
    kToolFreeLine = 0x0001,
    kToolLine = 0x0002,
    kToolArrow = 0x0004,
    kToolRectangle = 0x0008,
    kToolEllipse = 0x0010,
    kToolRoundRect = 0x0020,
    kToolFilledRectangle = 0x0040,
    kToolFilledEllipse = 0x0080,
    kToolFilledRoundRect = 0x0100,
    kToolFill = 0x0200,
    kToolColorPick = 0x0400,
    kToolEraser = 0x0800,
    kToolAirbrush = 0x1000,
    kToolStamp = 0x2000,
    kToolSelect = 0x4000,
    kToolText = 0x8000,
};

struct CPaintCanvas {
    // Input reaches the tools only for canvases whose flag is set.
    int input = 1;
    CBitmapDC bitmap;
    CPaintHistory history;
};

class CPaintManager;

// Drives the current tool's OnTimer.
class CPaintTimerWnd {
public:
    explicit CPaintTimerWnd(CPaintManager* manager);
    void StartTimer(int milliseconds);
    void StopTimer();
    // 1 while the timer runs, else 0.
    int TimerId() const { return timerId_; }

private:
    CPaintManager* manager_;
    QTimer timer_;
    int timerId_ = 0;
};

class CPaintManager {
public:
    CPaintManager(unsigned toolMask, TextInputCallback textCallback);
    ~CPaintManager();
    CPaintManager(const CPaintManager&) = delete;
    CPaintManager& operator=(const CPaintManager&) = delete;

    // The settings the tools share; the program sets the pen and eraser
    // widths directly, always to the same value.
    int penWidth = 1;
    int eraserWidth = 15;
    int airbrushRadius = 12;
    int airbrushDots = 20;
    // 1: the selection tool whites out the area it lifts; 0: it copies.
    int selectionMode = 0;

    void AttachWindow(IPaintWindow* window);
    void DetachWindow(IPaintWindow* window);
    void SetCurrentWindow(IPaintWindow* window);
    void SetNotifyWindow(IPaintNotifyTarget* target) { notifyTarget_ = target; }
    // The window's message hook; it never consumes a message.
    void HandleMessage(IPaintWindow* window, const PaintMessage& message);

    CPaintCanvas* GetCurrentCanvas() const { return currentCanvas_; }
    CPaintCanvas* FindCanvas(IPaintWindow* window) const;
    CBitmapDC* GetCanvasBitmap(IPaintWindow* window) const;
    CPaintTool* GetCurrentTool() const;
    // The tool of a bit, none when the engine has no tool for it.
    CPaintTool* GetTool(int bit) const;
    int GetToolBit() const { return toolBit_; }
    IPaintWindow* GetCurrentWindow() const { return currentWindow_; }
    ColorRef GetColor() const { return color_; }
    ColorRef GetBackColor() const { return backColor_; }
    int IsModified() const { return modified_; }
    bool CanUndo(IPaintWindow* window = nullptr) const;
    bool CanRedo(IPaintWindow* window = nullptr) const;
    const CBitmapDC* GetBackground() const { return background_; }
    CPaintTimerWnd* GetTimerWindow() const { return timerWindow_.get(); }
    const TextInputCallback& GetTextCallback() const { return textCallback_; }
    int GetHistoryDepth() const { return historyDepth_; }

    void SelectTool(int bit);
    void SetColor(ColorRef color);
    void SetBackColor(ColorRef color);
    int SetModified(int modified) { return modified_ = modified; }
    // Hands the picture to the stamp tool; 0 without one.
    int SetStamp(const CStampImage& stamp);
    void SaveUndoState();
    // Readies the current canvas's history for its next save (see
    // CPaintHistory::Prepare): work for the time after the screen is drawn.
    void PrepareUndoState();
    void Undo(IPaintWindow* window = nullptr);
    void Redo(IPaintWindow* window = nullptr);
    void SetHistoryDepth(int depth);
    void ClearHistories();
    void FillCanvas(ColorRef color);
    // The picture the eraser copies back; none: the eraser paints white.
    // Not owned.
    void SetBackground(const CBitmapDC* background) { background_ = background; }
    void Notify(int code, int value1, int value2);
    void OnTimerTick();

private:
    CPaintCanvas* currentCanvas_ = nullptr;
    std::map<int, std::unique_ptr<CPaintTool>> tools_;
    int modified_ = 0;
    IPaintWindow* currentWindow_ = nullptr;
    std::unique_ptr<CPaintTool> nullTool_;
    IPaintNotifyTarget* notifyTarget_ = nullptr;
    int toolBit_ = kToolFreeLine;
    ColorRef color_ = 0x000000;
    ColorRef backColor_ = 0xFFFFFF;
    TextInputCallback textCallback_;
    int historyDepth_ = 1;
    std::unique_ptr<CPaintTimerWnd> timerWindow_;
    std::map<std::uintptr_t, std::unique_ptr<CPaintCanvas>> canvases_;
    const CBitmapDC* background_ = nullptr;
};

} // namespace plandra
