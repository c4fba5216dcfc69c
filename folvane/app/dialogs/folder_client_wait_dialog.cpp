/*
 * Blocks the caller in a modal loop until the folder search is answered or given up. EndDialog
 * leaves the loop directly through done, while the user's attempts to close run through reject and
 * its question. Since accept is empty, Enter cannot produce the OK result.
 */
#include "folvane/app/dialogs/folder_client_wait_dialog.h"

#include "folvane/messages/message_by_kind.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "platform/window_directory/window_messages.h"
#include "service/handoff/handoff_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace folvane {

// The handle is kept by reference, so the caller's variable must outlive the dialog; reject then
// sees a window that became known during the wait.
CDXwaitDlg::CDXwaitDlg(const platform::WindowHandle& folderClientWindow, QWidget* mainWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      folderClientWindow_(folderClientWindow), mainWindow_(mainWindow) {
    setWindowTitle(platform::qsjis("フォルヴァン　ファイル検索中"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    auto* text = new QLabel(platform::qsjis("ファイル検索を待っています"), this);
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("button1");
    ok->setEnabled(false);
    ok->hide();
    auto* cancel = new QPushButton(platform::qsjis("キャンセル"), this);
    cancel->setObjectName("button2");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CDXwaitDlg::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

int CDXwaitDlg::DoModal() {
    return exec() == Accepted ? 1 : 2;
}

// Calling done bypasses accept and reject, so no question appears and m_waiting stays as the
// caller left it.
void CDXwaitDlg::EndDialog(int result) {
    done(result == 1 ? Accepted : Rejected);
}

void CDXwaitDlg::accept() {}

void CDXwaitDlg::reject() {
    if (ShowMessageByKind(this, MessageKind::YesNo,
                          platform::sjis("ファイル検索中です。ファイル検索に障害が起きたときだけキ"
                                         "ャンセルしてください。キャンセルしますか？")) !=
        platform::BoxYes) {
        return;
    }
    // With a zero handle, no message is posted and the main window is not restored; the dialog
    // still ends.
    if (folderClientWindow_ != 0) {
        platform::WindowMessage close;
        close.message = platform::kWmClose;
        close.wParam = service::kCloseWithoutAsking;
        platform::postWindowMessage(folderClientWindow_, close);
        if (mainWindow_ != nullptr) {
            mainWindow_->showNormal();
        }
    }
    // Cleared before the loop ends, so the code after DoModal no longer finds an answer expected.
    m_waiting = 0;
    QDialog::reject();
}

} // namespace folvane
