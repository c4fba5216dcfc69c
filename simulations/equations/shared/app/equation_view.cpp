/*
 * Fills the main window of either equation program and runs the commands of its button column. A
 * click reaches OnCommand, whose handler opens a modal dialog or calls the session, after which
 * UpdateControls sets the buttons from the session's state. The entered texts are kept here; the
 * session takes over the parsed equation and is given the step list and this view as its source of
 * values. The help line runs apart from this: the event filter records the pointer's place, and a
 * timer turns it into a text.
 */
#include "simulations/equations/shared/app/equation_view.h"

#include "simulations/equations/shared/app/editor_dialog.h"
#include "simulations/equations/shared/app/slot_dialog.h"
#include "simulations/equations/shared/app/solve_dialogs.h"
#include "simulations/equations/shared/view/term_drawing.h"

#include "simulations/equations/engine/equation_entry.h"

#include "simulations/common/resources.h"

#include "platform/fonts.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cctype>

namespace simulations::equations {

namespace {

constexpr int kHelpMilliseconds = 300;

struct ButtonRow {
    const char* text;
    int command;
    QRect rect;
    int helpId;
};

// Top to bottom; rectangles as (left, top, right, bottom).
QRect Ltrb(int l, int t, int r, int b) {
    // QRect takes a width and a height, so right and bottom lie just outside: Ltrb(510, 30, 620,
    // 60) is 110 by 30 and its last pixel is (619, 59).
    return QRect(l, t, r - l, b - t);
}

// ID_EDIT_PROBLEM is in the Applied set alone, ID_AUTO_SOLVE in the other alone. UpdateControls
// looks buttons up with at(), which throws for a missing key, so a command it asks for has to stay
// in the set of that variant.
std::vector<ButtonRow> Buttons(Variant variant) {
    if (variant == Variant::Applied)
        return {
            {"問題編集", ID_EDIT_PROBLEM, Ltrb(510, 30, 620, 60), IDS_HELP_BUTTON1},
            {"読み込み", ID_LOAD, Ltrb(510, 80, 620, 110), IDS_HELP_BUTTON2},
            {"保存", ID_SAVE, Ltrb(510, 130, 620, 160), IDS_HELP_BUTTON3},
            {"方程式の編集", ID_EDIT_EQUATION, Ltrb(510, 200, 620, 230), IDS_HELP_BUTTON4},
            {"解法実行", ID_MANUAL_SOLVE, Ltrb(510, 250, 620, 280), IDS_HELP_BUTTON5},
            {"解法ｸﾘｱ", ID_CLEAR_SOLVING, Ltrb(510, 300, 620, 330), IDS_HELP_BUTTON6},
            {"終了", ID_APP_EXIT, Ltrb(510, 375, 620, 405), IDS_HELP_BUTTON7},
        };
    return {
        {"方程式編集", ID_EDIT_EQUATION, Ltrb(510, 45, 620, 75), IDS_HELP_BUTTON1},
        {"読み込み", ID_LOAD, Ltrb(510, 85, 620, 115), IDS_HELP_BUTTON2},
        {"保存", ID_SAVE, Ltrb(510, 125, 620, 155), IDS_HELP_BUTTON3},
        {"自動解法", ID_AUTO_SOLVE, Ltrb(510, 185, 620, 215), IDS_HELP_BUTTON4},
        {"手動解法", ID_MANUAL_SOLVE, Ltrb(510, 225, 620, 255), IDS_HELP_BUTTON5},
        {"解法ｸﾘｱ", ID_CLEAR_SOLVING, Ltrb(510, 285, 620, 315), IDS_HELP_BUTTON6},
        {"終了", ID_APP_EXIT, Ltrb(510, 375, 620, 405), IDS_HELP_BUTTON7},
    };
}

const QRect kViewTaskArea = Ltrb(10, 30, 500, 90);
const QRect kViewStepList = Ltrb(10, 120, 500, 410);
const QRect kViewHelpLine = Ltrb(10, 419, 500, 440);

// A problem text as the edit control shows it.
QString ShownProblem(const std::string& text) {
    // The stored text breaks lines with CR LF, the edit control with a single LF.
    QString shown = platform::toQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

} // namespace

// The order matters: the step list has to exist before the session that takes it, the children
// before Track walks them, and the session and buttons before UpdateControls uses both.
CMyView::CMyView(const EquationProgram& program, std::string dataFolder, QWidget* parent)
    : QWidget(parent), m_program(program), m_strDataFolder(std::move(dataFolder)),
      m_helpTimer(new QTimer(this)) {
    setFixedSize(640, 480);
    setAutoFillBackground(true);
    auto* label = new QLabel(QStringLiteral("方程式"), this);
    label->setGeometry(Ltrb(10, 10, 500, 30));
    label = new QLabel(QStringLiteral("解法"), this);
    label->setGeometry(Ltrb(10, 100, 610, 120));
    // One of m_problem and m_head is created and the other stays null, so code shared by both
    // variants has to test the variant before it uses either.
    if (program.applied()) {
        m_problem = new QPlainTextEdit(this);
        m_problem->setObjectName(QStringLiteral("problemText"));
        m_problem->setReadOnly(true);
        m_problem->setGeometry(kViewTaskArea);
        QPalette white = m_problem->palette();
        white.setColor(QPalette::Base, Qt::white);
        m_problem->setPalette(white);
        m_taskArea = m_problem;
    } else {
        m_head = new CHeadWnd(this);
        m_head->setGeometry(kViewTaskArea);
        m_taskArea = m_head;
    }
    m_steps = new CCalcWnd(program.variant, kViewStepList, this);
    // Each area named by the label above it, for a screen reader.
    m_taskArea->setAccessibleName(QStringLiteral("方程式"));
    m_steps->setAccessibleName(label->text());
    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("helpLine"));
    m_help->setGeometry(kViewHelpLine);
    m_help->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_help->setAlignment(Qt::AlignCenter);
    m_help->setFont(platform::makeFont(QStringLiteral("ＭＳ ゴシック"), -13));

