/*
 * Puts the circuit screen into a Qt widget and serves as that screen's host. Mouse and focus
 * events go down to m_screen, which keeps the board and draws a surface; the screen calls back
 * through the host methods for repaints, pauses, boxes and the file dialog. paintEvent copies the
 * surface to the window, and m_direct tells it whether the screen itself demanded the paint or the
 * system did. The constructor also registers the palette, board and buttons as named controls,
 * whose state is asked from the screen when it is needed.
 */
#include "simulations/science/solvend/app/circuit_view.h"

#include "simulations/science/solvend/view/solvend_strings.h"

#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace simulations::solvend {

CMyView::CMyView(common::ResourceModule module, bool debugWalk, QWidget* parent)
    : QWidget(parent), common::SkinControls(static_cast<QWidget&>(*this)),
      m_screen(*this, std::move(module), debugWalk) {
    // This runs before InitSurfaces is called, so the controls get lambdas that ask the screen
    // later instead of values taken now.
    AddSkinControls();
    setFixedSize(640, 480);
    // Without tracking, Qt sends moves only while a button is held, and the screen would not see
    // the pointer between two clicks.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent must cover the whole exposed region
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CMyView::AddSkinControls() {
    const auto text = [](int id) { return platform::toQString(LoadString(id)); };
    const auto ready = [this] { return m_screen.ready(); };
    // The palette: two columns of 32-pixel cells; each part is named by its
    // help line, and a click picks it up to place on the board.
    std::vector<common::SkinControl> parts;
    // The cells are collected before they are registered, because alike names can be numbered only
    // over the whole set. The last row is cut to what is left of the palette's height, and cells
    // with part code 0 get no control.
    for (int top = kPaletteArea.top; top < kPaletteArea.bottom; top += 32) {
        for (int left = kPaletteArea.left; left < kPaletteArea.right; left += 32) {
            const QRect cell(left, top, 32, std::min(32, kPaletteArea.bottom - top));
            if (m_screen.paletteCodeAt(cell.center()) != 0)
                parts.push_back({QAccessible::Button, text(m_screen.paletteHelpAt(cell.center())),
                                 text(IDS_HELP_PICK), cell, ready});
        }
    }
    // Parts of one kind in several turns (the curves, the T pieces).
    common::NumberAlikeNames(parts);
    BeginSkinGroup(QString::fromUtf8("部品"));
    for (common::SkinControl& part : parts)
        AddSkinControl(std::move(part));
    // The board: a click takes the part of a cell up, or puts the carried
    // part down; the right button turns it. Each cell is named by its row
    // and column and the part on it (a meter's value while switched on).
    BeginSkinGroup(QString::fromUtf8("回路"));
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            common::SkinControl cell{QAccessible::Button, CellName(column, row, 0),
                                     text(IDS_HELP_DROP), QRect(64 * column, 64 * row, 64, 64),
                                     ready};
            // The name is built on request, since the part on a cell and a meter's value change
            // after registration. Without a board it falls back to code 0.
            cell.shownName = [this, column, row] {
                const CCircuitBoard* board = m_screen.board();
                return board ? CellName(column, row, board->Cell(column, row)->m_code)
                             : CellName(column, row, 0);
            };
            AddSkinControl(std::move(cell));
        }
    }
    BeginSkinGroup(QString::fromUtf8("操作"));
    AddSkinControl({QAccessible::Button, QString::fromUtf8("スイッチ"), text(IDS_HELP_SWITCH_ON),
                    kSwitchButton.toQRect(), ready, [this] { return m_screen.switchedOn(); }});
    AddSkinControl({QAccessible::Button, QString::fromUtf8("記号"), text(IDS_HELP_SYMBOLS),
                    kSymbolsButton.toQRect(), ready, [this] { return m_screen.symbols(); }});
    AddSkinControl({QAccessible::Button, QString::fromUtf8("消す"), text(IDS_HELP_CLEAR),
                    kClearButton.toQRect(), ready});
    AddSkinControl({QAccessible::Button, QString::fromUtf8("終わる"), text(IDS_HELP_QUIT),
                    kQuitButton.toQRect(), ready});
}

