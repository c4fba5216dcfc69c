/*
 * Runs three small dialogs, for choosing a solving step, writing the problem and naming X, and
 * remembers where each last stood. DoModal places the dialog, fills it and returns 1 when accepted
 * or 2 otherwise; done takes over the input, where there is any, and the place. The manual dialog
 * keeps an absolute position, while the other two keep an offset from the owner's window and so
 * follow it when it has moved. The manual dialog also stays open, sending steps to its callback
 * and listing the choices again until none are left.
 */
#include "simulations/equations/shared/app/solve_dialogs.h"

#include "simulations/equations/shared/app/dialog_layout.h"

#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace simulations::equations {

namespace {

// Where a dialog stood last, for the whole run.
struct Place {
    QPoint point;
    // Tells a dialog never placed from one left at (0, 0).
    bool set = false;
};
Place& ManualPlace() {
    static Place place;
    return place;
}
// Owner's top-left minus the dialog's; (0, 0) until first set.
QPoint& ProblemOffset() {
    static QPoint offset;
    return offset;
}
QPoint& WhatXOffset() {
    static QPoint offset;
    return offset;
}

// Undoes OffsetOf: with the owner at (200, 100) and the dialog at (150, 160) the offset is (50,
// -60), and an owner later at (300, 100) puts the dialog at (250, 160). A null offset leaves it
// where CentreOnOwner put it.
void PlaceByOffset(QDialog& dialog, const QPoint& offset) {
    if (offset.isNull() || !dialog.parentWidget())
        return;
    dialog.move(dialog.parentWidget()->window()->pos() - offset);
    KeepDialogOnScreen(dialog);
}

QPoint OffsetOf(const QDialog& dialog) {
    return dialog.parentWidget() ? dialog.parentWidget()->window()->pos() - dialog.pos() : QPoint();
}

void CentreOnOwner(QDialog& dialog) {
    if (QWidget* owner = dialog.parentWidget())
        dialog.move(owner->window()->frameGeometry().center() -
                    QPoint(dialog.width() / 2, dialog.height() / 2));
}

} // namespace

// Moves the frame back in and returns its new top-left. A frame 300 wide at x = 800 on a screen
// 1024 wide ends at 1100, so it goes to 724. right() and bottom() are the last pixels inside,
// hence the + 1.
QPoint KeepDialogOnScreen(QWidget& dialog) {
    const QScreen* screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    QRect r = dialog.frameGeometry();
    if (r.left() < 0)
        r.moveLeft(0);
    if (r.top() < 0)
        r.moveTop(0);
    if (r.right() + 1 > area.width())
        r.moveLeft(area.width() - r.width());
    if (r.bottom() + 1 > area.height())
        r.moveTop(area.height() - r.height());
    dialog.move(r.topLeft());
    return r.topLeft();
}

CManuSolveDlg::CManuSolveDlg(const EquationProgram& program, const std::vector<ManuItem>& choices,
                             std::function<int(int)> sendStep, QWidget* parent)
    : QDialog(parent), m_program(program), m_choices(choices), m_sendStep(std::move(sendStep)) {
    constexpr int kPoints = 11;
    setWindowTitle(QStringLiteral("手動解法の選択"));
    setFont(DialogFont(kPoints));
    setFixedSize(DluSize(181, 100, kPoints));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("choices"));
    m_list->setGeometry(DluRect(7, 7, 167, 64, kPoints));
    m_ok = DialogButton(this, "OK", DluRect(30, 79, 50, 14, kPoints));
    m_ok->setDefault(true);
    m_ok->setEnabled(false);
    m_cancel = DialogButton(this, "ｷｬﾝｾﾙ", DluRect(101, 79, 50, 14, kPoints));
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_ok->setEnabled(!m_list->selectedItems().isEmpty()); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOk(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The first run keeps the centred place, later ones go back to the saved one. Moves made here come
// before the dialog is visible, so moveEvent does not record them.
int CManuSolveDlg::DoModal() {
    CentreOnOwner(*this);
    m_bSettingUp = false;
    Place& place = ManualPlace();
    if (!place.set)
        place = {pos(), true};
    else
        move(place.point);
    Fill();
    return exec() == QDialog::Accepted ? 1 : 2;
}

// Rows are in the order of m_choices, which lets OnOk use the row number as an index.
void CManuSolveDlg::Fill() {
    m_list->clear();
    for (const ManuItem& item : m_choices)
        m_list->addItem(platform::toQString(m_program.strings.Load(item.nTextId)));
}

// Everything is off while the steps run, so no second press can come in between. The chosen kind
// is sent first and the calculation after it, and then the list is filled again. m_ok is left off
// at the end: a new selection turns it on.
void CManuSolveDlg::OnOk() {
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    m_list->setEnabled(false);
    const int selected = m_list->currentRow();
    // A list can have a current row that is not selected, so both are tested.
    if (!m_list->selectedItems().isEmpty() && selected >= 0 &&
        selected < static_cast<int>(m_choices.size())) {
        m_sendStep(CommandOfChoice(m_choices[static_cast<std::size_t>(selected)].nKind));
        m_sendStep(ID_STEP_CALCULATE);
        Fill();
        if (m_choices.empty()) {
            reject();
            return;
        }
    }
    m_cancel->setEnabled(true);
    m_list->setEnabled(true);
    m_list->setFocus();
}

// The applied program saves the place on closing, the plain one on each move in moveEvent.
void CManuSolveDlg::done(int result) {
    if (m_program.applied())
        ManualPlace() = {pos(), true};
    QDialog::done(result);
}

void CManuSolveDlg::moveEvent(QMoveEvent* event) {
    if (m_program.plain() && !m_bSettingUp && isVisible())
        ManualPlace() = {pos(), true};
    QDialog::moveEvent(event);
}

CQEditDlg::CQEditDlg(std::string& text, QWidget* parent) : QDialog(parent), m_text(text) {
    constexpr int kPoints = 9;
    setWindowTitle(QStringLiteral("問題文の作成"));
    setFont(DialogFont(kPoints));
    setFixedSize(DluSize(246, 95, kPoints));
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("problem"));
    m_edit->setGeometry(DluRect(7, 7, 232, 55, kPoints));
    m_edit->setTabChangesFocus(true);
    // The edit takes no more than 1024 characters.
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        // setPlainText would raise textChanged again, hence the blocker; it also puts the cursor
        // at the start, so it is moved back to the end.
        const QString text = m_edit->toPlainText();
        if (text.size() > kMaxText) {
            const QSignalBlocker block(m_edit);
            m_edit->setPlainText(text.left(kMaxText));
            m_edit->moveCursor(QTextCursor::End);
        }
    });
    QPushButton* ok = DialogButton(this, "OK", DluRect(28, 74, 50, 14, kPoints));
    ok->setDefault(true);
    QPushButton* cancel = DialogButton(this, "ｷｬﾝｾﾙ", DluRect(98, 74, 50, 14, kPoints));
    m_clear = DialogButton(this, "クリア", DluRect(168, 74, 50, 14, kPoints));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_clear, &QPushButton::clicked, m_edit, &QPlainTextEdit::clear);
}

