/*
 * Edits a page name held as UTF-16, switching the line's input method on for the length of the
 * modal loop. DoModal copies m_name into the line before exec and back only after OK.
 */
#include "folvane/app/dialogs/page_name_dialog.h"

#include "folvane/app/dialogs/dialog_buttons.h"
#include "platform/qt_text.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QVBoxLayout>

namespace folvane {

CPageNameDialog::CPageNameDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(platform::qsjis("ページ名設定"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(12);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("edit1041");
    // What a screen reader calls the box, which has no label.
    edit_->setAccessibleName(platform::qsjis("ページ名"));
    edit_->setMinimumWidth(300);
    layout->addWidget(edit_);
    layout->addLayout(MakeOkCancelRow(*this));
}

void CPageNameDialog::SetImeOpen(bool open) {
    imeOpen_ = open;
    // The attribute and hints belong to the line, but the platform's input method asks only the
    // focused widget for them, so it is told to query again when the line has the focus.
    edit_->setAttribute(Qt::WA_InputMethodEnabled, open);
    edit_->setInputMethodHints(open ? Qt::ImhNone : Qt::ImhLatinOnly);
    if (edit_->hasFocus()) {
        QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
    }
}

int CPageNameDialog::DoModal() {
    edit_->setText(QString::fromStdU16String(m_name));
    edit_->selectAll();
    edit_->setFocus();
    SetImeOpen(true);
    const int result = exec();
    // Runs before the result is checked, so OK and Cancel both switch it off.
    SetImeOpen(false);
    if (result != Accepted) {
        return 2;
    }
    m_name = edit_->text().toStdU16String();
    return 1;
}

} // namespace folvane
