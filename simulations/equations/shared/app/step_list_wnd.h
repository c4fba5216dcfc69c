#pragma once
// The step list's window and the plain-equation program's equation display:
// thin windows over the step list of step_list.h and the glyph drawing of
// term_drawing.h. A screen reader reads each entry of the list as a line of
// text (EntryText) and the equation shown as a text, its own stop of the Tab
// key.

#include "simulations/equations/shared/view/step_list.h"

#include "platform/accessible_drawn.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QImage>

#include <memory>
#include <vector>

namespace simulations::equations {

class CCalcWnd : public QAbstractScrollArea, public platform::DrawnControls {
    Q_OBJECT
public:
    // rect: the window's place in its parent, scroll bars and edge included.
    CCalcWnd(Variant variant, const QRect& rect, QWidget* parent);

    CStepList& list() { return *m_list; }
    const CStepList& list() const { return *m_list; }

    // The entries that show a text, in order.
    int drawnControlCount() const override { return static_cast<int>(m_read.size()); }
    platform::DrawnControl drawnControl(int index) const override;
    bool pressDrawnControl(int) override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Sync();
    void OnAction(Qt::Orientation bar, int action);

    std::unique_ptr<CStepList> m_list;
    QImage m_picture;        // the list's visible part, as it paints it
    std::vector<int> m_read; // the entries a reader reads (not an empty caption)
};

class CHeadWnd : public QFrame, public platform::DrawnControls {
    Q_OBJECT
public:
    explicit CHeadWnd(QWidget* parent);

    void SetExp(const CExp& term);
    void Clear();
    const QImage& picture() const { return m_picture; }

    // The equation as a text.
    int drawnControlCount() const override { return 1; }
    platform::DrawnControl drawnControl(int index) const override;
    bool pressDrawnControl(int) override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Shown(QString text);

    QImage m_picture;
    QString m_text; // the equation shown, as a text
};

} // namespace simulations::equations
