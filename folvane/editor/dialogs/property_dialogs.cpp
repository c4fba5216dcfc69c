/*
 * Builds the property dialogs in code and moves values between their public members and their
 * controls. The text, kind and panel dialogs fill their controls in showEvent, so the members must
 * be set before DoModal, and accept copies the controls back just before the dialog closes; Cancel
 * therefore leaves those members as they were. The colour dialogs work directly on m_chips
 * instead: Pick writes a confirmed colour there at once, so after a result of 2 the caller must
 * not take the chips over.
 */
#include "folvane/editor/dialogs/property_dialogs.h"

#include "folvane/document/drawing/draw_helpers.h"
#include "folvane/editor/dialogs/color_std_dialog.h"

#include "platform/text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace folvane {

namespace {

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString Name(int id) {
    return QStringLiteral("control%1").arg(id);
}

// OK and "キャンセル" at the bottom right, named after their ids.
void AddOkCancel(QDialog& dialog, QBoxLayout& layout) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(Text("キャンセル"), &dialog);
    cancel->setObjectName(QStringLiteral("button2"));
    // Cancel does not become the default button when it gets the focus; OK keeps that role.
    cancel->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
}

// The input method open on a text control, as the text dialogs want it.
void OpenInputMethod(QWidget& control) {
    control.setAttribute(Qt::WA_InputMethodEnabled, true);
    control.setInputMethodHints(Qt::ImhNone);
}

// Radios of a group, numbered by their index in the template's order.
QButtonGroup* AddRadios(QDialog& dialog, QGroupBox& box, QBoxLayout& layout,
                        std::initializer_list<std::tuple<int, int, const char*>> radios) {
    auto* group = new QButtonGroup(&dialog);
    group->setExclusive(false); // none may be checked
    for (const auto& [id, index, text] : radios) {
        auto* radio = new QRadioButton(Text(text), &box);
        radio->setObjectName(Name(id));
        group->addButton(radio, index);
        layout.addWidget(radio);
    }
    // The group is not exclusive, so this handler supplies the exclusivity. A click on a radio
    // that is already checked switches it off first, and the comparison switches it on again: with
    // index 2 clicked, button 2 ends checked and the others unchecked.
    QObject::connect(group, &QButtonGroup::idClicked, &dialog, [group](int index) {
        for (QAbstractButton* button : group->buttons()) {
            button->setChecked(group->id(button) == index);
        }
    });
    return group;
}

// An index that belongs to no button, such as -1, clears them all. That works only because the
// group is not exclusive.
void CheckIndex(QButtonGroup& group, int index) {
    for (QAbstractButton* button : group.buttons()) {
        button->setChecked(group.id(button) == index);
    }
}

// The counterpart of CheckIndex: -1 comes back when no radio is checked, so an unset value stays
// unset until the user picks something.
int CheckedIndex(const QButtonGroup& group) {
    for (QAbstractButton* button : group.buttons()) {
        if (button->isChecked()) {
            return group.id(button);
        }
    }
    return -1;
}

// A chip paints its colour, or stays empty without one.
class ChipButton : public QPushButton {
public:
    ChipButton(QWidget* parent, const ColorChip& chip) : QPushButton(parent), chip_(chip) {
        setFixedSize(48, 24);
        setAutoDefault(false);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setPen(Qt::black);
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence -3
        // where -2 might be expected. In the 48 by 24 button the rectangle is 43 by 19 at (2, 2),
        // and its outline runs from 2 to 45 across and from 2 to 21 down, which leaves two pixels
        // free on every side.
        const QRect inner = rect().adjusted(2, 2, -3, -3);
        if (chip_.hasColor != 0) {
            painter.fillRect(inner, chip_.color);
        }
        painter.drawRect(inner);
    }

private:
    // A reference into the dialog's m_chips, not a copy: after a change to the chip, update()
    // alone is enough to show the new colour.
    const ColorChip& chip_;
};

} // namespace

