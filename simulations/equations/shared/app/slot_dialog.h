#pragma once
// The slot dialog of both programs: five panels a page over the slot files
// (slot_files.h), page buttons, and OK that loads or saves, "削除" and
// "閉じる". The plain-equation program draws each panel's equation with the
// glyphs; the applied-problem program shows the problem text.

#include "simulations/equations/shared/view/equation_program.h"
#include "simulations/equations/shared/view/slot_files.h"

#include <QDialog>

#include <array>
#include <string>

class QLabel;
class QPushButton;

namespace simulations::equations {

class SlotPanel;

class CLoadDlg : public QDialog {
    Q_OBJECT
public:
    // folder: the program's "DATA/" folder; text: saved when saving, set
    // when loading (code page 932).
    CLoadDlg(const EquationProgram& program, bool load, std::string folder, std::string& text,
             QWidget* parent);
    ~CLoadDlg() override;
    int DoModal();

    const CSlotBook& book() const { return m_book; }
    QWidget* panel(int p) const;
    QPushButton* okButton() { return m_ok; }
    QPushButton* deleteButton() { return m_delete; }
    QPushButton* closeButton() { return m_close; }
    QPushButton* previousButton() { return m_previous; }
    QPushButton* nextButton() { return m_next; }
    QLabel* instruction() { return m_instruction; }

    void OnPanelClicked(int panel, bool doubleClick);
    void done(int result) override;

private:
    void UpdateButtons();
    void OnOk();
    void OnDelete();

    const EquationProgram& m_program;
    CSlotBook m_book;
    std::string& m_text;
    std::array<SlotPanel*, kSlotsPerPage> m_panels{};
    QLabel* m_instruction;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_ok;
    QPushButton* m_delete;
    QPushButton* m_close;
};

} // namespace simulations::equations
