/*
 * Joins the tangram board to one Qt dialog. Mouse events go down into m_board, and the board
 * answers through the BoardHost methods, which repaint, change the cursor, switch buttons, run the
 * spray timer or ask the user. Painting runs from Invalidate, which records an area in
 * m_unpainted, to paintEvent, which has the board compose its back buffer and copies the area from
 * there. CTangramApp fixes the order of a start: switches, mutex, dialog, OnInitDialog, show,
 * register. The quit button, the window menu and reject() all end in closeEvent, where the
 * question is asked.
 */
#include "simulations/geometry/tangram/app/tangram_dlg.h"

#include "platform/file_dialog.h"
#include "platform/fonts.h"
#include "platform/image_reading.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace simulations::tangram {

namespace {

constexpr const char* kTitle = "タングラム";
constexpr const char* kAskQuit = "タングラムをおわります。";
constexpr const char* kAboutItem = "タングラム のﾊﾞｰｼﾞｮﾝ情報(&A)...";
constexpr const char* kTooFewColours = "画面の色を256色以上に設定してください。";
constexpr const char* kResourceFailed = "プログラムの画像が読み込めません。";
constexpr int kSprayMilliseconds = 50;
constexpr int IDM_ABOUTBOX = 16;

struct CursorSpot {
    int id;
    int x, y;
};
// The x and y are the hot spot inside the cursor picture. SetCursor ignores the shape of an id
// that has no row here, so a new cursor needs its row as well as its picture.
constexpr CursorSpot kCursors[] = {
    {IDC_PEN, 0, 12}, {IDC_DEFAULT, 0, 0},  {IDC_SPRAY, 1, 2}, {IDC_MOVE, 5, 0},
    {IDC_GRAB, 5, 0}, {IDC_ROTATE, 13, 13}, {IDC_FILL, 7, 21},
};

int showBox(QWidget* owner, const std::string& text, platform::BoxButtons buttons,
            platform::BoxIcon icon) {
    platform::MessageBoxRequest request;
    request.owner = owner;
    request.caption = platform::sjis(kTitle);
    request.text = text;
    request.buttons = buttons;
    request.icon = icon;
    return platform::showMessageBox(request);
}

// A colour as a pupil names it, in kana: the hue's name, "うすい" for a pale
// and "こい" for a dark one; greys by their lightness.
QString ColourName(const QColor& colour) {
    const double value = colour.valueF();
    const double saturation = colour.hsvSaturationF();
    const auto named = [](const char* name) { return QString::fromUtf8(name); };
    // Greys come first because a colour without saturation has no hue: hsvHue() gives -1 for it,
    // which the test below would call "あか". For example (192, 192, 192) has the value 0.75 and
    // becomes "うすいはいいろ".
    if (saturation < 0.15) {
        return named(value > 0.9    ? "しろ"
                     : value > 0.65 ? "うすいはいいろ"
                     : value > 0.35 ? "はいいろ"
                     : value > 0.15 ? "こいはいいろ"
                                    : "くろ");
    }
    const int hue = colour.hsvHue();
    // Red lies on both sides of zero, so it takes 345 to 359 as well as 0 to 14. The colour (150,
    // 100, 20) has hue 36 and value 0.59, which makes it "ちゃいろ" and not "だいだいいろ".
    const char* base = hue < 15 || hue >= 345 ? "あか"
                       : hue < 45  ? (value < 0.7 ? "ちゃいろ" : "だいだいいろ")
                       : hue < 70  ? "きいろ"
                       : hue < 100 ? "きみどり"
                       : hue < 165 ? "みどり"
                       : hue < 200 ? "みずいろ"
                       : hue < 255 ? "あお"
                       : hue < 290 ? "むらさき"
                       // a dark magenta is a purple to a pupil
                       : value < 0.6 ? "むらさき"
                                     : "ももいろ";
    // Dark is tested before pale, so a colour that is both is called only "こい". (128, 0, 0) has
    // the value 0.50 and gives "こいあか"; (255, 192, 192) has the saturation 0.25 and gives "うすいあか".
    if (value < 0.55)
        return named("こい") + named(base);
    if (saturation < 0.45)
        return named("うすい") + named(base);
    return named(base);
}

// Carries over the left and right buttons alone; Shift, Ctrl and the middle button leave no flag.
unsigned keyState(Qt::MouseButtons buttons) {
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    return flags;
}

} // namespace

