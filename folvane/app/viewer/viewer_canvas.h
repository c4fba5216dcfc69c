#pragma once
// CFovinaViewerStatic: the viewer's page canvas. It draws the current page
// scaled to its width into a cached picture, marks a judged page with a
// large ○ or ×, passes clicks to the document (sounds, files, links, peel
// seals, answers), draws pen strokes in four colours over the page, offers
// the viewer's commands in a context menu, and asks its dialog to go full
// screen and back.
//
// Readers see the page it shows (ShownPage). It is a stop of the Tab key:
// the arrows (Home, End) go from one thing a click acts on to the next in
// reading order (the choices of a question one by one), which is framed;
// Enter and Space click it; the menu key and Shift+F10 open the menu.

#include "folvane/app/dialogs/kyozai_input_dialog.h"
#include "folvane/app/viewer/rules/viewer_rules.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/page_accessible.h"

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

class CFovinaViewerStatic : public QWidget, public ShownPage {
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

    // ShownPage: the current page as the pupil sees it, scaled to the
    // canvas and scrolled; a press is a click.
    const CPageData* PageShown() const override { return &document_.page(); }
    QString PageTitle() const override;
    bool ShownAsOutput() const override { return true; }
    QRect PageToWindow(const IntRect& bounds) const override;
    void PressPagePoint(FloatPoint point) override;
    uint64_t KeyItem() const override;
    // After a page turn or a click: readers follow, the keys' item stays
    // where it still is.
    void TellReaders();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // What a click acts on, in reading order: the reading keys.
    std::vector<uint64_t> KeyItems() const;
    // The keys to the item (1 next, -1 previous, 0 first, 2 last).
    void MoveKeys(int how);
    float Zoom() const;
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
    uint64_t keyItem_ = 0;
};

} // namespace folvane
