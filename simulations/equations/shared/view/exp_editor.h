#pragma once
// The keypad editor of the equation programs, without its window: a 580 by
// 280 picture drawn from the skin, with the text area showing the line with
// real fractions and raised exponents, three mode indicators, 28 buttons and
// a help line. It takes presses, releases and moves of the mouse and the
// keys of the keyboard, and on OK checks the line with the engine before it
// hands back the expression text and the term.

#include "simulations/equations/shared/view/equation_program.h"
#include "simulations/equations/shared/view/exp_text_buffer.h"
#include "simulations/equations/shared/view/win_rect.h"

#include "simulations/equations/engine/equation_entry.h"

#include <QImage>
#include <QRect>

#include <array>
#include <optional>
#include <string>

namespace simulations::equations {

using LayoutRect = WinRect;

struct EditorButton {
    LayoutRect screen;
    QPoint skin; // the normal face in the skin's strip
};

inline constexpr int kEditorButtons = 28;
enum EditorButtonIndex : int {
    BTN_CLEAR = 0,
    BTN_UP = 1,
    BTN_DOWN = 2,
    BTN_LEFT = 3,
    BTN_RIGHT = 4,
    BTN_OPEN_BRACKET = 5,
    BTN_CLOSE_BRACKET = 6,
    BTN_FRACTION = 7,
    BTN_POWER = 8,
    BTN_BACKSPACE = 9,
    BTN_DELETE = 10,
    BTN_PLUS = 11,
    BTN_MINUS = 12,
    BTN_EQUALS = 13,
    BTN_POINT = 14,
    BTN_X = 15,
    BTN_DIGIT_0 = 16, // 17 to 25: the digits 1 to 9
    BTN_OK = 26,
    BTN_CANCEL = 27,
};

const std::array<EditorButton, kEditorButtons>& EditorButtons();

inline constexpr LayoutRect kTextArea{49, 20, 562, 80};
inline constexpr LayoutRect kModeIndicators[3] = {
    {17, 20, 48, 39}, {17, 40, 48, 59}, {17, 60, 48, 79}}; // numerator, denominator, exponent
inline constexpr LayoutRect kHelpLine{17, 248, 563, 267};
// Where the lit indicators stand in the skin; the unlit ones 60 rows lower.
inline constexpr QPoint kLitIndicators[3] = {{540, 280}, {540, 300}, {540, 320}};
inline constexpr int kPressedRows = 99;
inline constexpr int kDisabledRows = 198;
// The pen position of the line.
inline constexpr QPoint kTextOrigin{60, 42};
// A line whose right edge passes this is undone.
inline constexpr int kTextRightLimit = 560;

// The editor's window: what the editor asks of it.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual void Invalidate(const QRect& area) = 0;
    // Paints the area now, then waits the milliseconds (the keyboard's
    // pressed face).
    virtual void RepaintAndPause(const QRect& area, int milliseconds) = 0;
    // WM_COMMAND IDOK and IDCANCEL posted to the parent.
    virtual void PostOk() = 0;
    virtual void PostCancel() = 0;
};

// Keys that arrive as key presses rather than characters.
enum class EditorKey { F2, F3, F5, Up, Down, Left, Right, Backspace, Delete, Enter, Escape, Space };

class CExpEditor {
public:
    static constexpr int kWidth = 580;
    static constexpr int kHeight = 280;

    // skin: the editor's skin (EditorSkin()); glyphs: the glyph sheet.
    CExpEditor(EditorHost& host, const StringTable& strings, const common::CRleBitmap& skin,
               const common::CRleBitmap& glyphs);

    // The keypad kind and the enabled flags; any other kind becomes
    // KEYPAD_EQUATION.
    void Create(int keypad);
    int keypad() const { return m_nKeypad; }
    // The first paint's work: the background, the line, every disabled face.
    void Initialize();
    bool initialized() const { return m_bInitialized; }

    // The off-screen picture with a face pressed on the screen laid over it.
    QImage Present() const;
    const QImage& picture() const { return m_picture; }
    // The caret's box in the window (2 pixels wide, left of the cursor's glyph).
    QRect CaretRect() const;

    void SetText(const std::string& text);
    std::string GetText() { return m_buffer.GetText(); }
    // The term of the last check that passed; null otherwise.
    ExpPtr TakeResult() { return std::move(m_pResult); }

    // Input. Keys of disabled buttons do nothing; false when a key or
    // character means nothing to the editor.
    bool OnKey(EditorKey key);
    bool OnChar(char character);
    void OnPress(QPoint point);
    void OnRelease(QPoint point);
    void OnMove(QPoint point);

    void PerformButton(int index);
    void Refresh();

    bool IsEnabled(int button) const { return m_enabled[static_cast<std::size_t>(button)]; }
    int pressedButton() const { return m_nPressed; }
    bool showsPressed() const { return m_bShowPressed; }
    // The help text's id for a point of the window; 0 for none.
    int HelpIdAt(QPoint point) const;
    int shownHelpId() const { return m_nShownHelp; }
    const CExpTextBuffer& buffer() const { return m_buffer; }

private:
    void CheckEquation();
    // A key's button: its pressed face on the screen for a moment, then the
    // action.
    void PressByKeyboard(int button);
    void SetButtonState(int index, bool enabled);
    void UpdateFractionArrows();
    void DrawFace(QImage& target, int index, int rowOffset) const;
    void ShowHelp(int id);
    int ButtonAt(QPoint point) const;

    EditorHost& m_host;
    const StringTable& m_strings;
    const common::CRleBitmap& m_skin;
    const common::CRleBitmap& m_glyphs;
    CExpTextBuffer m_buffer;
    CEquationParser m_parser;
    int m_nKeypad = KEYPAD_EQUATION;
    ExpPtr m_pResult;
    QImage m_picture;
    std::array<bool, kEditorButtons> m_enabled{};
    bool m_bInitialized = false;
    int m_nPressed = -1;         // the button pressed with the mouse
    bool m_bShowPressed = false; // its pressed face is on the screen
    int m_nShownHelp = 0;
};

} // namespace simulations::equations
