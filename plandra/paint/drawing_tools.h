#pragma once
// The tools of bits 0x0001 to 0x2000: free line, line, arrow, the six
// shapes, flood fill, colour pick, eraser, airbrush and stamp.

#include "plandra/paint/paint_tool.h"

#include <memory>

namespace plandra {

class CStampImage;

class CFreeLineTool : public CPaintTool {
public:
    using CPaintTool::CPaintTool;
    void OnSetCursor(IPaintWindow* window) override;
    void OnMouseMove(unsigned flags, int x, int y) override;
    void OnButtonDown(unsigned flags, int x, int y) override;
    void OnButtonUp(unsigned flags, int x, int y) override;
};

class CLineTool : public CPaintTool {
public:
    using CPaintTool::CPaintTool;
    void DrawShape(int x1, int y1, int x2, int y2, CBitmapDC& target, ColorRef color) override;
    // Makes the segment horizontal or vertical.
    QPoint ConstrainPoint(int x1, int y1, int x2, int y2) override;
};

class CArrowTool : public CLineTool {
public:
    using CLineTool::CLineTool;
    void DrawShape(int x1, int y1, int x2, int y2, CBitmapDC& target, ColorRef color) override;
};

// Index 0 rectangle, 1 ellipse, 2 rounded rectangle (outlines); 3 to 5 the
// same filled.
class CShapeTool : public CPaintTool {
public:
    CShapeTool(CPaintManager* manager, int shapeIndex)
        : CPaintTool(manager), shapeIndex_(shapeIndex) {}
    void DrawShape(int x1, int y1, int x2, int y2, CBitmapDC& target, ColorRef color) override;
    // Makes the shape a square.
    QPoint ConstrainPoint(int x1, int y1, int x2, int y2) override;
    int ShapeIndex() const { return shapeIndex_; }

private:
    int shapeIndex_;
};

class CFillTool : public CPaintTool {
public:
    using CPaintTool::CPaintTool;
    void OnSetCursor(IPaintWindow* window) override;
    void OnButtonDown(unsigned flags, int x, int y) override;
};

class CColorPickTool : public CPaintTool {
public:
    using CPaintTool::CPaintTool;
    void OnSetCursor(IPaintWindow* window) override;
    void OnButtonDown(unsigned flags, int x, int y) override;
};

// Brings back the background picture (the photographed screen) where it
// passes, or paints white when there is none.
class CEraserTool : public CFreeLineTool {
public:
    using CFreeLineTool::CFreeLineTool;
    void OnSetCursor(IPaintWindow* window) override;
    void OnMouseMove(unsigned flags, int x, int y) override;
    void OnButtonDown(unsigned flags, int x, int y) override;
    void OnButtonUp(unsigned flags, int x, int y) override;

    // The stroke's region from (x1, y1) to (x2, y2): a disc of diameter d at
    // the end and the band from the start to it.
    QRegion StrokeRegion(int x1, int y1, int x2, int y2, int d) const;

private:
    const CBitmapDC* Background() const;
    void EraseSegment(int x, int y);
    void EraseDot(int x, int y);
};

class CAirbrushTool : public CFreeLineTool {
public:
    using CFreeLineTool::CFreeLineTool;
    void OnSetCursor(IPaintWindow* window) override;
    void OnMouseMove(unsigned flags, int x, int y) override;
    void OnButtonDown(unsigned flags, int x, int y) override;
    void OnButtonUp(unsigned flags, int x, int y) override;
    void OnTimer() override;

private:
    ColorRef sprayColor_ = 0;
};

// The stamp follows the mouse while the button is held and lands where it
// is released, on the picture as it was before the press.
class CStampTool : public CPaintTool {
public:
    explicit CStampTool(CPaintManager* manager);
    void OnSetCursor(IPaintWindow* window) override;
    void OnMouseMove(unsigned flags, int x, int y) override;
    void OnButtonDown(unsigned flags, int x, int y) override;
    void OnButtonUp(unsigned flags, int x, int y) override;
    void OnCancel() override;
    int SetStamp(const CStampImage& stamp);
    const CBitmapDC& StampBitmap() const { return stamp_; }

private:
    QRect StampRect(int x, int y) const;
    QRect DrawStamp(CBitmapDC& canvas, int x, int y);
    QRect RestoreUnder(CBitmapDC& canvas, int x, int y);

    CBitmapDC stamp_;
    std::unique_ptr<CBitmapDC> saveUnder_;
};

} // namespace plandra
