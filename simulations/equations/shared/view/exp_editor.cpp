/*
 * Runs the on-screen keypad with which an equation or a value is typed, drawing into an off-screen
 * picture that the host shows. Keys, characters and mouse clicks are all turned into button
 * indices and meet in PerformButton, which edits m_buffer and then redraws the text, the mode
 * indicators and the fraction arrows. Create chooses the usable buttons and should come before
 * Initialize, which builds the picture; until then changes are only remembered. OK has the text
 * checked and, if it passes, leaves the parsed term in m_pResult before telling the host.
 */
#include "simulations/equations/shared/view/exp_editor.h"

#include "simulations/common/raster.h"

#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QPainter>

namespace simulations::equations {

namespace {

// How long a button looks pressed when it is worked from the keyboard.
constexpr int kKeyPressMilliseconds = 40;
const QColor kHelpLineColour(192, 192, 192);

int DigitButton(int digit) {
    return digit == 0 ? BTN_DIGIT_0 : BTN_DIGIT_0 + digit;
}

} // namespace

// Each row holds a button's rectangle in the editor and the place of its normal face in the skin.
// The row number is the button's index, so the order must agree with the BTN_ constants and with
// the index lists in Create; the digits 0 to 9 take rows 16 to 25 in sequence.
const std::array<EditorButton, kEditorButtons>& EditorButtons() {
    static const std::array<EditorButton, kEditorButtons> buttons = {{
        {{372, 130, 416, 162}, {270, 280}}, // クリア
        {{63, 130, 107, 162}, {90, 280}},   // ▲
        {{63, 202, 107, 234}, {225, 280}},  // ▼
        {{38, 166, 82, 198}, {135, 280}},   // ◀
        {{87, 166, 131, 198}, {180, 280}},  // ▶
        {{324, 94, 368, 126}, {405, 280}},  // (
        {{372, 94, 416, 126}, {450, 280}},  // )
        {{38, 94, 82, 126}, {0, 280}},      // 分数
        {{87, 94, 131, 126}, {45, 280}},    // 指数
        {{372, 166, 416, 198}, {360, 280}}, // BS
        {{372, 202, 416, 234}, {315, 280}}, // DEL
        {{324, 130, 368, 162}, {495, 280}}, // ＋
        {{324, 166, 368, 198}, {0, 313}},   // －
        {{324, 202, 368, 234}, {45, 313}},  // ＝
        {{224, 202, 268, 234}, {135, 313}}, // .
        {{272, 202, 316, 234}, {90, 313}},  // x
        {{176, 202, 220, 234}, {180, 313}}, // 0
        {{176, 166, 220, 198}, {225, 313}}, // 1
        {{224, 166, 268, 198}, {270, 313}}, // 2
        {{272, 166, 316, 198}, {315, 313}}, // 3
        {{176, 130, 220, 162}, {360, 313}}, // 4
        {{224, 130, 268, 162}, {405, 313}}, // 5
        {{272, 130, 316, 162}, {450, 313}}, // 6
        {{176, 94, 220, 126}, {495, 313}},  // 7
        {{224, 94, 268, 126}, {0, 346}},    // 8
        {{272, 94, 316, 126}, {45, 346}},   // 9
        {{465, 94, 564, 119}, {90, 346}},   // OK
        {{465, 132, 564, 157}, {190, 346}}, // キャンセル
    }};
    return buttons;
}

CExpEditor::CExpEditor(EditorHost& host, const StringTable& strings, const common::CRleBitmap& skin,
                       const common::CRleBitmap& glyphs)
    : m_host(host), m_strings(strings), m_skin(skin), m_glyphs(glyphs) {
    m_buffer.SetOrigin(kTextOrigin.x(), kTextOrigin.y());
    m_enabled.fill(true);
}

// An unknown keypad counts as the equation keypad, which has every button. Only flags are set
// here; the disabled faces are drawn by Initialize.
void CExpEditor::Create(int keypad) {
    m_nKeypad = keypad == KEYPAD_MULTIPLIER || keypad == KEYPAD_ADDEND ? keypad : KEYPAD_EQUATION;
    m_enabled.fill(true);
    // The numbers are rows of EditorButtons to switch off: brackets, fraction, exponent, plus,
    // equals and X. Minus and the point stay usable.
    static constexpr int kMultiplier[] = {5, 6, 7, 8, 11, 13, 15}; // a signed number
    // Here minus is switched off as well, while X (row 15) stays usable.
    static constexpr int kAddend[] = {5, 6, 7, 8, 11, 12, 13};     // digits, point and X
    if (m_nKeypad == KEYPAD_MULTIPLIER)
        for (const int i : kMultiplier)
            m_enabled[static_cast<std::size_t>(i)] = false;
    if (m_nKeypad == KEYPAD_ADDEND)
        for (const int i : kAddend)
            m_enabled[static_cast<std::size_t>(i)] = false;
}

// The faces of one button lie below each other in the skin, so rowOffset selects the state: 0 is
// normal, kDisabledRows disabled and kPressedRows pressed. The clear button's normal face, for
// example, is read from (270, 280).
void CExpEditor::DrawFace(QImage& target, int index, int rowOffset) const {
    const EditorButton& b = EditorButtons()[static_cast<std::size_t>(index)];
    const QRect r = b.screen.Covered();
    m_skin.BltPart(target, r.x(), r.y(), b.skin.x(), b.skin.y() + rowOffset, r.width(), r.height());
}

void CExpEditor::Initialize() {
    m_picture = common::MakeSurface(kWidth, kHeight);
    m_skin.BltPart(m_picture, 0, 0, 0, 0, kWidth, kHeight);
    // Must be set before the calls below, because Refresh and SetButtonState draw nothing while it
    // is false.
    m_bInitialized = true;
    Refresh();
    // Enabled buttons keep the look they got with the skin's background, so only disabled ones are
    // drawn over it.
    for (int i = 0; i < kEditorButtons; ++i)
        if (!m_enabled[static_cast<std::size_t>(i)])
            SetButtonState(i, false);
    UpdateFractionArrows();
    m_host.Invalidate(QRect(0, 0, kWidth, kHeight));
}

// The flag is stored even before there is a picture.
void CExpEditor::SetButtonState(int index, bool enabled) {
    m_enabled[static_cast<std::size_t>(index)] = enabled;
    if (!m_bInitialized)
        return;
    DrawFace(m_picture, index, enabled ? 0 : kDisabledRows);
    m_host.Invalidate(EditorButtons()[static_cast<std::size_t>(index)].screen.Covered());
}

// Up and down work only with the cursor in a numerator or denominator, so this has to follow
// whatever may move the cursor. The arrow keys obey it too, since PressByKeyboard refuses disabled
// buttons.
void CExpEditor::UpdateFractionArrows() {
    const bool inFraction = (m_buffer.CursorContext() & (IN_NUMERATOR | IN_DENOMINATOR)) != 0;
    SetButtonState(BTN_UP, inFraction);
    SetButtonState(BTN_DOWN, inFraction);
}

void CExpEditor::SetText(const std::string& text) {
    m_buffer.SetText(text);
    if (m_bInitialized) {
        Refresh();
        UpdateFractionArrows();
    }
}

// Measures first, so that text running past the right limit is put back by the buffer before
// anything is drawn. A right edge exactly on the limit is still accepted.
void CExpEditor::Refresh() {
    const QRect box = m_buffer.Measure(m_glyphs);
    if (!box.isNull() && box.x() + box.width() > kTextRightLimit)
        m_buffer.Restore();
    if (!m_bInitialized)
        return;
    const QRect area = kTextArea.Inside();
    // The whole area is wiped because the text is drawn anew each time. The temporary painter ends
    // with this statement, leaving the picture free for the drawing that follows.
    QPainter(&m_picture).fillRect(area, Qt::white);
    m_buffer.Draw(m_glyphs, &m_picture);
    const int context = m_buffer.CursorContext();
    static constexpr int kBits[3] = {IN_NUMERATOR, IN_DENOMINATOR, IN_EXPONENT};
    for (int i = 0; i < 3; ++i) {
        const QRect r = kModeIndicators[i].Covered();
        // The unlit image lies 60 rows below the lit one: with the cursor in a numerator only, the
        // first indicator reads at offset 0 and the other two at 60.
        const int unlit = (context & kBits[i]) ? 0 : 60;
        m_skin.BltPart(m_picture, r.x(), r.y(), kLitIndicators[i].x(),
                       kLitIndicators[i].y() + unlit, r.width(), r.height());
        m_host.Invalidate(r);
    }
    m_host.Invalidate(kTextArea.Covered());
}

// The pressed face goes onto a copy, so m_picture always holds the released buttons and nothing
// has to be restored when the button comes up.
QImage CExpEditor::Present() const {
    if (!m_bShowPressed || m_nPressed < 0)
        return m_picture;
    QImage shown = m_picture;
    DrawFace(shown, m_nPressed, kPressedRows);
    return shown;
}

// The caret is a bar two pixels wide just left of the caret box: a box at x = 100 gives columns 98
// and 99.
QRect CExpEditor::CaretRect() const {
    const QRect box = m_buffer.caretBox();
    return QRect(box.x() - 2, box.y(), 2,
                 m_buffer.smallCaret() ? common::kSmallGlyphHeight : common::kGlyphHeight);
}

// Does not ask whether the button is enabled; OnPress and PressByKeyboard do that beforehand.
void CExpEditor::PerformButton(int index) {
    switch (index) {
    case BTN_CLEAR:
        m_buffer.Clear();
        break;
    case BTN_UP:
        m_buffer.MoveCursor(MOVE_UP);
        break;
    case BTN_DOWN:
        m_buffer.MoveCursor(MOVE_DOWN);
        break;
    case BTN_LEFT:
        m_buffer.MoveCursor(MOVE_LEFT);
        break;
    case BTN_RIGHT:
        m_buffer.MoveCursor(MOVE_RIGHT);
        break;
    case BTN_OPEN_BRACKET:
        m_buffer.InsertChar('(');
        break;
    case BTN_CLOSE_BRACKET:
        m_buffer.InsertChar(')');
        break;
    case BTN_FRACTION:
        m_buffer.FractionKey();
        break;
    case BTN_POWER:
        m_buffer.PowerKey();
        break;
    case BTN_BACKSPACE:
        m_buffer.Backspace();
        break;
    case BTN_DELETE:
        m_buffer.DeleteChar();
        break;
    case BTN_PLUS:
        m_buffer.InsertChar('+');
        break;
    case BTN_MINUS:
        m_buffer.InsertChar('-');
        break;
    case BTN_EQUALS:
        m_buffer.InsertChar('=');
        break;
    case BTN_POINT:
        m_buffer.InsertChar('.');
        break;
    case BTN_X:
        m_buffer.InsertChar('X');
        break;
    case BTN_OK:
        CheckEquation();
        break;
    case BTN_CANCEL:
        m_host.PostCancel();
        break;
    default:
        // The digit buttons are consecutive, so the distance from BTN_DIGIT_0 is the digit itself:
        // three places further inserts '3'. Other indices insert nothing.
        if (index >= BTN_DIGIT_0 && index <= BTN_DIGIT_0 + 9)
            m_buffer.InsertChar(static_cast<char>('0' + index - BTN_DIGIT_0));
        break;
    }
    // This also runs after OK and Cancel, so the host must not destroy the editor inside PostOk or
    // PostCancel.
    Refresh();
    UpdateFractionArrows();
}

void CExpEditor::CheckEquation() {
    // The check reads the text as the parser will: an empty exponent that
    // holds the cursor goes first.
    const std::string text = m_buffer.GetText();
    EntryResult result = CheckEntry(m_parser, text, m_nKeypad);
    // A refused entry leaves the editor open with its text, and m_pResult is not touched.
    if (result.status != EquationStatus::Ok)
        return;
    // Stored before PostOk, so the term is in place when the host reacts.
    m_pResult = std::move(result.term);
    m_host.PostOk();
}

// Shows the button going down and up, then performs it. A disabled button does nothing at all.
void CExpEditor::PressByKeyboard(int button) {
    if (!IsEnabled(button))
        return;
    const QRect face = EditorButtons()[static_cast<std::size_t>(button)].screen.Covered();
    // Both fields must be set before the host repaints, since Present draws the pressed face from
    // them.
    m_nPressed = button;
    m_bShowPressed = true;
    m_host.RepaintAndPause(face, kKeyPressMilliseconds);
    m_bShowPressed = false;
    m_nPressed = -1;
    m_host.Invalidate(face);
    PerformButton(button);
}

bool CExpEditor::OnKey(EditorKey key) {
    int button = -1;
    switch (key) {
    case EditorKey::F2:
        button = BTN_FRACTION;
        break;
    case EditorKey::F3:
        button = BTN_POWER;
        break;
    case EditorKey::F5:
        button = BTN_CLEAR;
        break;
    case EditorKey::Up:
        button = BTN_UP;
        break;
    case EditorKey::Down:
        button = BTN_DOWN;
        break;
    case EditorKey::Left:
        button = BTN_LEFT;
        break;
    case EditorKey::Right:
        button = BTN_RIGHT;
        break;
    case EditorKey::Backspace:
        button = BTN_BACKSPACE;
        break;
    case EditorKey::Delete:
        button = BTN_DELETE;
        break;
    case EditorKey::Enter:
        button = BTN_OK;
        break;
    case EditorKey::Escape:
        button = BTN_CANCEL;
        break;
    // Space has no button of its own, so it acts on the buffer directly and does the redrawing
    // that PerformButton would otherwise do.
    case EditorKey::Space:
        m_buffer.LeaveTemplate();
        Refresh();
        UpdateFractionArrows();
        return true;
    }
    PressByKeyboard(button);
    return true;
}

// Returns false for a character without a button. A character whose button is disabled still
// counts as handled. Both 'x' and 'X' enter a capital X.
bool CExpEditor::OnChar(char character) {
    int button = -1;
    if (character >= '0' && character <= '9')
        button = DigitButton(character - '0');
    else if (character == 'X' || character == 'x')
        button = BTN_X;
    else if (character == '(')
        button = BTN_OPEN_BRACKET;
    else if (character == ')')
        button = BTN_CLOSE_BRACKET;
    else if (character == '+')
        button = BTN_PLUS;
    else if (character == '-')
        button = BTN_MINUS;
    else if (character == '=')
        button = BTN_EQUALS;
    else if (character == '.')
        button = BTN_POINT;
    if (button < 0)
        return false;
    PressByKeyboard(button);
    return true;
}

// Finds disabled buttons too, so that their help can be shown; -1 means no button.
int CExpEditor::ButtonAt(QPoint point) const {
    for (int i = 0; i < kEditorButtons; ++i)
        if (EditorButtons()[static_cast<std::size_t>(i)].screen.Contains(point))
            return i;
    return -1;
}

void CExpEditor::OnPress(QPoint point) {
    // A click in the text moves the cursor, which may enter or leave a fraction, hence the arrows
    // are updated as well.
    if (kTextArea.Contains(point)) {
        m_buffer.HitTest(m_glyphs, point);
        Refresh();
        UpdateFractionArrows();
        return;
    }
    const int button = ButtonAt(point);
    if (button < 0 || !IsEnabled(button))
        return;
    // Pressing only changes the look; the action waits for OnRelease.
    m_nPressed = button;
    m_bShowPressed = true;
    m_host.Invalidate(EditorButtons()[static_cast<std::size_t>(button)].screen.Covered());
}

// The press is forgotten before the action runs. Letting go anywhere but on the pressed button
// cancels it.
void CExpEditor::OnRelease(QPoint point) {
    const int pressed = m_nPressed;
    m_nPressed = -1;
    m_bShowPressed = false;
    if (pressed < 0)
        return;
    m_host.Invalidate(EditorButtons()[static_cast<std::size_t>(pressed)].screen.Covered());
    if (ButtonAt(point) == pressed)
        PerformButton(pressed);
}

void CExpEditor::OnMove(QPoint point) {
    if (m_nPressed >= 0) {
        // The button stays remembered while the pointer is off it, so moving back shows it pressed
        // again. Repainting is asked for only when that look changes.
        const bool over = ButtonAt(point) == m_nPressed;
        if (over != m_bShowPressed) {
            m_bShowPressed = over;
            m_host.Invalidate(
                EditorButtons()[static_cast<std::size_t>(m_nPressed)].screen.Covered());
        }
    }
    ShowHelp(HelpIdAt(point));
}

// What lies under the pointer comes first; elsewhere the hint follows the cursor's place in the
// text, and 0 means no help.
int CExpEditor::HelpIdAt(QPoint point) const {
    const int context = m_buffer.CursorContext();
    const int button = ButtonAt(point);
    switch (button) {
    case BTN_CLEAR:
        return IDS_HELP_CLEAR;
    case BTN_UP:
        return IDS_HELP_UP;
    case BTN_DOWN:
        return IDS_HELP_DOWN;
    case BTN_LEFT:
        return IDS_HELP_LEFT;
    case BTN_RIGHT:
        return IDS_HELP_RIGHT;
    case BTN_OPEN_BRACKET:
        return IDS_HELP_OPEN_BRACKET;
    case BTN_CLOSE_BRACKET:
        return IDS_HELP_CLOSE_BRACKET;
    case BTN_FRACTION:
        // The exponent is tested first, so a cursor in an exponent gets the general fraction text
        // even if a numerator or denominator bit is also set.
        if (context & IN_EXPONENT)
            return IDS_HELP_FRACTION;
        if (context & IN_DENOMINATOR)
            return IDS_HELP_FRACTION_IN_DENOMINATOR;
        if (context & IN_NUMERATOR)
            return IDS_HELP_FRACTION_IN_NUMERATOR;
        return IDS_HELP_FRACTION;
    case BTN_POWER:
        return (context & IN_EXPONENT) ? IDS_HELP_EXPONENT_IN_EXPONENT : IDS_HELP_EXPONENT;
    case BTN_BACKSPACE:
        return IDS_HELP_BACKSPACE;
    case BTN_DELETE:
        return IDS_HELP_DELETE;
    case BTN_PLUS:
        return IDS_HELP_PLUS;
    case BTN_MINUS:
        return IDS_HELP_MINUS;
    case BTN_EQUALS:
        return IDS_HELP_EQUALS;
    case BTN_POINT:
        return IDS_HELP_POINT;
    case BTN_X:
        return IDS_HELP_X;
    case BTN_OK:
        return IDS_HELP_OK;
    case BTN_CANCEL:
        return IDS_HELP_CANCEL;
    default:
        if (button >= BTN_DIGIT_0)
            return IDS_HELP_DIGITS;
        break;
    }
    if (kTextArea.Contains(point))
        return IDS_HELP_TEXT_AREA;
    for (const LayoutRect& r : kModeIndicators)
        if (r.Contains(point))
            return IDS_HELP_MODE;
    if (kHelpLine.Contains(point))
        return IDS_HELP_HELP_LINE;
    // The bits can occur together, and the order decides: exponent before numerator, numerator
    // before denominator.
    if (context & IN_EXPONENT)
        return IDS_HINT_EXPONENT;
    if (context & IN_NUMERATOR)
        return IDS_HINT_NUMERATOR;
    if (context & IN_DENOMINATOR)
        return IDS_HINT_DENOMINATOR;
    return 0;
}

void CExpEditor::ShowHelp(int id) {
    // OnMove calls this on every pointer movement, so an unchanged text is not drawn again. Before
    // Initialize the id is not remembered either, and the first call afterwards draws it.
    if (id == m_nShownHelp || !m_bInitialized)
        return;
    m_nShownHelp = id;
    const QRect line = kHelpLine.Inside();
    QPainter p(&m_picture);
    p.fillRect(line, kHelpLineColour);
    // With id 0 the line is left wiped.
    if (id != 0) {
        QFont font = platform::makeFont(QStringLiteral("ＭＳ ゴシック"), -13);
        // Set before the font goes to the painter, which keeps its own copy.
        font.setStyleStrategy(QFont::NoAntialias);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(line, Qt::AlignCenter | Qt::TextSingleLine,
                   platform::toQString(m_strings.Load(id)));
    }
    m_host.Invalidate(kHelpLine.Covered());
}

} // namespace simulations::equations
