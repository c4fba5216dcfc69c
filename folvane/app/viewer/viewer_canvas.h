#pragma once
// CFovinaViewerStatic: the viewer's page canvas. It draws the current page
// scaled to its width into a cached picture, marks a judged page with a
// large ○ or ×, passes clicks to the document (sounds, files, links, peel
// seals, answers), draws pen strokes in four colours over the page, offers
// the viewer's commands in a context menu, and asks its dialog to go full
// screen and back.

#include "folvane/app/dialogs/kyozai_input_dialog.h"
#include "folvane/app/viewer/rules/viewer_rules.h"
#include "folvane/document/page/page_document.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <vector>

class QMenu;

namespace folvane {

// What the canvas reads of its dialog and asks it to do.
class ViewerCanvasHost {
public:
    virtual ~ViewerCanvasHost() = default;
    virtual const ViewerScroll& Scroll() const = 0;
    // The current page holds question material.
    virtual bool QuestionPage() const = 0;
    virtual bool FullScreen() const = 0;
    virtual void OnFirstPage() = 0;
    virtual void OnPreviousPage() = 0;
    virtual void OnNextPage() = 0;
    virtual void OnJudge() = 0;
    // The pen button's check follows the canvas's pen mode.
    virtual void SetDrawCheck(bool checked) = 0;
    virtual void RefreshLabels() = 0;
    virtual void RefreshButtons() = 0;
    virtual void StopSound() = 0;
    virtual void ToggleFullScreen() = 0;
    // A wheel turn over the canvas.
    virtual void OnWheel(int delta) = 0;
};

class CFovinaViewerStatic : public QWidget {
public:
    static constexpr uint32_t kDefaultPenColor = 0x1E1EFF; // COLORREF: red 255, green 30, blue 30

    struct Stroke {
        std::vector<QPoint> points; // cached-picture pixels
        uint32_t color = kDefaultPenColor;
    };

    CFovinaViewerStatic(CPageDocument& document, ViewerCanvasHost& host, ViewerServices services,
                        QWidget* parent);

    void RunCommand(int command);
    // The context menu as it opens now; the caller owns it.
    QMenu* BuildContextMenu();

    bool PenMode() const { return penMode_; }
    void StartPen();
    void EndPen();
    // In pen mode: every stroke gone and pen mode set again for this size.
    void ClearDrawing();
    // The strokes follow the canvas to its new size.
    void Rescale(const QSize& size);
    void DropPicture() { picture_ = QImage(); }
    bool HasPicture() const { return !picture_.isNull(); }

    const std::vector<Stroke>& Strokes() const { return strokes_; }
    uint32_t PenColor() const { return penColor_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int ScrollOffset() const;
    void RenderPicture(int height);
    void DrawJudgeMark(QPainter& painter, int offset) const;
    void DrawStrokes(QPainter& painter, const QRect& area) const;
    QPoint PicturePoint(const QPoint& point) const;
    void Click(const QPoint& point);
    void TogglePen();
    void RestorePeelSeals();

    CPageDocument& document_;
    ViewerCanvasHost& host_;
    ViewerServices services_;
    // Typed answers in the answer box, below their field on the screen.
    DialogAnswerInput answerInput_;
    QImage picture_;
    bool penMode_ = false;
    bool drawing_ = false;
    bool waitingForPaint_ = false;
    bool armed_ = false;
    // Strokes carry their own colour: they grow without a fixed table.
    std::vector<Stroke> strokes_;
    uint32_t penColor_ = kDefaultPenColor;
    QSize scaledSize_;
};

} // namespace folvane