    m_helpAreas = {{kViewTaskArea, IDS_HELP_TASK_AREA},
                   {kViewStepList, IDS_HELP_STEP_LIST},
                   {kViewHelpLine, IDS_HELP_HELP_LINE}};
    for (const ButtonRow& row : Buttons(program.variant)) {
        auto* b = new QPushButton(QString::fromUtf8(row.text), this);
        b->setGeometry(row.rect);
        b->setFocusPolicy(Qt::TabFocus);
        // command is captured by value, since row refers to a vector that is gone after the loop.
        connect(b, &QPushButton::clicked, this,
                [this, command = row.command] { OnCommand(command); });
        m_buttons.emplace(row.command, b);
        m_helpAreas.emplace_back(row.rect, row.helpId);
    }
    m_session = std::make_unique<CEquationSession>(program, m_steps->list(), *this);
    Track(this);
    UpdateControls();
    connect(m_helpTimer, &QTimer::timeout, this, &CMyView::OnHelpTimer);
    m_helpTimer->start(kHelpMilliseconds);
}

CMyView::~CMyView() = default;

// Qt sends mouse moves to the innermost widget, and without tracking only while a button is down,
// so the whole tree gets both settings. Widgets added after this walk are not covered.
void CMyView::Track(QWidget* widget) {
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child))
            Track(w);
}

bool CMyView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress) {
        auto* w = static_cast<QWidget*>(watched);
        // Positions come relative to the widget that got the event; mapTo puts them in the view's
        // coordinates, those of m_helpAreas.
        m_mouse = w->mapTo(this, static_cast<QMouseEvent*>(event)->position().toPoint());
    } else if (event->type() == QEvent::Leave && watched == this) {
        // This point lies in no help area, so the next tick clears the line. Moving from the view
        // onto one of its children does not count as leaving it.
        m_mouse = QPoint(-1, -1);
    }
    return QWidget::eventFilter(watched, event);
}

