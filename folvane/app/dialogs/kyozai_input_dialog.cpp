/*
 * Asks for one line of text in a frameless box and hands it back to the document as an optional
 * string. AskAnswer builds a fresh dialog for each question, places it through m_x and m_y, and
 * reads m_answer only after DoModal returned 1.
 */
#include "folvane/app/dialogs/kyozai_input_dialog.h"

#include "folvane/app/dialogs/dialog_buttons.h"
#include "platform/qt_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include <utility>

namespace folvane {

CKyozaiInputDialog::CKyozaiInputDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint) {
    // No title bar shows it; a screen reader names the box by it.
    setWindowTitle(QString::fromUtf8("こたえの入力"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3); // inside the thin border
    layout->setSpacing(3);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("edit1032");
    edit_->setAccessibleName(QString::fromUtf8("こたえ"));
    edit_->setMinimumWidth(200);
    layout->addWidget(edit_);
    QPushButton* ok = MakeOkButton(*this);
    ok->setFixedWidth(40);
    layout->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // The size hint must be taken after both widgets are in the layout, or the fixed size would
    // not make room for them.
    setFixedSize(sizeHint());
}

// The line starts with whatever m_answer holds, and Esc leaves m_answer unchanged.
int CKyozaiInputDialog::DoModal() {
    edit_->setText(platform::toQString(m_answer));
    move(m_x, m_y);
    edit_->setFocus();
    if (exec() != Accepted) {
        return 2;
    }
    m_answer = platform::fromQString(edit_->text());
    return 1;
}

void CKyozaiInputDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    raise();
    activateWindow();
    edit_->setFocus();
}

void CKyozaiInputDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    // A one-pixel pen draws an outline one pixel wider and higher than its rectangle, so without
    // the -1 the right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

DialogAnswerInput::DialogAnswerInput(QWidget& owner, std::function<QPoint()> origin)
    : owner_(owner), origin_(std::move(origin)) {}

IntPoint DialogAnswerInput::ScreenOrigin() const {
    const QPoint origin = origin_();
    return {origin.x(), origin.y()};
}

// Esc gives nullopt, while OK on an empty line gives an empty string, so the caller can tell the
// two apart.
std::optional<std::string> DialogAnswerInput::AskAnswer(IntPoint topLeft) {
    CKyozaiInputDialog dialog(&owner_);
    dialog.m_x = topLeft.x;
    dialog.m_y = topLeft.y;
    if (dialog.DoModal() != 1) {
        return std::nullopt;
    }
    return dialog.m_answer;
}

} // namespace folvane
