/*
 * Asks for a page size and hands it back through two public fields. DoModal copies the fields into
 * the edits, and OnOK copies them back once both numbers pass their ranges. Cancelling or a
 * refused value therefore leaves m_width and m_height as the caller set them.
 */
#include "folvane/app/dialogs/canvas_size_dialog.h"

#include "folvane/app/dialogs/dialog_buttons.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace folvane {

namespace {

// "(100～1280)"
QString RangeText(int low, int high) {
    return QString::fromUtf8("(%1～%2)").arg(low).arg(high);
}

// The range message of a field, code page 932.
std::string RangeMessage(const char* field, int low, int high) {
    // Built in UTF-8 and converted at the end, since the message box takes code page 932 text.
    return platform::utf8ToCp932(QString::fromUtf8("「%1」は、%2～%3までです")
                                     .arg(QString::fromUtf8(field))
                                     .arg(low)
                                     .arg(high)
                                     .toStdString());
}

// The edit's number; 0 when it holds none.
int Number(const QLineEdit& edit) {
    // Four digits at most cannot overflow an int, and the 0 of an empty edit lies below kMinSide,
    // so it is refused like any small number.
    return edit.text().toInt();
}

} // namespace

CCanvasSizeDialog::CCanvasSizeDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(platform::qsjis("ページせってい"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(14);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    const auto addRow = [&](int row, const char* label, int editId, int rangeId, int high) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString("edit%1").arg(editId));
        edit->setMaxLength(4);
        // The validator keeps signs and letters out but accepts an empty edit and numbers out of
        // range; those wait for OnOK.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
        edit->setFixedWidth(64);
        auto* range = new QLabel(RangeText(kMinSide, high), this);
        range->setObjectName(QString("static%1").arg(rangeId));
        auto* caption = new QLabel(platform::qsjis(label), this);
        // What a screen reader calls the edit.
        caption->setBuddy(edit);
        grid->addWidget(caption, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(range, row, 2);
        return edit;
    };
    width_ = addRow(0, "ページのはば", 1040, 1081, kMaxWidth);
    height_ = addRow(1, "ページの高さ", 1041, 1082, kMaxHeight);
    layout->addLayout(grid);
    QPushButton* ok = nullptr;
    // Passing &ok keeps the row from wiring OK to accept, which would close the dialog without the
    // range check.
    layout->addLayout(MakeOkCancelRow(*this, &ok));
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
}

int CCanvasSizeDialog::DoModal() {
    width_->setText(QString::number(m_width));
    height_->setText(QString::number(m_height));
    width_->setFocus();
    width_->selectAll();
    // Escape and the close box also end in 2.
    return exec() == Accepted ? 1 : 2;
}

void CCanvasSizeDialog::OnOK() {
    const int width = Number(*width_);
    const int height = Number(*height_);
    const auto refuse = [this](QLineEdit* edit, const char* field, int high) {
        ShowMessageByKind(this, MessageKind::Exclamation, RangeMessage(field, kMinSide, high));
        edit->setFocus();
        edit->selectAll();
    };
    // With 1300 by 50 the width is refused first and the function returns; the height of 50 is
    // named at the next OK, once the width fits.
    if (width < kMinSide || width > kMaxWidth) {
        refuse(width_, "ページのはば", kMaxWidth);
        return;
    }
    if (height < kMinSide || height > kMaxHeight) {
        refuse(height_, "ページの高さ", kMaxHeight);
        return;
    }
    // Both fields are stored together after both checks, so the caller never sees one new side
    // beside an old one.
    m_width = width;
    m_height = height;
    accept();
}

} // namespace folvane