bool CMyView::OnInitialUpdate() {
    const common::ResourceModule module;
    return GlyphSheet().Load(module, IDR_GLYPH_SHEET) && EditorSkin().Load(module, IDR_EDITOR_SKIN);
}

QPushButton* CMyView::button(int command) const {
    const auto it = m_buttons.find(command);
    return it == m_buttons.end() ? nullptr : it->second;
}

// Writes the label when the area under the pointer has changed, not on each tick. Id 0 stands for
// no area and gives an empty line, as does a change of area while m_bHelpEnabled is off.
void CMyView::OnHelpTimer() {
    static int shownId = 0; // the help text shown last, for the process
    int id = 0;
    for (const auto& [rect, helpId] : m_helpAreas) {
        if (rect.contains(m_mouse)) {
            id = helpId;
            break;
        }
    }
    if (id == shownId)
        return;
    shownId = id;
    const std::string& text = m_program.strings.Load(id);
    m_help->setText(m_bHelpEnabled && id != 0 ? platform::toQString(text) : QString());
}

// The other handlers refresh the buttons themselves; automatic solving goes straight to the
// session, so its refresh is done here. Exit is signalled and left to whoever is connected.
void CMyView::OnCommand(int command) {
    switch (command) {
    case ID_EDIT_PROBLEM:
        OnEditProblem();
        break;
    case ID_EDIT_EQUATION:
        OnEditEquation();
        break;
    case ID_AUTO_SOLVE:
        m_session->OnAutoSolve();
        UpdateControls();
        break;
    case ID_MANUAL_SOLVE:
        OnManualSolve();
        break;
    case ID_LOAD:
        OnLoad();
        break;
    case ID_SAVE:
        OnSave();
        break;
    case ID_CLEAR_SOLVING:
        OnClearSolving();
        break;
    case ID_APP_EXIT:
        emit exitRequested();
        break;
    default:
        break;
    }
}

void CMyView::OnEditProblem() {
    CQEditDlg dialog(m_strProblem, this);
    if (dialog.DoModal() == 1)
        m_problem->setPlainText(ShownProblem(m_strProblem));
    UpdateControls();
}

// Replaces the equation through the editor; the applied program first asks what X stands for.
// DropEquation is followed by SetEquation when the editor succeeds and by RestoreEntered when it
// does not, and a new way out has to keep that pairing.
void CMyView::OnEditEquation() {
    CStepList& steps = m_steps->list();
    if (m_program.applied()) {
        steps.Clear();
        CWhatXDlg whatX(m_strWhatX, m_strUnit, this);
        if (whatX.DoModal() != 1) {
            UpdateControls();
            return;
        }
        m_strWhatX = whatX.m_strWhat;
        m_strUnit = whatX.m_strUnit;
        m_session->SetUnit(m_strUnit);
        // For 速さ and km this reads "$  速さをＸkmとする。". The pieces are joined as code page 932 bytes,
        // hence sjis() around the literals.
        steps.AddText("$  " + m_strWhatX + platform::sjis("をＸ") + m_strUnit +
                          platform::sjis("とする。"),
                      kBlack);
    }
    m_session->DropEquation();
    CExpEditDlg editor(m_program, platform::sjis("方程式の編集"), KEYPAD_EQUATION, this);
    editor.m_strText = m_strEquation;
    // The timer goes on firing inside the dialog's event loop; with this off, a change of area
    // blanks the help line.
    m_bHelpEnabled = false;
    const bool ok = editor.DoModal() == 1 && editor.m_pResult;
    m_bHelpEnabled = true;
    if (ok) {
        m_strEquation = editor.m_strText;
        m_session->SetEquation(std::move(editor.m_pResult));
        if (m_program.applied()) {
            if (const CEquExp* entered = m_session->entered())
                steps.AddExp(*entered, true);
        } else {
            steps.Clear();
            if (const CEquExp* entered = m_session->entered())
                m_head->SetExp(*entered);
        }
    } else {
        // m_strEquation still holds the last accepted text. The applied list was cleared at the
        // start, so the entered equation is written again under the new X line.
        m_session->RestoreEntered();
        if (m_program.applied()) {
            if (m_session->equation() && m_session->entered())
                steps.AddExp(*m_session->entered(), true);
        } else {
            steps.Clear();
        }
    }
    UpdateControls();
}

