#pragma once
// The manual-solving dialog of both programs, and the problem-text and
// what-is-X dialogs of the applied-problem program.

#include "simulations/equations/shared/view/equation_program.h"
#include "simulations/equations/shared/view/equation_session.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace simulations::equations {

// Keeps the dialog inside the screen (left and top first) and returns its
// new top-left.
QPoint KeepDialogOnScreen(QWidget& dialog);

class CManuSolveDlg : public QDialog {
    Q_OBJECT
public:
    // sendStep: WM_SOLVE_STEP sent to the view, which rebuilds choices.
    CManuSolveDlg(const EquationProgram& program, const std::vector<ManuItem>& choices,
                  std::function<int(int command)> sendStep, QWidget* parent);
    int DoModal();

    QListWidget* list() { return m_list; }
    QPushButton* okButton() { return m_ok; }
    QPushButton* cancelButton() { return m_cancel; }
    void done(int result) override;

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    void Fill();
    void OnOk();

    const EquationProgram& m_program;
    const std::vector<ManuItem>& m_choices;
    std::function<int(int)> m_sendStep;
    QListWidget* m_list;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_bSettingUp = true;
};

class CQEditDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxText = 1024;
    // text: the caller's string (code page 932), set on OK.
    CQEditDlg(std::string& text, QWidget* parent);
    int DoModal();
    QPlainTextEdit* edit() { return m_edit; }
    QPushButton* clearButton() { return m_clear; }
    void done(int result) override;

private:
    std::string& m_text;
    QPlainTextEdit* m_edit;
    QPushButton* m_clear;
};

class CWhatXDlg : public QDialog {
    Q_OBJECT
public:
    // Both code page 932, copied.
    CWhatXDlg(const std::string& what, const std::string& unit, QWidget* parent);
    int DoModal();
    std::string m_strWhat;
    std::string m_strUnit;
    QLineEdit* whatEdit() { return m_what; }
    QLineEdit* unitEdit() { return m_unit; }
    void done(int result) override;

private:
    QLineEdit* m_what;
    QLineEdit* m_unit;
};

} // namespace simulations::equations