int CQEditDlg::DoModal() {
    CentreOnOwner(*this);
    PlaceByOffset(*this, ProblemOffset());
    // Line breaks are CR LF in the stored text, LF in the edit.
    QString text = platform::toQString(m_text);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_edit->setPlainText(text.left(kMaxText));
    m_edit->setFocus();
    return exec() == QDialog::Accepted ? 1 : 2;
}

// On OK the text goes back into the caller's string: "ab\ncd\n" becomes "ab\r\ncd", with line
// breaks widened and trailing blanks cut. Cancel leaves the string alone, but the place is saved
// in both cases.
void CQEditDlg::done(int result) {
    if (result == QDialog::Accepted) {
        QString text = m_edit->toPlainText().left(kMaxText);
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        std::string bytes = platform::fromQString(text);
        while (!bytes.empty() && std::isspace(static_cast<unsigned char>(bytes.back())))
            bytes.pop_back();
        m_text = bytes;
    }
    ProblemOffset() = OffsetOf(*this);
    QDialog::done(result);
}

// Works on copies; the caller takes over m_strWhat and m_strUnit after a return of 1.
CWhatXDlg::CWhatXDlg(const std::string& what, const std::string& unit, QWidget* parent)
    : QDialog(parent), m_strWhat(what), m_strUnit(unit) {
    constexpr int kPoints = 9;
    setWindowTitle(QStringLiteral("何をＸとしますか？"));
    setFont(DialogFont(kPoints));
    setFixedSize(DluSize(172, 50, kPoints));
    m_what = new QLineEdit(this);
    m_what->setObjectName(QStringLiteral("what"));
    m_what->setGeometry(DluRect(7, 7, 55, 14, kPoints));
    auto* mid = new QLabel(QStringLiteral("を Ｘ"), this);
    mid->setAlignment(Qt::AlignCenter);
    mid->setGeometry(DluRect(66, 9, 21, 8, kPoints));
    m_unit = new QLineEdit(this);
    m_unit->setObjectName(QStringLiteral("unit"));
    m_unit->setGeometry(DluRect(94, 7, 40, 14, kPoints));
    auto* tail = new QLabel(QStringLiteral("とする。"), this);
    tail->setGeometry(DluRect(139, 9, 26, 8, kPoints));
    QPushButton* ok = DialogButton(this, "OK", DluRect(26, 29, 50, 14, kPoints));
    ok->setDefault(true);
    QPushButton* cancel = DialogButton(this, "ｷｬﾝｾﾙ", DluRect(95, 29, 50, 14, kPoints));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CWhatXDlg::DoModal() {
    CentreOnOwner(*this);
    PlaceByOffset(*this, WhatXOffset());
    // Empty fields show a prompt word, 何 or 単位, that done recognises as not filled in. The first
    // field is selected so that typing replaces it.
    if (m_strWhat.empty())
        m_strWhat = platform::sjis("何");
    if (m_strUnit.empty())
        m_strUnit = platform::sjis("単位");
    m_what->setText(platform::toQString(m_strWhat));
    m_unit->setText(platform::toQString(m_strUnit));
    m_what->setFocus();
    m_what->selectAll();
    return exec() == QDialog::Accepted ? 1 : 2;
}

// X has to be named: an empty field or the bare prompt 何 brings a message, and the return without
// QDialog::done keeps the dialog open. The unit is optional, so its prompt 単位 becomes an empty
// string.
void CWhatXDlg::done(int result) {
    if (result == QDialog::Accepted) {
        m_strWhat = platform::fromQString(m_what->text());
        m_strUnit = platform::fromQString(m_unit->text());
        if (m_strWhat.empty() || m_strWhat == platform::sjis("何")) {
            platform::MessageBoxRequest request;
            request.owner = this;
            request.caption = platform::fromQString(windowTitle());
            request.text = platform::sjis("何をＸにするか入力されていません。");
            platform::showMessageBox(request);
            return;
        }
        if (m_strUnit == platform::sjis("単位"))
            m_strUnit.clear();
    }
    WhatXOffset() = OffsetOf(*this);
    QDialog::done(result);
}

} // namespace simulations::equations
