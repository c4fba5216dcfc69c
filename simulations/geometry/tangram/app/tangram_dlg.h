#pragma once
// The tangram program: its start-up under the simulations' scheme and its one
// window, the main dialog "タングラム" with the board, the owner-drawn command
// buttons, the title and name fields, the window menu, the keys it ignores,
// the quit question and the outside close request.

#include "simulations/geometry/tangram/view/tangram_board.h"

#include "simulations/common/resources.h"
#include "simulations/common/sim_window.h"
#include "simulations/common/skin_controls.h"
#include "simulations/common/startup.h"

#include <QAbstractButton>
#include <QCursor>
#include <QDialog>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>

class QLineEdit;
class QMenu;

namespace simulations::tangram {

// A command button drawn from the board's faces: its own face, the pressed
// face while held, the disabled face when it has one.
class CFaceButton : public QAbstractButton {
    Q_OBJECT
public:
    CFaceButton(int controlId, const QImage& face, const QImage* pressed, const QImage* disabled,
                QWidget* parent);
    int controlId() const { return m_id; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_id;
    const QImage& m_face;
    const QImage* m_pressed;
    const QImage* m_disabled;
};

class CTangramDlg : public QDialog, public BoardHost, public common::SkinControls {
    Q_OBJECT
public:
    CTangramDlg(const common::WindowSwitches& switches, common::ResourceModule module,
                TangramBoard::Random random = {});
    ~CTangramDlg() override;

    // What OnInitDialog does once the window exists; false when a bitmap
    // of the program is missing.
    bool OnInitDialog();
    void RegisterWindow();
    platform::WindowHandle directoryHandle() const { return m_entry.handle(); }
    long OnRequestClose(unsigned long long wParam);

    TangramBoard& board() { return m_board; }
    CFaceButton* button(int controlId) const;
    QLineEdit* titleField() const { return m_title; }
    QLineEdit* nameField() const { return m_name; }
    QMenu* systemMenu() const { return m_systemMenu; }
    int cursorId() const { return m_cursorId; }
    bool sprayTimerActive() const { return m_sprayTimer.isActive(); }
    int m_bCloseRequested = 0;

    // BoardHost
    void Invalidate(const QRect& area) override;
    void RepaintNow() override;
    void SetCursor(int cursorId) override;
    void EnableButton(int controlId, bool enabled) override;
    void StartSprayTimer() override;
    void StopSprayTimer() override;
    bool AskYesNo(const std::string& question) override;
    void ShowMessage(const std::string& text, bool information) override;
    std::optional<std::string> AskSavePath(const std::string& suggestedName) override;
    std::optional<std::string> AskOpenPath() override;
    void SetFieldTexts(const std::string& title, const std::string& name) override;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The colour chips, the fill button, the pen sizes and the sprays, for a
    // screen reader and the keys.
    void AddSkinControls();
    // A chip's colour as a pupil names it ("あか", "うすいみどり"), the second
    // of two alike numbered.
    QString ChipName(int chip) const;
    void OnSysCommand(int id);
    void ShowAbout();
    std::optional<std::string> RunFileDialog(bool save, const std::string& suggestedName);

    common::ResourceModule m_module;
    common::WindowSwitches m_switches;
    TangramBoard m_board;
    std::map<int, CFaceButton*> m_buttons;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_name = nullptr;
    QMenu* m_systemMenu = nullptr;
    QTimer m_sprayTimer;
    std::map<int, QCursor> m_cursors;
    int m_cursorId = IDC_DEFAULT;
    // Invalidated and not painted yet.
    QRegion m_unpainted;
    common::SimulationWindowEntry m_entry;
};

class CTangramApp {
public:
    // Reads Tangram.ini, claims the shared mutex and shows the dialog. False
    // ends the program: another simulation runs (silently), or the program's
    // bitmaps cannot be loaded (after a message).
    bool InitInstance(common::ResourceModule module = common::ResourceModule(),
                      TangramBoard::Random random = {});
    int ExitInstance();

    CTangramDlg* mainDialog() { return m_dialog.get(); }
    const common::WindowSwitches& switches() const { return m_switches; }

private:
    common::WindowSwitches m_switches;
    std::optional<common::SimulationMutex> m_hMutex;
    std::unique_ptr<CTangramDlg> m_dialog;
};

} // namespace simulations::tangram
