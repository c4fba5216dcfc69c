/*
 * Asks the overwrite question in a fixed-size box and turns the button pressed into an answer
 * code. The constructor lays out the controls in dialog units and ties each button to done() with
 * its own code, which exec() then hands to DoModal. Leaving by Esc takes the same path through
 * reject().
 */
#include "dokubox/shell/dialogs/overwrite_dialog.h"

#include "dokubox/shell/dialogs/busy_animation.h"
#include "platform/qt_text.h"

#include <QLabel>
#include <QPushButton>

namespace dokubox {

COverwriteDialog::COverwriteDialog(std::string text, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      message(std::move(text)) {
    setWindowTitle(QString::fromUtf8("上書き確認"));
    setFont(DialogFont());
    const CDialogUnits units(font());
    setFixedSize(units.Size(234, 53));
    // In template order, which is the tab order: ｷｬﾝｾﾙ, はい, すべて上書き, いいえ.
    const struct {
        const char* text;
        int x;
        int answer;
        Control id;
    } buttons[] = {
        {"ｷｬﾝｾﾙ", 176, OVERWRITE_CANCEL, IdCancel},
        {"はい", 5, OVERWRITE_YES, IdYes},
        {"すべて上書き", 62, OVERWRITE_ALL, IdOverwriteAll},
        {"いいえ", 119, OVERWRITE_NO, IdNo},
    };
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QString("button%1").arg(int(b.id)));
        button->setGeometry(units.Rect(b.x, 34, 50, 14));
        // QDialog makes its push buttons auto-default, so Enter would press one; with both
        // settings off, Enter overwrites nothing by accident.
        button->setAutoDefault(false);
        button->setDefault(false);
        // Copied by value because the table is gone by the time a button is clicked.
        const int answer = b.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] { done(answer); });
    }
    question = new QLabel(platform::toQString(message), this);
    question->setObjectName("question");
    question->setGeometry(units.Rect(5, 3, 223, 23));
    question->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    question->setWordWrap(true);
}

int COverwriteDialog::DoModal() {
    CentreOver(this, parentWidget());
    const int answer = exec();
    ReactivateOwner(parentWidget());
    return answer;
}

void COverwriteDialog::reject() {
    // QDialog's own reject() would return its Rejected code instead of an overwrite answer.
    done(OVERWRITE_CANCEL);
}

} // namespace dokubox