CPropertyDialog::CPropertyDialog(QWidget* parent, const char* caption)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(Text(caption));
}

int CPropertyDialog::DoModal() {
    // Escape and the close button of the title bar reject the dialog like Cancel, so they give 2
    // as well.
    return exec() == Accepted ? 1 : 2;
}

// ---- texts ------------------------------------------------------------------

CObjectTextDialog::CObjectTextDialog(QWidget* parent, const char* caption, int byteLimit)
    : CPropertyDialog(parent, caption), byteLimit_(byteLimit) {
    auto* layout = new QVBoxLayout(this);
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(Name(1003));
    // What a screen reader calls the box, which has no label.
    edit_->setAccessibleName(Text("文字"));
    // Otherwise Tab would type a tab character and the keyboard could not leave the box for the
    // buttons.
    edit_->setTabChangesFocus(true);
    edit_->setMinimumSize(300, 90);
    OpenInputMethod(*edit_);
    layout->addWidget(edit_);
    AddOkCancel(*this, *layout);
    // A limit of 0 means none: Limit is then not connected and the text may grow freely.
    if (byteLimit_ > 0) {
        connect(edit_, &QPlainTextEdit::textChanged, this, [this] { Limit(); });
    }
}

// Runs after each change of the text, pasted text and the filling in showEvent included. The size
// is taken in code page 932, where a kana needs two bytes: 60 bytes hold 30 of them, and a 31st
// makes 62 and is cut off again.
void CObjectTextDialog::Limit() {
    const std::string bytes = platform::utf8ToCp932(edit_->toPlainText().toStdString());
    if (bytes.size() <= static_cast<std::size_t>(byteLimit_)) {
        return;
    }
    // The limit itself may fall inside a character: one ASCII letter and 30 kana make 61 bytes,
    // and byte 60 is the first half of the last kana.
    const std::size_t keep = platform::safeCutLength(bytes, static_cast<std::size_t>(byteLimit_));
    const QString cut = QString::fromStdString(platform::cp932ToUtf8(bytes.substr(0, keep)));
    // This raises textChanged again and so calls Limit a second time; the nested call returns at
    // the size test because the text now fits.
    edit_->setPlainText(cut);
    edit_->moveCursor(QTextCursor::End);
}

void CObjectTextDialog::showEvent(QShowEvent* event) {
    edit_->setPlainText(m_text);
    // setPlainText leaves the cursor at the start; moved to the end, typing continues the existing
    // text.
    edit_->moveCursor(QTextCursor::End);
    edit_->setFocus();
    CPropertyDialog::showEvent(event);
}

void CObjectTextDialog::accept() {
    // Lines are separated by a single "\n" in the result, on every platform.
    m_text = edit_->toPlainText();
    CPropertyDialog::accept();
}

CFusenPrimPropertyDialog::CFusenPrimPropertyDialog(QWidget* parent)
    : CObjectTextDialog(parent, "めくりシールの文字入力", kByteLimit) {}

CFukidasiPrimPropertyDialog::CFukidasiPrimPropertyDialog(QWidget* parent)
    : CObjectTextDialog(parent, "ふせんシールの文字入力", 0) {}

CFlashcardCaptionDialog::CFlashcardCaptionDialog(QWidget* parent)
    : CPropertyDialog(parent, "文字を入力") {
    auto* layout = new QVBoxLayout(this);
    // A single-line edit leaves Enter to the dialog, where it presses the default OK button; the
    // multi-line box above keeps Enter for a new line.
    edit_ = new QLineEdit(this);
    edit_->setObjectName(Name(1032));
    edit_->setAccessibleName(Text("文字"));
    edit_->setMinimumWidth(280);
    OpenInputMethod(*edit_);
    layout->addWidget(edit_);
    AddOkCancel(*this, *layout);
}

void CFlashcardCaptionDialog::showEvent(QShowEvent* event) {
    edit_->setText(m_text);
    edit_->setFocus();
    CPropertyDialog::showEvent(event);
}

