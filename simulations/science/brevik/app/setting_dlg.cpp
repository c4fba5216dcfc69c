/*
 * Lets the user change ten numbers, each with an edit and a slider that follow one another.
 * m_values is the master copy: a change in one control is read into it first and then written out
 * to the other. m_writing is set during such writes, so that the signals they cause are not taken
 * for user input. Finish reads nothing more, because each change has been taken over when it was
 * made; the caller fetches values() once the dialog is accepted.
 */
#include "simulations/science/brevik/app/setting_dlg.h"

#include "simulations/science/brevik/app/brevik_sound.h"
#include "simulations/science/brevik/app/image_button.h"

#include "platform/fonts.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QSlider>

namespace simulations::brevik {

namespace {

// One row of the dialog. Its place in kFields is also the index of its number in SettingValues and
// of its edit and slider, so rows can't be reordered here alone.
struct Field {
    const char* text;   // after the edit
    unsigned low, high; // validation
    int sliderHigh;
    int row; // y of the edit in dialog units
};
const Field kFields[10] = {
    {"匹から始める。", 1, 8, 8, 13},
    {"匹の草食動物を食べると増える。", 1, 7, 7, 29},
    {"秒間に１回も食べられないと死んでしまう。", 1, 45, 45, 43},
    {"％の速さで移動する。", 1, 100, 100, 59},
    {"匹から始める。", 1, 20, 20, 91},
    {"株の植物を食べると増える。", 1, 11, 10, 107},
    {"秒間に１回も食べられないと死んでしまう。", 1, 45, 45, 121},
    {"％の速さで移動する。", 1, 100, 100, 137},
    {"株から始める。", 1, 80, 80, 169},
    {"秒間すると増える。", 1, 45, 45, 189},
};

QFont DialogFont() {
    return platform::makeFont(QStringLiteral("ＭＳ Ｐゴシック"), -12);
}

void Message(QWidget* owner, const std::string& utf8) {
    platform::MessageBoxRequest request;
    request.owner = owner;
    request.caption = platform::sjis("食物連鎖ｼﾐｭﾚｰｼｮﾝ");
    request.text = platform::sjis(utf8);
    request.icon = platform::BoxIcon::Warning;
    platform::showMessageBox(request);
}

} // namespace

CSettingDlg::CSettingDlg(const SettingValues& values, CBrevikSounds* sounds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_units(DialogFont()),
      m_values(values), m_sounds(sounds) {
    // The same font that m_units was made with, so that the texts match the places worked out in
    // dialog units.
    setFont(DialogFont());
    setFixedSize(m_units.size(287, 256));
    for (int i = 0; i < 10; ++i) {
        const Field& f = kFields[i];
        auto* edit = new QLineEdit(this);
        edit->setGeometry(m_units.rect(63, f.row, 20, 14));
        // The pattern keeps out signs and letters but lets an empty text through, which
        // ReadControls has to catch.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
        edit->setObjectName(QStringLiteral("edit%1").arg(i));
        auto* label = new QLabel(QString::fromUtf8(f.text), this);
        // The long starvation text gets 134 units: from 88 it ends at 222, just before the slider
        // at 223. The other labels end at 200.
        const bool starving = i == 2 || i == 6;
        label->setGeometry(m_units.x(88), m_units.y(f.row + 6) - 4, m_units.x(starving ? 134 : 112),
                           m_units.y(10));
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setRange(1, f.sliderHigh);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setGeometry(
            m_units.rect(223, f.row + (i == 2 || i == 3 || i == 6 || i == 7 ? 2 : 0), 50, 15));
        // Comes after setRange, because a slider's initial maximum of 99 would cut a speed of 100,
        // and before the connect, so that OnSliderMoved does not run while the edits are still
        // empty.
        slider->setValue(static_cast<int>(m_values.values[static_cast<std::size_t>(i)]));
        m_edits[static_cast<std::size_t>(i)] = edit;
        m_sliders[static_cast<std::size_t>(i)] = slider;
        connect(edit, &QLineEdit::textEdited, this, [this, i] { OnEditChanged(i); });
        connect(slider, &QSlider::valueChanged, this,
                [this, i](int position) { OnSliderMoved(i, position); });
    }
    // SetBitmaps is not called for these three, so they are drawn as ordinary buttons with their
    // texts.
    m_defaults = new CImageButton(IDC_DEFAULTS, QStringLiteral("初期設定"), this);
    m_defaults->setGeometry(m_units.rect(20, 227, 39, 22));
    m_defaults->setToolTip(QStringLiteral("初めの設定にもどします。"));
    m_restart = new CImageButton(IDC_RESTART, QStringLiteral("新規開始"), this);
    m_restart->setGeometry(m_units.rect(176, 227, 39, 22));
    m_restart->setToolTip(QStringLiteral("この設定でやり直します。"));
    m_cancel = new CImageButton(IDC_CANCEL, QStringLiteral("キャンセル"), this);
    m_cancel->setGeometry(m_units.rect(229, 227, 39, 22));
    m_cancel->setToolTip(QStringLiteral("設定の変更をキャンセルして続けます。"));
    // Enter presses this button unless another button has the focus.
    m_restart->setDefault(true);
    connect(m_restart, &QPushButton::clicked, this, [this] { Finish(QDialog::Accepted); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { Finish(QDialog::Rejected); });
    connect(m_defaults, &QPushButton::clicked, this, [this] { OnDefaults(); });
    WriteEdits();
}

CImageButton* CSettingDlg::button(int id) const {
    switch (id) {
    case IDC_RESTART:
        return m_restart;
    case IDC_DEFAULTS:
        return m_defaults;
    case IDC_CANCEL:
        return m_cancel;
    default:
        return nullptr;
    }
}

void CSettingDlg::showEvent(QShowEvent* event) {
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->window()->frameGeometry();
        move(frame.left() + (frame.width() - width()) / 2,
             frame.top() + (frame.height() - height()) / 2);
    }
    QDialog::showEvent(event);
    m_restart->setFocus();
}

// Reads the edits in order and stops at the first that fails, with a message and the focus on that
// edit; the numbers after it keep what m_values held. An empty text, or a number too large for
// unsigned, is refused without being stored.
bool CSettingDlg::ReadControls() {
    for (int i = 0; i < 10; ++i) {
        const QString text = m_edits[static_cast<std::size_t>(i)]->text().trimmed();
        bool number = !text.isEmpty();
        const unsigned value = number ? text.toUInt(&number) : 0;
        if (!number) {
            Message(this, "正の整数を入力してください。");
            m_edits[static_cast<std::size_t>(i)]->setFocus();
            return false;
        }
        const Field& f = kFields[i];
        // Stored before the range check on purpose of the caller: OnEditChanged finds a refused
        // number here and puts the slider's value in its place.
        m_values.values[static_cast<std::size_t>(i)] = value;
        if (value < f.low || value > f.high) {
            Message(this, std::to_string(f.low) + " から " + std::to_string(f.high) +
                              " までの整数を入力してください。");
            m_edits[static_cast<std::size_t>(i)]->setFocus();
            return false;
        }
    }
    return true;
}

void CSettingDlg::WriteEdits() {
    m_writing = true;
    for (int i = 0; i < 10; ++i) {
        QLineEdit* edit = m_edits[static_cast<std::size_t>(i)];
        const QString text = QString::number(m_values.values[static_cast<std::size_t>(i)]);
        // An equal text is left alone, since setText would move the cursor to the end while the
        // user types.
        if (edit->text() != text) {
            edit->setText(text);
        }
    }
    m_writing = false;
}

void CSettingDlg::OnEditChanged(int field) {
    if (m_writing) {
        return;
    }
    // The result is not needed, as the field is tested again below. If the first row reads 9, the
    // message asks for 1 to 8, 9 lies above the slider's maximum, and the slider's number goes
    // back into the edit. A cleared edit gets its old number back in the same way.
    ReadControls();
    QSlider* slider = m_sliders[static_cast<std::size_t>(field)];
    unsigned& member = m_values.values[static_cast<std::size_t>(field)];
    if (member < static_cast<unsigned>(slider->minimum()) ||
        member > static_cast<unsigned>(slider->maximum())) {
        member = static_cast<unsigned>(slider->value());
    } else {
        // setValue emits valueChanged; the guard keeps OnSliderMoved from reading all the edits
        // again.
        m_writing = true;
        slider->setValue(static_cast<int>(member));
        m_writing = false;
        m_restart->setDefault(true);
    }
    WriteEdits();
}

void CSettingDlg::OnSliderMoved(int field, int position) {
    if (m_writing) {
        return;
    }
    // Must come before the new position is stored, because the edit still holds the old number and
    // would overwrite it.
    ReadControls();
    unsigned& member = m_values.values[static_cast<std::size_t>(field)];
    if (static_cast<unsigned>(position) != member) {
        member = static_cast<unsigned>(position);
        m_restart->setDefault(true);
        WriteEdits();
    }
}

void CSettingDlg::OnDefaults() {
    if (m_sounds != nullptr) {
        // Flags 0 play the click to its end before the numbers change.
        m_sounds->PlaySoundResource(0, 0);
    }
    ReadControls();
    const SettingValues defaults;
    if (m_values == defaults) {
        return;
    }
    m_values = defaults;
    // The edits still show the old numbers here. Without the guard each setValue would reach
    // OnSliderMoved, whose ReadControls would copy those numbers over the defaults; WriteEdits
    // brings the edits up to date afterwards.
    m_writing = true;
    for (int i = 0; i < 10; ++i) {
        m_sliders[static_cast<std::size_t>(i)]->setValue(
            static_cast<int>(m_values.values[static_cast<std::size_t>(i)]));
    }
    m_writing = false;
    WriteEdits();
}

void CSettingDlg::Finish(int result) {
    if (m_sounds != nullptr) {
        m_sounds->PlaySoundResource(0, 0);
    }
    done(result);
}

void CSettingDlg::paintEvent(QPaintEvent* /*event*/) {
    // The three groups: a sunken frame, the name in the kind's colour and
    // its symbol.
    QPainter p(this);
    p.fillRect(rect(), QColor(203, 203, 203));
    struct Group {
        const char* name;
        int top, bottom;
        QColor colour;
        int symbol; // 0 large circle, 1 small circle, 2 rectangle
    };
    const Group groups[] = {{"肉食動物", 8, 80, QColor(204, 153, 102), 0},
                            {"草食動物", 86, 158, QColor(255, 255, 255), 1},
                            {"植物", 164, 214, QColor(153, 204, 153), 2}};
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(14);
    p.setFont(bold);
    for (const Group& g : groups) {
        const QRect frame(QPoint(m_units.x(4), m_units.y(g.top)),
                          QPoint(m_units.x(283), m_units.y(g.bottom)));
        p.setPen(QColor(66, 66, 66));
        p.drawLine(frame.topLeft(), frame.topRight());
        p.drawLine(frame.topLeft(), frame.bottomLeft());
        p.setPen(QColor(227, 227, 227));
        p.drawLine(frame.bottomLeft(), frame.bottomRight());
        p.drawLine(frame.topRight(), frame.bottomRight());
        const QRect nameBox(frame.left() + 6, frame.top() + 6, m_units.x(52), frame.height() / 2);
        // Grey first, then the colour one pixel right and down: the grey edge that remains sets
        // even the white name off from the light ground.
        p.setPen(QColor(102, 102, 102));
        p.drawText(nameBox, Qt::TextWordWrap, QString::fromUtf8(g.name));
        p.setPen(g.colour);
        p.drawText(nameBox.translated(1, 1), Qt::TextWordWrap, QString::fromUtf8(g.name));
        // The symbol is centred in the 52 units of the name column and starts at half the frame's
        // height. For the rectangle the size is the width, and a width of 35 gives a height of 27.
        const int size = g.symbol == 0 ? frame.height() / 3 : frame.height() / 4;
        const QRect symbol(frame.left() + (m_units.x(52) - size) / 2,
                           frame.top() + frame.height() / 2, size,
                           g.symbol == 2 ? size * 27 / 35 : size);
        p.setPen(g.colour);
        p.setBrush(g.colour);
        if (g.symbol == 2) {
            p.drawRect(symbol);
        } else {
            p.drawEllipse(symbol);
        }
    }
    p.setPen(QColor(66, 66, 66));
    // Parts the groups from the buttons: 218 lies between the last frame's end at 214 and the
    // button row at 227.
    p.drawLine(m_units.x(14), m_units.y(218), m_units.x(274), m_units.y(218));
}

} // namespace simulations::brevik