// The pictures are borrowed, not copied: the button keeps a reference and two pointers, so they
// must stay in place for as long as it can be painted. Null for pressed keeps the normal face
// while held.
CFaceButton::CFaceButton(int controlId, const QImage& face, const QImage* pressed,
                         const QImage* disabled, QWidget* parent)
    : QAbstractButton(parent), m_id(controlId), m_face(face), m_pressed(pressed),
      m_disabled(disabled) {
    // A stop of the Tab key (Space presses it); a click leaves the keys
    // where they were.
    setFocusPolicy(Qt::TabFocus);
}

void CFaceButton::paintEvent(QPaintEvent*) {
    const QImage* image = &m_face;
    if (!isEnabled())
        image = m_disabled;
    else if (isDown() && m_pressed)
        image = m_pressed;
    // Reached with null when the button is disabled and was given no disabled face; it then draws
    // nothing, not even the focus ring.
    if (!image)
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, *image);
    if (hasFocus())
        common::DrawKeyRing(painter, rect().adjusted(2, 2, -2, -2));
}

// Members are built in the header's order, so m_module copies the module before m_board takes it
// by move; with the two swapped, m_module would copy a moved-from object. The board also receives
// *this while later members such as m_buttons and m_cursors do not exist yet, so its constructor
// must not call back into the host.
CTangramDlg::CTangramDlg(const common::WindowSwitches& switches, common::ResourceModule module,
                         TangramBoard::Random random)
    : QDialog(nullptr), common::SkinControls(static_cast<QWidget&>(*this)), m_module(module),
      m_switches(switches), m_board(*this, std::move(module), std::move(random)) {
    AddSkinControls();
    setWindowTitle(platform::qsjis(kTitle));
    setFont(platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -12));
    // Without tracking, Qt sends moves only while a button is held, and the cursor could not
    // change as the mouse passes over the tools.
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // TOPMOST keeps the caption and stays above the other windows.
    common::WindowSwitches flags = switches;
    flags.topMost = false;
    common::ApplyWindowSwitches(*this, flags, switches.topMost);
    setFixedSize(kClientArea.width(), kClientArea.height());
    move(0, 0);
    m_sprayTimer.setInterval(kSprayMilliseconds);
    connect(&m_sprayTimer, &QTimer::timeout, this, [this] { m_board.OnTimer(); });
    // On the application, the filter sees a key before the focused child does; on the dialog alone
    // it would miss keys sent to the buttons and text fields.
    qApp->installEventFilter(this);
}

CTangramDlg::~CTangramDlg() {
    qApp->removeEventFilter(this);
}