void CFlashcardCaptionDialog::accept() {
    m_text = edit_->text();
    CPropertyDialog::accept();
}

// ---- kinds and layouts ---------------------------------------------------------

CFukidasiTypeDialog::CFukidasiTypeDialog(QWidget* parent)
    : CPropertyDialog(parent, "ふきだしのしゅるい") {
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(Text("ふきだしのしゅるい"), this);
    auto* radios = new QVBoxLayout(box);
    // The second number of a row is what m_kind receives, so rows may be moved on screen without
    // changing stored values. The fourth row gives 4 and the fifth gives 3.
    kinds_ = AddRadios(*this, *box, *radios,
                       {{1031, 0, "四角いふきだし"},
                        {1032, 1, "丸いふきだし"},
                        {1033, 2, "角が丸いふきだし"},
                        {1035, 4, "星形のふきだし"},
                        {1034, 3, "キザキザのふきだし"}});
    layout->addWidget(box);
    AddOkCancel(*this, *layout);
}

void CFukidasiTypeDialog::showEvent(QShowEvent* event) {
    CheckIndex(*kinds_, m_kind);
    CPropertyDialog::showEvent(event);
}

void CFukidasiTypeDialog::accept() {
    // OK is accepted with no radio checked; m_kind is then -1, which the caller has to expect.
    m_kind = CheckedIndex(*kinds_);
    CPropertyDialog::accept();
}

CMondaiPropertyDialog::CMondaiPropertyDialog(QWidget* parent)
    : CPropertyDialog(parent, "問題パネルプロパティ") {
    auto* layout = new QVBoxLayout(this);
    auto* kinds = new QGroupBox(Text("並びタイプ"), this);
    auto* radios = new QVBoxLayout(kinds);
    // The control ids skip 1021, so the layout index cannot be computed from the id and is given
    // for each radio.
    layouts_ = AddRadios(*this, *kinds, *radios,
                         {{1019, 0, "横２択"},
                          {1020, 1, "縦２択"},
                          {1022, 2, "横３択"},
                          {1023, 3, "縦３択"},
                          {1024, 4, "３×３"},
                          {1025, 5, "横４択"},
                          {1026, 6, "縦４択"},
                          {1027, 7, "二段４択"}});
    // Hidden but kept in the group: for a panel that already has layout 4, CheckIndex checks this
    // radio unseen and CheckedIndex returns 4 after OK. Without the button the layout would come
    // back as -1.
    layouts_->button(4)->hide();
    auto* headings = new QGroupBox(Text("見出し(正解のものは右側のチェックをON)"), this);
    auto* grid = new QGridLayout(headings);
    static constexpr const char* kLetters[] = {"Ａ", "Ｂ", "Ｃ", "Ｄ"};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(new QLabel(Text(kLetters[i]), headings), i, 0);
        headings_[i] = new QLineEdit(headings);
        headings_[i]->setObjectName(Name(1032 + i));
        headings_[i]->setAccessibleName(Text("見出し") + Text(kLetters[i]));
        headings_[i]->setMinimumWidth(220);
        OpenInputMethod(*headings_[i]);
        grid->addWidget(headings_[i], i, 1);
        // Check boxes rather than radios, so from none to four headings can be marked as correct.
        // Neither they nor the headings are tied to the chosen layout: all four rows stay open
        // even for a two-choice panel.
        correct_[i] = new QCheckBox(Text("正解"), headings);
        correct_[i]->setObjectName(Name(1060 + i));
        grid->addWidget(correct_[i], i, 2);
    }
    number_ = new QLineEdit(this);
    number_->setObjectName(Name(1044));
    number_->setAccessibleName(Text("問題の番号"));
    // Never shown, the edit only carries m_number through the dialog: 7 is written as "7" in
    // showEvent and read back as 7 in accept.
    number_->hide();
    auto* row = new QHBoxLayout;
    row->addWidget(kinds);
    row->addWidget(headings, 1);
    layout->addLayout(row);
    AddOkCancel(*this, *layout);
}

