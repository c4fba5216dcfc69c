#include "folvane/app/format/dialogs/text_prim_property_dialog.h"

#include "folvane/app/dialogs/controls/dialog_template.h"
#include "platform/qt_text.h"

#include <QPlainTextEdit>

namespace folvane {

CTextPrimPropertyDialog::CTextPrimPropertyDialog(QWidget* parent) : QDialog(parent) {
    DialogTemplate t(*this, platform::qsjis("文字を入力"), 240, 130);
    edit_ = t.Place(new QPlainTextEdit(this), 1001, 7, 7, 226, 96);
    // What a screen reader calls the box, which has no label.
    edit_->setAccessibleName(platform::qsjis("文字"));
    edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The input method is open for the typing of the text.
    edit_->setAttribute(Qt::WA_InputMethodEnabled, true);
    edit_->setInputMethodHints(Qt::ImhNone);
    t.PlaceOkCancel(127, 110, 183);
    // The edit takes no more than its limit, typed or pasted.
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] {
        const QString typed = edit_->toPlainText();
        if (typed.size() > kMaxCharacters) {
            const QSignalBlocker blocker(edit_);
            edit_->setPlainText(typed.left(kMaxCharacters));
            edit_->moveCursor(QTextCursor::End);
        }
    });
}

int CTextPrimPropertyDialog::DoModal() {
    edit_->setPlainText(platform::toQString(text));
    edit_->setFocus();
    if (exec() != Accepted) {
        return 2;
    }
    text = platform::fromQString(edit_->toPlainText());
    return 1;
}

} // namespace folvane