void CTangramDlg::AddSkinControls() {
    // The chips in five rows of six: a click gives the left button its
    // colour, the right button's click (the menu key) the right button. The
    // last one lies under the "▲" button.
    BeginSkinGroup(QString::fromUtf8("いろ"));
    // The grid has 30 places but 29 chips. Place 29 would be column 5, row 4, at (723, 104), which
    // is where OnInitDialog puts the IDC_NEXT_PAGE button. ChipName counts over the same 29, so
    // the two limits change together.
    for (int chip = 0; chip < 29; ++chip) {
        common::SkinControl control{QAccessible::Button,
                                    QString::fromUtf8("いろ"),
                                    {},
                                    QRect(608 + 23 * (chip % 6), 16 + 22 * (chip / 6), 20, 20)};
        // The name is worked out when it is asked for, not here: this runs in the constructor,
        // before m_board.Init(), and the chip's colour is read from the board at that later time.
        control.shownName = [this, chip] { return ChipName(chip); };
        AddSkinControl(std::move(control));
    }
    BeginSkinGroup(QString::fromUtf8("どうぐ"));
    AddSkinControl({QAccessible::CheckBox,
                    QString::fromUtf8("ぬりつぶし"),
                    {},
                    kFillButton.toQRect(),
                    {},
                    [this] { return m_board.fillMode(); }});
    static constexpr int kPenSizes[] = {1, 3, 7, 13, 21};
    for (int i = 0; i < 5; ++i) {
        AddSkinControl({QAccessible::RadioButton,
                        QString::fromUtf8("ペン（ふとさ%1）").arg(kPenSizes[i]),
                        {},
                        QRect(608 + 27 * i, 291, 27, 28),
                        {},
                        [this, size = kPenSizes[i]] {
                            // Both tests are needed: the width alone would show a pen as chosen
                            // while another tool is active. The size is captured by value because
                            // the loop variable is gone when this runs.
                            return m_board.action() == ACTION_PEN && m_board.penWidth() == size;
                        }});
    }
    // Two rows of three, with the board's spray index counted from 0. For i = 4 the name says 35
    // and the place is (653, 389).
    for (int i = 0; i < 6; ++i) {
        AddSkinControl(
            {QAccessible::RadioButton,
             QString::fromUtf8("スプレー（おおきさ%1）").arg(7 * (i + 1)),
             {},
             QRect(608 + 45 * (i % 3), i < 3 ? 344 : 389, 45, 46),
             {},
             [this, i] { return m_board.action() == ACTION_SPRAY && m_board.sprayIndex() == i; }});
    }
}

// Compares names and not colours, since two different reds may both be "あか" and a listener could
// not tell them apart. When a name occurs more than once each bearer is numbered, the first
// included: if chips 3, 10 and 20 are all "みどり", chip 10 finds one before it and becomes "みどり２".
QString CTangramDlg::ChipName(int chip) const {
    const auto name = [this](int index) {
        return ColourName(
            QColor(ToRgb(m_board.chips()[static_cast<std::size_t>(index)].GetFillColor())));
    };
    const QString own = name(chip);
    int before = 0;
    int alike = 0;
    for (int other = 0; other < 29; ++other) {
        if (name(other) == own) {
            ++alike;
            before += other < chip;
        }
    }
    if (alike < 2)
        return own;
    QString digits;
    // U+FF10 is the full-width zero, so each decimal digit is moved to its full-width form: 12
    // becomes "１２".
    for (const QChar digit : QString::number(before + 1))
        digits += QChar(0xFF10 + digit.digitValue());
    return own + digits;
}