// Reads into a local text, so the current problem or equation is replaced only once the content
// has passed: non-empty for a problem, EquationStatus::Ok for an equation. Otherwise the view
// keeps what it had.
void CMyView::OnLoad() {
    std::string text;
    CLoadDlg dialog(m_program, true, m_strDataFolder, text, this);
    if (dialog.DoModal() == 1) {
        if (m_program.applied()) {
            if (!text.empty()) {
                m_strProblem = text;
                m_problem->setPlainText(ShownProblem(m_strProblem));
            }
        } else {
            // A slot file is checked as the editor checks an entry.
            CEquationParser parser;
            EntryResult entry = CheckEntry(parser, text, KEYPAD_EQUATION);
            if (entry.status == EquationStatus::Ok) {
                m_strEquation = text;
                m_session->SetEquation(std::move(entry.term));
                m_steps->list().Clear();
                if (const CEquExp* entered = m_session->entered())
                    m_head->SetExp(*entered);
            }
        }
    }
    UpdateControls();
}

// Trims the end of the problem first: "abc \r\n" becomes "abc", and a text of blanks alone becomes
// empty, for which no dialog opens.
void CMyView::OnSave() {
    if (m_program.applied()) {
        // isspace is undefined for negative values other than EOF, and bytes of Japanese text are
        // negative where char is signed, hence the cast.
        while (!m_strProblem.empty() &&
               std::isspace(static_cast<unsigned char>(m_strProblem.back())))
            m_strProblem.pop_back();
        if (m_strProblem.empty()) {
            UpdateControls();
            return;
        }
        CLoadDlg dialog(m_program, false, m_strDataFolder, m_strProblem, this);
        dialog.DoModal();
    } else {
        CLoadDlg dialog(m_program, false, m_strDataFolder, m_strEquation, this);
        dialog.DoModal();
    }
    UpdateControls();
}

// The dialog sends each step through the callback while it is open, so the solving has already
// happened when DoModal returns and its result is not needed.
void CMyView::OnManualSolve() {
    m_bHelpEnabled = false;
    CManuSolveDlg dialog(
        m_program, m_session->choices(), [this](int command) { return OnSolveStep(command); },
        this);
    dialog.DoModal();
    m_bHelpEnabled = true;
    UpdateControls();
}

void CMyView::OnClearSolving() {
    m_session->ClearSolving();
    UpdateControls();
}

int CMyView::OnSolveStep(int command) {
    const int result = m_session->OnSolveStep(command);
    if (result == 1)
        UpdateControls();
    return result;
}

// Cancel and a missing term both give nullopt. Otherwise the term is moved out, since the dialog
// ends with this call.
std::optional<EnteredValue> CMyView::AskValue(const std::string& title, int keypad) {
    CExpEditDlg dialog(m_program, title, keypad, this);
    if (dialog.DoModal() != 1 || !dialog.m_pResult)
        return std::nullopt;
    return EnteredValue{dialog.m_strText, std::move(dialog.m_pResult)};
}

void CMyView::UpdateControls() {
    // The session gets the text that OnSave would write in this variant.
    const ControlStates states =
        m_session->UpdateControls(m_program.plain() ? m_strEquation : m_strProblem);
    m_buttons.at(ID_SAVE)->setEnabled(states.save);
    if (m_program.plain())
        m_buttons.at(ID_AUTO_SOLVE)->setEnabled(states.autoSolve);
    m_buttons.at(ID_MANUAL_SOLVE)->setEnabled(states.manual);
    m_buttons.at(ID_CLEAR_SOLVING)->setEnabled(states.clear);
}

} // namespace simulations::equations
