/*
 * Window messages come in through HandleMessage, which resizes or paints from the window's canvas,
 * or passes input on to the current tool. Canvases are owned by a map keyed by window handle, and
 * the current canvas is a plain pointer into it, so it has to be cleared when its entry goes.
 * Tools are built once from the mask and hold a pointer back to the manager. Undo state is per
 * canvas and has to be saved before the picture is changed.
 */
#include "plandra/paint/paint_manager.h"

#include "plandra/paint/dib_image.h"
#include "plandra/paint/drawing_tools.h"
#include "plandra/paint/select_tool.h"
#include "plandra/paint/text_tool.h"

#include <QPainter>

#include <cstdlib>
#include <ctime>

namespace plandra {
namespace {

// Expects a single bit and returns null for one without a tool. The shape numbers follow
// CShapeTool: 0 to 2 are outlines, 3 to 5 the same shapes filled.
std::unique_ptr<CPaintTool> MakeTool(int bit, CPaintManager* manager) {
    switch (bit) {
    case kToolFreeLine:
        return std::make_unique<CFreeLineTool>(manager);
    case kToolLine:
        return std::make_unique<CLineTool>(manager);
    case kToolArrow:
        return std::make_unique<CArrowTool>(manager);
    case kToolRectangle:
        return std::make_unique<CShapeTool>(manager, 0);
    case kToolEllipse:
        return std::make_unique<CShapeTool>(manager, 1);
    case kToolRoundRect:
        return std::make_unique<CShapeTool>(manager, 2);
    case kToolFilledRectangle:
        return std::make_unique<CShapeTool>(manager, 3);
    case kToolFilledEllipse:
        return std::make_unique<CShapeTool>(manager, 4);
    case kToolFilledRoundRect:
        return std::make_unique<CShapeTool>(manager, 5);
    case kToolFill:
        return std::make_unique<CFillTool>(manager);
    case kToolColorPick:
        return std::make_unique<CColorPickTool>(manager);
    case kToolEraser:
        return std::make_unique<CEraserTool>(manager);
    case kToolAirbrush:
        return std::make_unique<CAirbrushTool>(manager);
    case kToolStamp:
        return std::make_unique<CStampTool>(manager);
    case kToolSelect:
        return std::make_unique<CSelectTool>(manager);
    case kToolText:
        return std::make_unique<CTextTool>(manager);
    default:
        return nullptr;
    }
}

} // namespace

CPaintTimerWnd::CPaintTimerWnd(CPaintManager* manager) : manager_(manager) {
    timer_.setObjectName(QStringLiteral("PaintTimer Notification Window"));
    // The lambda keeps this, which is sound because timer_ is a member: the connection ends with
    // the object, and a QTimer member makes the class impossible to copy or move.
    QObject::connect(&timer_, &QTimer::timeout, [this] { manager_->OnTimerTick(); });
}

void CPaintTimerWnd::StartTimer(int milliseconds) {
    StopTimer();
    timer_.start(milliseconds);
    timerId_ = 1;
}

void CPaintTimerWnd::StopTimer() {
    timer_.stop();
    timerId_ = 0;
}

CPaintManager::CPaintManager(unsigned toolMask, TextInputCallback textCallback)
    : textCallback_(std::move(textCallback)) {
    // The airbrush sprays random dots.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // Each set bit gets its own tool: a mask of 0x0005 builds the free line (0x0001) and the arrow
    // (0x0004). Bits that MakeTool doesn't know are skipped.
    for (int position = 0; position < 32; ++position) {
        const unsigned bit = 1u << position;
        if ((toolMask & bit) == 0)
            continue;
        if (auto tool = MakeTool(static_cast<int>(bit), this))
            tools_.emplace(static_cast<int>(bit), std::move(tool));
    }
    nullTool_ = std::make_unique<CPaintTool>(this);
    timerWindow_ = std::make_unique<CPaintTimerWnd>(this);
    modified_ = 0;
}

CPaintManager::~CPaintManager() {
    // The timer goes first, so that no tick can reach a tool that is already destroyed.
    timerWindow_.reset();
    canvases_.clear();
    tools_.clear();
    nullTool_.reset();
}

CPaintCanvas* CPaintManager::FindCanvas(IPaintWindow* window) const {
    if (!window || !window->Handle())
        return nullptr;
    const auto it = canvases_.find(window->Handle());
    return it == canvases_.end() ? nullptr : it->second.get();
}

CBitmapDC* CPaintManager::GetCanvasBitmap(IPaintWindow* window) const {
    CPaintCanvas* canvas = FindCanvas(window);
    return canvas ? &canvas->bitmap : nullptr;
}

CPaintTool* CPaintManager::GetTool(int bit) const {
    const auto it = tools_.find(bit);
    return it == tools_.end() ? nullptr : it->second.get();
}

// Falls back to the plain CPaintTool when the bit has no tool, so callers use the result without a
// null check.
CPaintTool* CPaintManager::GetCurrentTool() const {
    CPaintTool* tool = GetTool(toolBit_);
    return tool ? tool : nullTool_.get();
}

bool CPaintManager::CanUndo(IPaintWindow* window) const {
    const CPaintCanvas* canvas = FindCanvas(window ? window : currentWindow_);
    return canvas && canvas->history.CanUndo();
}

bool CPaintManager::CanRedo(IPaintWindow* window) const {
    const CPaintCanvas* canvas = FindCanvas(window ? window : currentWindow_);
    return canvas && canvas->history.CanRedo();
}

void CPaintManager::AttachWindow(IPaintWindow* window) {
    if (!window || !window->Handle() || FindCanvas(window))
        return;
    auto canvas = std::make_unique<CPaintCanvas>();
    const QSize size = window->ClientSize();
    canvas->bitmap.Create(size.width(), size.height(), CBitmapDC::kDibSection);
    canvas->history.SetDepth(historyDepth_);
    // The raw pointer stays valid after the move below, as the map takes over the unique_ptr and
    // the canvas itself doesn't move.
    currentCanvas_ = canvas.get();
    canvases_.emplace(window->Handle(), std::move(canvas));
}

void CPaintManager::DetachWindow(IPaintWindow* window) {
    if (!window || !window->Handle())
        return;
    // The tool is deactivated while the canvas still exists, so it can still reach the picture.
    GetCurrentTool()->OnDeactivate();
    const auto it = canvases_.find(window->Handle());
    if (it != canvases_.end()) {
        // An attached window's canvas is current before any window is.
        if (currentCanvas_ == it->second.get())
            currentCanvas_ = nullptr;
        canvases_.erase(it);
    }
    if (window == currentWindow_) {
        currentWindow_ = nullptr;
        currentCanvas_ = nullptr;
    }
}

void CPaintManager::SetCurrentWindow(IPaintWindow* window) {
    if (window == currentWindow_)
        return;
    // Cancelling comes before the switch, so the tool still sees the old window and canvas. Naming
    // the window that is already current cancels nothing.
    GetCurrentTool()->OnCancel();
    currentWindow_ = window;
    currentCanvas_ = FindCanvas(window);
}

void CPaintManager::HandleMessage(IPaintWindow* window, const PaintMessage& message) {
    CPaintTool* tool = GetCurrentTool();
    CPaintCanvas* canvas = FindCanvas(window);
    // Mouse positions are signed, as they can lie left of or above the window: an lParam of
    // 0x000AFFFB gives x = -5 and y = 10.
    const int x = SignedLowWord(message.lParam);
    const int y = SignedHighWord(message.lParam);
    const unsigned flags = message.wParam;
    switch (message.id) {
    case PaintMsg::Size:
        if (canvas)
            canvas->bitmap.Resize(LowWord(message.lParam), HighWord(message.lParam));
        return;
    case PaintMsg::SetFocus:
        if (window && window->Handle())
            SetCurrentWindow(window);
        return;
    case PaintMsg::Paint:
        if (canvas && message.painter && !message.clipBox.isEmpty()) {
            // The box grows by one pixel to the right and below, so 10 by 10 becomes 11 by 11. It
            // serves as both target position and source area, as canvas and window share
            // coordinates.
            const QRect box = message.clipBox.adjusted(0, 0, 1, 1);
            message.painter->drawImage(box.topLeft(), canvas->bitmap.Image(), box);
        }
        return;
    case PaintMsg::SetCursor:
        tool->OnSetCursor(window);
        return;
    default:
        break;
    }
    // Size, focus, paint and cursor messages are handled above, so a canvas with its input flag at
    // 0 still resizes and repaints. A window without a canvas passes this test.
    if (canvas && !canvas->input)
        return;
    switch (message.id) {
    case PaintMsg::KeyDown:
        tool->OnKeyDown(message.wParam, LowWord(message.lParam), HighWord(message.lParam));
        break;
    case PaintMsg::MouseMove:
        tool->OnMouseMove(flags, x, y);
        break;
    case PaintMsg::LButtonDown:
        SetCurrentWindow(window);
        // SetCurrentWindow may have run the tool's OnCancel, so the tool is looked up again for
        // the press.
        GetCurrentTool()->OnLButtonDown(flags, x, y);
        break;
    case PaintMsg::LButtonUp:
        tool->OnLButtonUp(flags, x, y);
        break;
    case PaintMsg::LButtonDblClk:
        tool->OnLButtonDblClk(flags, x, y);
        break;
    case PaintMsg::RButtonDown:
        SetCurrentWindow(window);
        GetCurrentTool()->OnRButtonDown(flags | MK_RBUTTON, x, y);
        break;
    case PaintMsg::RButtonUp:
        // The button flags of a release no longer include the button let go, so it is added here;
        // the tool then sees the same flag at both ends of a right-button stroke.
        tool->OnRButtonUp(flags | MK_RBUTTON, x, y);
        break;
    default:
        break;
    }
}

void CPaintManager::SelectTool(int bit) {
    // The current bit needs a tool too. Since toolBit_ starts as kToolFreeLine, the mask has to
    // include that bit for any selection to work.
    if (!GetTool(toolBit_) || bit == toolBit_)
        return;
    CPaintTool* next = GetTool(bit);
    if (!next)
        return;
    GetCurrentTool()->OnDeactivate();
    // During both callbacks toolBit_ still names the old tool, so GetCurrentTool returns that one.
    // The notification goes out after the change, with the old and the new bit.
    next->OnActivate();
    const int previous = toolBit_;
    toolBit_ = bit;
    Notify(kNotifyToolChanged, previous, bit);
}

void CPaintManager::SetColor(ColorRef color) {
    color_ = color;
    // The first value tells the colours apart: 0 for the drawing colour, 1 for the back colour. It
    // is sent even if the colour is the same as before.
    Notify(kNotifyColorChanged, 0, static_cast<int>(color));
}

void CPaintManager::SetBackColor(ColorRef color) {
    backColor_ = color;
    Notify(kNotifyColorChanged, 1, static_cast<int>(color));
}

int CPaintManager::SetStamp(const CStampImage& stamp) {
    auto* tool = dynamic_cast<CStampTool*>(GetTool(kToolStamp));
    return tool ? tool->SetStamp(stamp) : 0;
}

void CPaintManager::SaveUndoState() {
    if (currentCanvas_)
        currentCanvas_->history.Save(currentCanvas_->bitmap);
}

void CPaintManager::PrepareUndoState() {
    if (currentCanvas_)
        currentCanvas_->history.Prepare(currentCanvas_->bitmap);
}

void CPaintManager::Undo(IPaintWindow* window) {
    // Runs even when there is nothing to undo. The canvas and its history are looked at only
    // afterwards, so whatever the tool does to them on deactivation counts.
    GetCurrentTool()->OnDeactivate();
    IPaintWindow* target = window ? window : currentWindow_;
    CPaintCanvas* canvas = FindCanvas(target);
    if (canvas && canvas->history.CanUndo()) {
        canvas->history.Undo(canvas->bitmap);
        target->InvalidateAll();
    }
}

void CPaintManager::Redo(IPaintWindow* window) {
    IPaintWindow* target = window ? window : currentWindow_;
    CPaintCanvas* canvas = FindCanvas(target);
    if (canvas && canvas->history.CanRedo()) {
        canvas->history.Redo(canvas->bitmap);
        target->InvalidateAll();
    }
}

void CPaintManager::SetHistoryDepth(int depth) {
    // The value is kept as given, while each history raises it to at least 1. Canvases whose depth
    // really changes lose their undo and redo snapshots.
    historyDepth_ = depth;
    for (auto& [handle, canvas] : canvases_)
        canvas->history.SetDepth(depth);
}

void CPaintManager::ClearHistories() {
    for (auto& [handle, canvas] : canvases_) {
        canvas->history.ClearRedo();
        canvas->history.ClearUndo();
    }
}

void CPaintManager::FillCanvas(ColorRef color) {
    if (!currentCanvas_)
        return;
    SaveUndoState();
    CBitmapDC& bitmap = currentCanvas_->bitmap;
    bitmap.FillRect(QRect(QPoint(0, 0), bitmap.Size()), color);
    // A canvas can be current without a window, between AttachWindow and SetCurrentWindow; it is
    // then filled without a repaint.
    if (currentWindow_)
        currentWindow_->InvalidateAll();
}

void CPaintManager::Notify(int code, int value1, int value2) {
    if (notifyTarget_)
        notifyTarget_->OnPaintNotify(PaintNotify{code, value1, value2});
}

void CPaintManager::OnTimerTick() {
    // The tick goes to the tool that is current now, not to the one that started the timer.
    GetCurrentTool()->OnTimer();
}

} // namespace plandra