// False means only that the board could not be initialised, and InitInstance then reports it and
// ends the start. The colour-depth exit returns true, although the buttons and the two text fields
// have not been made by then.
bool CTangramDlg::OnInitDialog() {
    // The window menu: minimise, maximise and size (greyed unless MINIMIZE),
    // close, and the version item.
    m_systemMenu = new QMenu(this);
    QAction* minimise =
        m_systemMenu->addAction(QStringLiteral("最小化(&N)"), this, [this] { showMinimized(); });
    minimise->setEnabled(m_switches.minimizeBox);
    m_systemMenu->addAction(QStringLiteral("最大化(&X)"))->setEnabled(false);
    m_systemMenu->addAction(QStringLiteral("サイズ変更(&S)"))->setEnabled(false);
    m_systemMenu->addSeparator();
    m_systemMenu->addAction(QStringLiteral("閉じる(&C)\tAlt+F4"), this, &QWidget::close);
    m_systemMenu->addSeparator();
    m_systemMenu->addAction(platform::qsjis(kAboutItem), this,
                            [this] { OnSysCommand(IDM_ABOUTBOX); });

    // A missing or unreadable icon does not stop the start; the window keeps its default one.
    if (const std::optional<QByteArray> bytes = m_module.Find("icon", IDI_TANGRAM)) {
        if (const QPixmap icon =
                QPixmap::fromImage(platform::readImageAs(*bytes, QByteArrayLiteral("png")));
            !icon.isNull())
            setWindowIcon(QIcon(icon));
    }

    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen && screen->depth() <= 7) {
        showBox(this, platform::sjis(kTooFewColours), platform::BoxButtons::Ok,
                platform::BoxIcon::None);
        // The close is queued because the dialog is not shown yet and the event loop is not
        // running; it is carried out after InitInstance has shown the window. Returning true keeps
        // InitInstance from adding its own message about the pictures.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return true;
    }

    // Has to come before the buttons, which take their faces from the board's pictures.
    if (!m_board.Init())
        return false;

    // Each button shows its caption only in its picture: the same words
    // are its name for a screen reader.
    const auto add = [this](int id, int face, int pressed, int disabled, QRect place,
                            const char* name) {
        // An id of 0 stands for no such picture and becomes a null pointer. The button points into
        // the board's own images, so the board must not replace or move them while the button is
        // in use.
        auto* b = new CFaceButton(id, m_board.ButtonImage(face),
                                  pressed ? &m_board.ButtonImage(pressed) : nullptr,
                                  disabled ? &m_board.ButtonImage(disabled) : nullptr, this);
        b->setGeometry(place);
        b->setAccessibleName(QString::fromUtf8(name));
        m_buttons[id] = b;
        return b;
    };
    const QSize big(140, 45);
    // The five large buttons share one pressed face. The IDC_NEXT_PAGE button names its own face
    // as the pressed one, so it looks the same while held.
    add(IDC_RESET, IDB_RESET, IDB_PRESSED, 0, {{10, 485}, big}, "もとにもどす");
    add(IDC_ERASE, IDB_ERASE, IDB_PRESSED, 0, {{160, 485}, big}, "えをけす");
    add(IDC_SAVE, IDB_SAVE, IDB_PRESSED, 0, {{310, 485}, big}, "ファイルにほぞんする");
    add(IDC_OPEN, IDB_OPEN, IDB_PRESSED, 0, {{460, 485}, big}, "ファイルをひらく");
    add(IDC_QUIT, IDB_QUIT, IDB_PRESSED, 0, {{610, 485}, big}, "おわり");
    add(IDC_NEXT_PAGE, IDB_NEXT_PAGE, IDB_NEXT_PAGE, 0, {723, 104, 20, 20}, "つぎのいろ");
    // Undo and its counterpart start disabled; the board switches them later through EnableButton.
    add(IDC_UNDO, IDB_UNDO, IDB_DISABLED, IDB_DISABLED, {600, 450, 72, 28}, "１つけす")
        ->setEnabled(false);
    add(IDC_RETURN, IDB_RETURN, IDB_DISABLED, IDB_DISABLED, {677, 450, 72, 28}, "けすのをやめる")
        ->setEnabled(false);
    connect(button(IDC_RESET), &QAbstractButton::clicked, this, [this] { m_board.OnReset(); });
    connect(button(IDC_ERASE), &QAbstractButton::clicked, this, [this] { m_board.OnErase(); });
    connect(button(IDC_SAVE), &QAbstractButton::clicked, this, [this] { m_board.OnSave(); });
    connect(button(IDC_OPEN), &QAbstractButton::clicked, this, [this] { m_board.OnOpen(); });
    // Goes through close() so that the quit question in closeEvent is asked here too.
    connect(button(IDC_QUIT), &QAbstractButton::clicked, this, &QWidget::close);
    connect(button(IDC_NEXT_PAGE), &QAbstractButton::clicked, this,
            [this] { m_board.OnNextPalettePage(); });
    connect(button(IDC_UNDO), &QAbstractButton::clicked, this, [this] { m_board.OnUndo(); });
    connect(button(IDC_RETURN), &QAbstractButton::clicked, this, [this] { m_board.OnReturn(); });

    m_title = new QLineEdit(this);
    m_title->setGeometry(10, 455, 380, 20);
    m_title->setMaxLength(60);
    m_name = new QLineEdit(this);
    m_name->setGeometry(395, 455, 190, 20);
    m_name->setMaxLength(30);
    m_title->setAccessibleName(QString::fromUtf8("さくひんめい"));
    m_name->setAccessibleName(QString::fromUtf8("なまえ"));
    connect(m_title, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_board.SetTitleText(platform::fromQString(text)); });
    connect(m_name, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_board.SetNameText(platform::fromQString(text)); });
    // Set after the connections on purpose: textChanged passes these first texts on to the board,
    // which would otherwise not hear of them until someone typed.
    m_title->setText(QStringLiteral("さくひんめい"));
    m_name->setText(QStringLiteral("なまえ"));
    SetCursor(IDC_DEFAULT);
    return true;
}

