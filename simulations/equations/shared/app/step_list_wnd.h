#pragma once
// The step list's window and the plain-equation program's equation display:
// thin windows over the step list of step_list.h and the glyph drawing of
// term_drawing.h.

#include "simulations/equations/shared/view/step_list.h"

#include <QAbstractScrollArea>
#include <QFrame>
#include <QImage>

#include <memory>

namespace simulations::equations {

class CCalcWnd : public QAbstractScrollArea {
    Q_OBJECT
public:
    // rect: the window's place in its parent, scroll bars and edge included.
    CCalcWnd(Variant variant, const QRect& rect, QWidget* parent);

    CStepList& list() { return *m_list; }
    const CStepList& list() const { return *m_list; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Sync();
    void OnAction(Qt::Orientation bar, int action);

    std::unique_ptr<CStepList> m_list;
    QImage m_picture; // the list's visible part, as it paints it
};

class CHeadWnd : public QFrame {
    Q_OBJECT
public:
    explicit CHeadWnd(QWidget* parent);

    void SetExp(const CExp& term);
    void Clear();
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_picture;
};

} // namespace simulations::equations
