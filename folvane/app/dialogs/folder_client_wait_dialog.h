#pragma once
// CDXwaitDlg: "フォルヴァン　ファイル検索中", the modal wait while the folder
// client looks for a server location ("ファイル検索を待っています"). Its
// waiting member says whether an answer is expected; the answer's handler
// ends the dialog with OK. Enter does nothing; Cancel (the button, Esc, the
// close box) asks first, then tells a folder client whose window is known to
// close at once (WM_CLOSE with 0xFFFFFFFF), shows the binder's window again
// and ends with Cancel. One dialog serves the whole process.

#include "platform/window_directory/window_directory.h"

#include <QDialog>

class QPushButton;

namespace folvane {

class CDXwaitDlg : public QDialog {
public:
    // folderClientWindow: the folder client's frame as its "+HWND+" answer
    // gave it (0 while unknown); mainWindow: the binder's window, shown again
    // on a cancel.
    CDXwaitDlg(const platform::WindowHandle& folderClientWindow, QWidget* mainWindow);

    // 1 (OK: answered) or 2 (Cancel).
    int DoModal();
    // Ends a running wait with the result (1 or 2).
    void EndDialog(int result);

    int m_waiting = 0;

protected:
    void accept() override; // Enter
    void reject() override; // Cancel, Esc, the close box

private:
    const platform::WindowHandle& folderClientWindow_;
    QWidget* mainWindow_;
};

} // namespace folvane