// Called by InitInstance after show(), so the entry is opened for a window that is already up.
void CTangramDlg::RegisterWindow() {
    m_entry.Open(*this, [this](unsigned long long wParam) { OnRequestClose(wParam); });
}

// Passes m_bCloseRequested along with the request; once that is not 0, closeEvent closes without
// asking.
long CTangramDlg::OnRequestClose(unsigned long long wParam) {
    return common::HandleCloseRequest(*this, wParam, m_bCloseRequested);
}

// Null for an unknown id, and for every id until OnInitDialog has made the buttons. EnableButton
// relies on this to ignore such calls.
CFaceButton* CTangramDlg::button(int controlId) const {
    const auto it = m_buttons.find(controlId);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CTangramDlg::OnSysCommand(int id) {
    // Windows keeps the low four bits of a system command for itself, so 16 to 31 all count as the
    // one item.
    if (id >= IDM_ABOUTBOX && id <= IDM_ABOUTBOX + 15)
        ShowAbout();
}

void CTangramDlg::ShowAbout() {
    QDialog about(this);
    about.setWindowTitle(QStringLiteral("タングラムのバージョン情報"));
    auto* layout = new QVBoxLayout(&about);
    auto* icon = new QLabel(&about);
    icon->setPixmap(windowIcon().pixmap(32, 32));
    layout->addWidget(icon);
    layout->addWidget(new QLabel(QStringLiteral("タングラム Version 1.0"), &about));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    layout->addWidget(buttons);
    about.exec();
}

// --- BoardHost ---

void CTangramDlg::Invalidate(const QRect& area) {
    // update() only schedules a paint, so the area is also kept here for RepaintNow to force.
    // Areas add up until paintEvent takes them out.
    m_unpainted += area;
    update(area);
}

void CTangramDlg::RepaintNow() {
    // repaint() runs paintEvent before it returns, so the board can show a step in the middle of
    // its work. With nothing outstanding no paint is made.
    if (!m_unpainted.isEmpty())
        repaint(m_unpainted);
}

void CTangramDlg::SetCursor(int cursorId) {
    // Recorded before the lookup, so cursorId() reports the last id asked for even when that id
    // has no row and the shown cursor stays.
    m_cursorId = cursorId;
    auto it = m_cursors.find(cursorId);
    if (it == m_cursors.end()) {
        // Each is made at its first use: a start sets only one.
        const auto spot =
            std::find_if(std::begin(kCursors), std::end(kCursors),
                         [cursorId](const CursorSpot& s) { return s.id == cursorId; });
        if (spot == std::end(kCursors))
            return;
        QPixmap picture;
        if (const std::optional<QByteArray> bytes = m_module.Find("cursor", cursorId))
            picture = QPixmap::fromImage(platform::readImageAs(*bytes, QByteArrayLiteral("png")));
        // A picture that is missing or unreadable is stored as the plain arrow under the same id,
        // so the resource is not looked up again at the next call.
        it = m_cursors
                 .emplace(cursorId, picture.isNull() ? QCursor(Qt::ArrowCursor)
                                                     : QCursor(picture, spot->x, spot->y))
                 .first;
    }
    setCursor(it->second);
}

void CTangramDlg::EnableButton(int controlId, bool enabled) {
    if (CFaceButton* b = button(controlId))
        b->setEnabled(enabled);
}

void CTangramDlg::StartSprayTimer() {
    m_sprayTimer.start();
}

void CTangramDlg::StopSprayTimer() {
    m_sprayTimer.stop();
}

bool CTangramDlg::AskYesNo(const std::string& question) {
    // Only Yes counts as agreement; any other result is a no.
    return showBox(this, question, platform::BoxButtons::YesNo, platform::BoxIcon::Question) ==
           platform::BoxYes;
}

void CTangramDlg::ShowMessage(const std::string& text, bool information) {
    showBox(this, text, platform::BoxButtons::Ok,
            information ? platform::BoxIcon::Information : platform::BoxIcon::Warning);
}

// Runs modally and returns nothing when the user cancels or no file is selected. Neither caller
// shows a message for that, so the board decides what an empty result means.
std::optional<std::string> CTangramDlg::RunFileDialog(bool save, const std::string& suggestedName) {
    // The library's own dialog, so that a close request can cancel it. The
    // patterns in ASCII brackets are what the dialog filters by; it shows
    // the program's texts alone.
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::fitFileDialog(dialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setWindowTitle(save ? QStringLiteral("さくひんをほぞんする")
                               : QStringLiteral("ファイルをひらく"));
    dialog.setNameFilters(
        save ? QStringList{QStringLiteral("１．かんせい （*.bmp） (*.bmp)"),
                           QStringLiteral("２．とちゅう （*.dat） (*.dat)"),
                           QStringLiteral("３．パズルもんだい (*.pzl)  (*.pzl)")}
             : QStringList{QStringLiteral("１．かんせいひん，がぞう （*.bmp） (*.bmp)"),
                           QStringLiteral("２．とちゅう （*.dat） (*.dat)"),
                           QStringLiteral("３．パズルもんだい （*.pzl） (*.pzl)")});
    // Completes a name typed without an ending when saving: "neko" becomes "neko.bmp".
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setDirectory(QDir::currentPath());
    if (save)
        dialog.selectFile(platform::toQString(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // toStdString() gives UTF-8, so the board receives the path in that encoding.
    return dialog.selectedFiles().first().toStdString();
}

std::optional<std::string> CTangramDlg::AskSavePath(const std::string& suggestedName) {
    return RunFileDialog(true, suggestedName);
}

std::optional<std::string> CTangramDlg::AskOpenPath() {
    return RunFileDialog(false, {});
}

void CTangramDlg::SetFieldTexts(const std::string& title, const std::string& name) {
    // setText() emits textChanged when the text differs, so the board gets its own texts back
    // through SetTitleText and SetNameText. QLineEdit cuts them to the limits of 60 and 30
    // characters.
    m_title->setText(platform::toQString(title));
    m_name->setText(platform::toQString(name));
}

// --- Events ---

void CTangramDlg::reject() {
    // QDialog's own reject() would hide the window without a closeEvent, and so without the quit
    // question.
    close();
}

bool CTangramDlg::eventFilter(QObject* watched, QEvent* event) {
    // Enter, Escape and F1 never reach the dialog or its controls.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        // Both event types are QKeyEvents, so the cast of the event holds. The watched object may
        // be something other than a widget, which gives null here and lets the event pass. The
        // window() test leaves the message boxes, the file dialog and the version dialog their
        // Enter and Escape.
        auto* widget = qobject_cast<QWidget*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (widget && widget->window() == this &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
             key == Qt::Key_F1))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CTangramDlg::paintEvent(QPaintEvent* event) {
    const QImage& back = m_board.backBuffer();
    QPainter p(this);
    if (back.isNull()) {
        p.fillRect(rect(), QColor(kBackColour));
        return;
    }
    // Must precede the copy, which takes whatever the back buffer holds. The reference fetched
    // above sees the result.
    m_board.Compose();
    m_unpainted -= event->region();
    // Buffer and window share their coordinates, so each exposed rectangle is copied to its own
    // place: one at (600, 10) comes from (600, 10).
    for (const QRect& r : event->region())
        p.drawImage(r.topLeft(), back, r);
}

void CTangramDlg::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    // The cursor call goes before the mouse call, in the order in which Windows sends WM_SETCURSOR
    // and the mouse message. The press handler keeps the same order.
    m_board.OnSetCursor(pt, CursorMessage::MouseMove);
    m_board.OnMouseMove(pt, keyState(event->buttons()));
}

// mouseDoubleClickEvent is not overridden, and QWidget's version calls this method, so two quick
// clicks reach the board as two presses. buttons() already includes the button that has just gone
// down.
void CTangramDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_board.OnSetCursor(pt, CursorMessage::LButtonDown);
        m_board.OnLButtonDown(pt, keyState(event->buttons()));
    } else if (event->button() == Qt::RightButton) {
        m_board.OnSetCursor(pt, CursorMessage::Other);
        m_board.OnRButtonDown(pt, keyState(event->buttons()));
    }
}

void CTangramDlg::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pt = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_board.OnLButtonUp(pt);
    else if (event->button() == Qt::RightButton)
        m_board.OnRButtonUp(pt);
}