void CMondaiPropertyDialog::showEvent(QShowEvent* event) {
    CheckIndex(*layouts_, m_layout);
    for (int i = 0; i < 4; ++i) {
        headings_[i]->setText(m_texts[static_cast<std::size_t>(i)]);
        correct_[i]->setChecked(m_correct[static_cast<std::size_t>(i)] != 0);
    }
    number_->setText(QString::number(m_number));
    CPropertyDialog::showEvent(event);
}

void CMondaiPropertyDialog::accept() {
    m_layout = CheckedIndex(*layouts_);
    for (int i = 0; i < 4; ++i) {
        m_texts[static_cast<std::size_t>(i)] = headings_[i]->text();
        // Flags come back as exactly 0 or 1, even if the caller had put another nonzero value in.
        m_correct[static_cast<std::size_t>(i)] = correct_[i]->isChecked() ? 1 : 0;
    }
    m_number = number_->text().toInt();
    CPropertyDialog::accept();
}

// ---- colours ----------------------------------------------------------------

CChipColorDialog::CChipColorDialog(QWidget* parent, const char* caption,
                                   const std::array<const char*, 3>& labels, bool showText)
    : CPropertyDialog(parent, caption) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // In the order of m_chips: text, frame or button, background. The labels that the derived
    // dialogs pass follow the same order.
    static constexpr int kIds[] = {1010, 1006, 1007};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(Text(labels[static_cast<std::size_t>(i)]), this);
        auto* chip = new ChipButton(this, m_chips[static_cast<std::size_t>(i)]);
        chip->setObjectName(Name(kIds[i]));
        // The chip shows only its colour: its label names it.
        chip->setAccessibleName(label->text());
        connect(chip, &QPushButton::clicked, this, [this, i] { Pick(i); });
        buttons_[static_cast<std::size_t>(i)] = chip;
        grid->addWidget(label, i, 0);
        grid->addWidget(chip, i, 1);
        // The text chip is built even when it is not wanted, so that the indices of m_chips,
        // buttons_ and the labels stay the same in both dialogs.
        if (i == 0 && !showText) {
            label->hide();
            chip->hide();
        }
    }
    layout->addLayout(grid);
    AddOkCancel(*this, *layout);
}

// Nothing is copied here, because the chips paint straight from m_chips; they only need repainting
// with what the caller has set.
void CChipColorDialog::showEvent(QShowEvent* event) {
    for (QAbstractButton* chip : buttons_) {
        chip->update();
    }
    CPropertyDialog::showEvent(event);
}

// Works on the dialog's own chip in place. A cancelled choice leaves it alone, and a confirmed one
// also sets hasColor, so black chosen for an empty chip counts as a colour. No path here turns a
// coloured chip back into an empty one.
void CChipColorDialog::Pick(int chip) {
    ColorChip& target = m_chips[static_cast<std::size_t>(chip)];
    const std::optional<uint32_t> chosen =
        ChooseChipColor(this, target.hasColor != 0, RefOfColor(target.color));
    if (!chosen) {
        return;
    }
    target.color = ColorFromRef(*chosen);
    target.hasColor = 1;
    buttons_[static_cast<std::size_t>(chip)]->update();
}

CMondaiColorDialog::CMondaiColorDialog(QWidget* parent)
    : CChipColorDialog(parent, "問題パネル色設定", {"文字色", "ボタンの色", "背景色"}, true) {}

// With the text chip hidden the user cannot reach m_chips[0], which keeps whatever the caller put
// there.
CFukidasiBackgroundPropertyDialog::CFukidasiBackgroundPropertyDialog(QWidget* parent)
    : CChipColorDialog(parent, "わくやはいけいの色せってい",
                       {"文字の色", "わくの色", "はいけいの色"}, false) {}

} // namespace folvane