QString CMyView::CellName(int column, int row, int code) const {
    // Full-width digits, as the program's texts write numbers.
    const auto digit = [](int n) { return QChar(0xFF11 + n); };
    QString name = QString(digit(row)) + u'行' + digit(column) + u'列';
    if (code == CODE_EMPTY)
        return name + QString::fromUtf8(" 空き");
    name += u' ' + platform::toQString(LoadString(PartTextId(code)));
    // From here on a board must exist, so a caller may pass a part's code only when
    // m_screen.board() is not null.
    const CircuitCell& cell = *m_screen.board()->Cell(column, row);
    if (m_screen.switchedOn() && cell.IsMeter())
        name += u' ' +
                platform::toQString(FormatMeterValue(cell.IsAmmeter() ? cell.m_i : cell.m_v)) +
                (cell.IsAmmeter() ? u'A' : u'V');
    return name;
}

void CMyView::Update(const QRect& area) {
    // Only queues the area; Qt paints it later and may merge several requests into one paint.
    update(area);
}

void CMyView::RepaintNow(const QRect& area) {
    // repaint() runs paintEvent before it returns, so the flag covers exactly this paint.
    // paintEvent then gives Present an empty region in place of the exposed one.
    m_direct = true;
    repaint(area);
    m_direct = false;
}

void CMyView::Pause(int milliseconds) {
    // The window keeps painting; the pupil's clicks wait until the pause ends,
    // as they wait for a sleeping window.
    QEventLoop loop;
    // The timer is set before the loop starts and is tied to it. Timers and paints still run
    // inside exec, so the caller must expect paintEvent to be entered while it waits.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool CMyView::ControlHeld() const {
    // Asks the window system for the keys held now; keyboardModifiers() would give the state of
    // the last event Qt handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void CMyView::SetWaitCursor(bool on) {
    // Qt stacks override cursors, so a call with true needs exactly one matching call with false,
    // or the wait cursor stays.
    if (on)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

namespace {

int showBox(QWidget* owner, const std::string& text, bool question) {
    platform::MessageBoxRequest request;
    request.owner = owner;
    request.caption = LoadString(IDS_APP_TITLE);
    request.text = text;
    request.buttons = question ? platform::BoxButtons::YesNo : platform::BoxButtons::Ok;
    request.icon = question ? platform::BoxIcon::Question : platform::BoxIcon::None;
    return platform::showMessageBox(request);
}

} // namespace

void CMyView::ShowMessage(const std::string& text) {
    showBox(window(), text, false);
}

bool CMyView::AskYesNo(const std::string& question) {
    // An answer other than Yes, such as a dismissed box, counts as no.
    return showBox(window(), question, true) == platform::BoxYes;
}

void CMyView::CloseMainWindow() {
    // A view without a parent is its own window and is left open. The close is queued, so it runs
    // after the screen's current handler has returned and not in the middle of it.
    if (QWidget* frame = window(); frame != this)
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

std::optional<std::string> CMyView::AskCircuitPath(bool save) {
    // The library's own dialog, so that a close request can cancel it.
    QFileDialog dialog(nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::fitFileDialog(dialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet, loading only an existing file. A typed name
    // without an ending gets cct.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("回路図データ (*.cct)"));
    dialog.setDefaultSuffix(QStringLiteral("cct"));
    dialog.setDirectory(QDir::currentPath());
    dialog.selectFile(QStringLiteral("回路.cct"));
    // A cancelled dialog and an empty selection both give no path. A chosen path is returned as
    // UTF-8, which is what toStdString makes.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

void CMyView::paintEvent(QPaintEvent* event) {
    // Present comes before the painter, and its surface may be null; then the exposed area is
    // painted white, as nothing else would cover it.
    const QImage& surface = m_screen.Present(m_direct ? QRegion() : event->region());
    QPainter p(this);
    if (surface.isNull()) {
        p.fillRect(event->rect(), Qt::white);
        return;
    }
    // Surface and widget share the same 640 by 480 coordinates, so each exposed rectangle is
    // copied to its own place.
    for (const QRect& r : event->region())
        p.drawImage(r.topLeft(), surface, r);
}

void CMyView::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_screen.OnLButtonDown(pt);
    else if (event->button() == Qt::RightButton)
        m_screen.OnRButtonDown(pt);
}

void CMyView::mouseMoveEvent(QMouseEvent* event) {
    m_screen.OnMouseMove(event->position().toPoint());
}

void CMyView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    m_screen.OnSetFocus();
}

} // namespace simulations::solvend