void CTangramDlg::closeEvent(QCloseEvent* event) {
    // The flag is tested first, so a close that was requested from outside never waits for an
    // answer. Any reply but Yes ignores the event and leaves the spray timer as it was.
    if (!m_bCloseRequested && showBox(this, platform::sjis(kAskQuit), platform::BoxButtons::YesNo,
                                      platform::BoxIcon::Question) != platform::BoxYes) {
        event->ignore();
        return;
    }
    m_sprayTimer.stop();
    event->accept();
}

void CTangramDlg::keyPressEvent(QKeyEvent* event) {
    // Alt+Space opens the window menu, as the system menu opens on Windows.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier && m_systemMenu) {
        m_systemMenu->popup(mapToGlobal(QPoint(0, 0)));
        return;
    }
    QDialog::keyPressEvent(event);
}

// The switches are read first because allowDup decides how the mutex is claimed. An empty claim
// ends the start without a message. When OnInitDialog fails, the box has no owner, since the
// dialog was never shown, and the dialog is destroyed before returning.
bool CTangramApp::InitInstance(common::ResourceModule module, TangramBoard::Random random) {
    m_switches = common::ReadWindowSwitches(common::ResolveIniPath(".\\Tangram.ini"),
                                            common::AllowDupSection::Init);
    m_hMutex = common::SimulationMutex::Claim(m_switches.allowDup);
    if (!m_hMutex)
        return false;
    m_dialog = std::make_unique<CTangramDlg>(m_switches, std::move(module), std::move(random));
    if (!m_dialog->OnInitDialog()) {
        showBox(nullptr, platform::sjis(kResourceFailed), platform::BoxButtons::Ok,
                platform::BoxIcon::Error);
        m_dialog.reset();
        return false;
    }
    m_dialog->show();
    m_dialog->RegisterWindow();
    return true;
}

int CTangramApp::ExitInstance() {
    // The claim is empty when InitInstance was refused, and there is then nothing to release.
    if (m_hMutex)
        m_hMutex->Release();
    return 0;
}

} // namespace simulations::tangram
