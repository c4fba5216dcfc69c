#pragma once
// The equation editor's window and dialog: the keypad editor of
// exp_editor.h in a 580 by 280 child window that takes the keyboard and the
// mouse, and the modal dialog around it that hands back the expression text
// and the checked term.

#include "simulations/equations/shared/view/equation_program.h"
#include "simulations/equations/shared/view/exp_editor.h"

#include "platform/accessible_drawn.h"

#include <QDialog>
#include <QWidget>

#include <string>

namespace simulations::equations {

// A screen reader reads the line as a text and the keypad's buttons by
// their captions (a plain name for an arrow or a bracket), each pressed by a
// click; the keyboard types into the line as it does.
class CExpEditWnd : public QWidget, public EditorHost, public platform::DrawnControls {
    Q_OBJECT
public:
    CExpEditWnd(const StringTable& strings, int keypad, QWidget* parent);

    // The buttons, then the line.
    int drawnControlCount() const override { return kEditorButtons + 1; }
    platform::DrawnControl drawnControl(int index) const override;
    bool pressDrawnControl(int index) override;

    void SetText(const std::string& text) { m_editor.SetText(text); }
    std::string GetText() { return m_editor.GetText(); }
    CExpEditor& editor() { return m_editor; }

    void Invalidate(const QRect& area) override;
    void RepaintAndPause(const QRect& area, int milliseconds) override;
    void PostOk() override;
    void PostCancel() override;

signals:
    void okPosted();
    void cancelPosted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool) override { return false; } // Tab is the editor's

private:
    // The line changed: a reader hears it again.
    void Changed();

    const StringTable& m_strings;
    CExpEditor m_editor;
};

class CExpEditDlg : public QDialog {
    Q_OBJECT
public:
    // title: code page 932.
    CExpEditDlg(const EquationProgram& program, const std::string& title, int keypad,
                QWidget* parent);

    int DoModal();
    std::string m_strText; // the expression text, in and out
    ExpPtr m_pResult;      // the checked term after IDOK; null otherwise
    CExpEditWnd* editor() { return m_editor; }

    void done(int result) override;

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    const EquationProgram& m_program;
    CExpEditWnd* m_editor;
    bool m_bInitializing = true;
};

} // namespace simulations::equations
