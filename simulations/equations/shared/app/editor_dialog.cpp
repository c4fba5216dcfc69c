/*
 * Wraps the expression editor in a widget and that widget in a modal dialog. Key and mouse events
 * go to m_editor, which keeps the line and draws the picture that paintEvent copies out; its
 * wishes come back through the host calls such as Invalidate and PostOk. PostOk and PostCancel
 * become signals, on which the dialog fetches the text and the checked term or rejects. The
 * dialog's place is one static point shared by all its instances, and the program in use decides
 * when it is updated.
 */
#include "simulations/equations/shared/app/editor_dialog.h"

#include "simulations/equations/shared/view/term_drawing.h"

#include "simulations/common/skin_controls.h"

#include "platform/qt_text.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>

namespace simulations::equations {

namespace {

// The remembered top-left of the editor dialog, for the whole run.
QPoint& RememberedEditorPlace() {
    // A point far off any screen stands for "none yet"; 0 or -1 would not do, as a window can
    // really lie there on a desktop with several monitors.
    static QPoint place(-1000000, -1000000);
    return place;
}
bool IsRemembered(const QPoint& p) {
    return p != QPoint(-1000000, -1000000);
}

// The keypad's buttons as a reader names them: their captions, and for the
// arrows, the brackets and the point what they are.
constexpr const char* kButtonNames[kEditorButtons] = {"クリア",
                                                      "分子へ",
                                                      "分母へ",
                                                      "左へ",
                                                      "右へ",
                                                      "左かっこ",
                                                      "右かっこ",
                                                      "分数",
                                                      "指数",
                                                      "前の文字を消す（BS）",
                                                      "文字を消す（DEL）",
                                                      "＋",
                                                      "－",
                                                      "＝",
                                                      "小数点",
                                                      "ｘ",
                                                      "0",
                                                      "1",
                                                      "2",
                                                      "3",
                                                      "4",
                                                      "5",
                                                      "6",
                                                      "7",
                                                      "8",
                                                      "9",
                                                      "OK",
                                                      "キャンセル"};

} // namespace

CExpEditWnd::CExpEditWnd(const StringTable& strings, int keypad, QWidget* parent)
    : QWidget(parent), m_strings(strings), m_editor(*this, strings, EditorSkin(), GlyphSheet()) {
    setObjectName(QStringLiteral("ExpEditWnd"));
    setFixedSize(CExpEditor::kWidth, CExpEditor::kHeight);
    setFocusPolicy(Qt::StrongFocus);
    // Moves then arrive with no button held too, so the editor's OnMove also follows a hovering
    // pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled, false); // the keypad's characters only
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_editor.Create(keypad);
    m_editor.Initialize();
}

platform::DrawnControl CExpEditWnd::drawnControl(int index) const {
    platform::DrawnControl control;
    // Indexes below kEditorButtons are keypad buttons; kEditorButtons itself is the text line,
    // which has no entry in kButtonNames or EditorButtons().
    if (index == kEditorButtons) {
        control.role = QAccessible::EditableText;
        control.name = QStringLiteral("式");
        control.rect = kTextArea.Inside();
        control.pressable = false;
        control.focusable = true;
        control.focused = true;
        control.hasText = true;
        control.text = QString::fromStdString(m_editor.buffer().Reading());
        return control;
    }
    const QRect face = EditorButtons()[static_cast<std::size_t>(index)].screen.Inside();
    control.name = QString::fromUtf8(kButtonNames[index]);
    // The help text is found by position, as for a pointer resting on the middle of the button.
    control.description = platform::toQString(m_strings.Load(m_editor.HelpIdAt(face.center())));
    control.rect = face;
    control.enabled = m_editor.IsEnabled(index);
    control.pressed = m_editor.showsPressed() && m_editor.pressedButton() == index;
    return control;
}

bool CExpEditWnd::pressDrawnControl(int index) {
    // The range test comes first, so the text line's index never reaches IsEnabled or the button
    // table.
    if (index >= kEditorButtons || !m_editor.IsEnabled(index))
        return false;
    common::ClickAt(*this,
                    EditorButtons()[static_cast<std::size_t>(index)].screen.Inside().center());
    return true;
}

void CExpEditWnd::Changed() {
    update();
    platform::notifyDrawnControlChanged(this, kEditorButtons);
}

void CExpEditWnd::Invalidate(const QRect& area) {
    update(area);
}

void CExpEditWnd::RepaintAndPause(const QRect& area, int milliseconds) {
    // repaint draws at once, where update would only queue a paint that the sleep holds back. The
    // sleep blocks the event loop, so no input is handled meanwhile.
    repaint(area);
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void CExpEditWnd::PostOk() {
    // The zero timer emits the signal from the event loop, after the handler that led here has
    // returned, so the dialog does not close in the middle of the editor's own work. With this as
    // context, nothing fires once the widget is gone.
    QTimer::singleShot(0, this, &CExpEditWnd::okPosted);
}

void CExpEditWnd::PostCancel() {
    QTimer::singleShot(0, this, &CExpEditWnd::cancelPosted);
}

void CExpEditWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_editor.Present());
    // The caret is not part of the editor's picture; the two focus handlers ask for a repaint so
    // that it appears and goes with the focus.
    if (hasFocus())
        p.fillRect(m_editor.CaretRect(), Qt::black);
}

void CExpEditWnd::keyPressEvent(QKeyEvent* event) {
    static const std::pair<int, EditorKey> kKeys[] = {
        {Qt::Key_F2, EditorKey::F2},         {Qt::Key_F3, EditorKey::F3},
        {Qt::Key_F5, EditorKey::F5},         {Qt::Key_Up, EditorKey::Up},
        {Qt::Key_Down, EditorKey::Down},     {Qt::Key_Left, EditorKey::Left},
        {Qt::Key_Right, EditorKey::Right},   {Qt::Key_Backspace, EditorKey::Backspace},
        {Qt::Key_Delete, EditorKey::Delete}, {Qt::Key_Return, EditorKey::Enter},
        {Qt::Key_Enter, EditorKey::Enter},   {Qt::Key_Escape, EditorKey::Escape},
        {Qt::Key_Space, EditorKey::Space},
    };
    // The table is tried before the text, because Space, Enter, Backspace and Escape would fail
    // the character test below. Escape and Enter end here and do not reach QDialog's own handling.
    for (const auto& [key, editorKey] : kKeys) {
        if (event->key() == key) {
            m_editor.OnKey(editorKey);
            Changed();
            return;
        }
    }
    const QString text = event->text();
    // One printable ASCII character from 0x21 to 0x7E: "3" is 0x33 and passes, a full-width digit
    // does not. Anything else is left to the parent.
    if (text.size() == 1 && text[0].unicode() > 0x20 && text[0].unicode() < 0x7F) {
        m_editor.OnChar(static_cast<char>(text[0].unicode()));
        Changed();
        return;
    }
    event->ignore();
}

void CExpEditWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    setFocus();
    m_editor.OnPress(event->position().toPoint());
    // A press is only repainted; screen readers are notified on the release, through Changed.
    update();
}

void CExpEditWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    m_editor.OnRelease(event->position().toPoint());
    Changed();
}

void CExpEditWnd::mouseMoveEvent(QMouseEvent* event) {
    m_editor.OnMove(event->position().toPoint());
    update();
}

void CExpEditWnd::focusInEvent(QFocusEvent*) {
    update();
}

void CExpEditWnd::focusOutEvent(QFocusEvent*) {
    update();
}

CExpEditDlg::CExpEditDlg(const EquationProgram& program, const std::string& title, int keypad,
                         QWidget* parent)
    : QDialog(parent), m_program(program),
      m_editor(new CExpEditWnd(program.strings, keypad, this)) {
    setWindowTitle(platform::toQString(title));
    setFixedSize(CExpEditor::kWidth, CExpEditor::kHeight);
    m_editor->move(0, 0);
    connect(m_editor, &CExpEditWnd::okPosted, this, [this] {
        // Text and term are fetched before the dialog ends, so both are in place when DoModal
        // returns. A cancel leaves m_strText as the caller set it.
        m_strText = m_editor->GetText();
        m_pResult = m_editor->editor().TakeResult();
        QDialog::done(QDialog::Accepted);
    });
    connect(m_editor, &CExpEditWnd::cancelPosted, this, &QDialog::reject);
}

int CExpEditDlg::DoModal() {
    m_editor->SetText(m_strText);
    m_editor->editor().Refresh();
    if (parentWidget()) {
        const QRect owner = parentWidget()->window()->frameGeometry();
        // Centres on the owner's top-level window: a 580 by 280 dialog over the centre (400, 300)
        // goes to (110, 160). A remembered place then overrides this.
        move(owner.center() - QPoint(width() / 2, height() / 2));
    }
    QPoint& place = RememberedEditorPlace();
    if (!IsRemembered(place))
        place = pos();
    else
        move(place);
    // Cleared only after the moves above, so that moveEvent does not take the dialog's own placing
    // for a move by the user.
    m_bInitializing = false;
    m_editor->setFocus();
    // 1 and 2 are the Win32 values of IDOK and IDCANCEL.
    return exec() == QDialog::Accepted ? 1 : 2;
}

// QDialog::reject ends here as well, so a cancelled dialog leaves m_pResult null.
void CExpEditDlg::done(int result) {
    if (result != QDialog::Accepted)
        m_pResult.reset();
    // The applied-problem program remembers where the dialog was closed.
    if (m_program.applied())
        RememberedEditorPlace() = pos();
    QDialog::done(result);
}

void CExpEditDlg::moveEvent(QMoveEvent* event) {
    // The plain-equation program remembers every move after the opening.
    if (m_program.plain() && !m_bInitializing && isVisible())
        RememberedEditorPlace() = pos();
    QDialog::moveEvent(event);
}

} // namespace simulations::equations
