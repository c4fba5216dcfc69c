/*
 * Builds the three pages of the registration flow and turns what the user enters into records.
 * Page 0 only stores a choice; pages 1 and 2 share one path for their texts. SetFile or SetItems
 * fills the text members and MoveTextsToControls shows them; a confirming button reads the edits
 * back, refuses an empty title, completes m_record and then calls the flow's Advance. Collect
 * hands out that record with the joined keywords, so it gives the confirmed values only after that
 * button has run. Cancel goes straight to the flow and leaves the texts alone.
 */
#include "dokubox/shell/register/register_pages.h"

#include "dokubox/shell/dialogs/message_boxes.h"
#include "dokubox/shell/register/register_controls.h"
#include "dokubox/shell/register/register_flow_dialog.h"
#include "dokubox/shell/register/register_resources.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QLabel>

namespace dokubox {

namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kButtonGrey = 0xDADADA; // 218, 218, 218
constexpr std::uint32_t kCaptionRed = 0x0000FF; // red in the lowest byte

// Title, author and keywords 1 to 5: one row each, 17 units apart.
constexpr int kFirstEditRow = 49;
constexpr int kRowStep = 17;
constexpr int kEditX = 85;
constexpr int kEditWidth = 186;
constexpr int kRowHeight = 14;

constexpr int kButtonRow = 178;

// The top of a row in dialog units: row 0 (title) is at 49, row 2 (first keyword) at 49 + 2 * 17 =
// 83 and row 6 (last keyword) at 151. That row ends at 165, above the buttons at 178.
int Row(int index) {
    return kFirstEditRow + index * kRowStep;
}

// An edit's text as the page holds it.
std::string TextOf(const QLineEdit& edit) {
    return platform::fromQString(edit.text());
}

} // namespace

CRegisterPage::CRegisterPage(CRegisterFlowDialog& flow, const char* headingUtf8)
    : QWidget(&flow), m_flow(flow), m_units(flow.font()) {
    // White pages and labels.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // A plain child widget does not paint its own background; without this the white palette would
    // not show and the dialog's colour would come through.
    setAutoFillBackground(true);
    m_heading = Place(kIdHeading, new CHeadingLabel(12, FromColorRef(kBlack), 1, this),
                      QRect(17, 8, 253, 14));
    m_heading->setText(platform::qsjis(headingUtf8));
}

QWidget* CRegisterPage::Item(int id) const {
    const auto found = m_items.find(id);
    return found != m_items.end() ? found->second : nullptr;
}

// Converts the position from dialog units to pixels and enters the control under its number, which
// is how Item finds it. Ownership stays with the Qt parent given at construction; the map only
// points. A number used twice on one page would leave just the later control findable.
template <class Control>
Control* CRegisterPage::Place(int id, Control* control, QRect dialogUnits) {
    control->setGeometry(
        m_units.Rect(dialogUnits.x(), dialogUnits.y(), dialogUnits.width(), dialogUnits.height()));
    control->setObjectName(QStringLiteral("item%1").arg(id));
    m_items[id] = control;
    return control;
}

// These labels get no number, so Item cannot return them. They run from 12 to 84 (width 85 - 13 =
// 72), one unit short of the edits at 85.
QLabel* CRegisterPage::AddLabel(const char* utf8, int y) {
    auto* label = new QLabel(platform::qsjis(utf8), this);
    label->setGeometry(m_units.Rect(12, y, kEditX - 13, kRowHeight));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

CImageTextButton* CRegisterPage::AddPlainButton(int id, const char* captionUtf8, int x, int y,
                                                int width) {
    auto* button = Place(
        id, new CImageTextButton(9, FromColorRef(kBlack), FromColorRef(kButtonGrey), true, this),
        QRect(x, y, width, kRowHeight));
    button->setText(platform::qsjis(captionUtf8));
    return button;
}

// ---------------------------------------------------------------- page 0

CRegisterMethodDialog::CRegisterMethodDialog(CRegisterFlowDialog& flow)
    : CRegisterPage(flow, "資料室への登録方法を選択します") {
    // Makes one of the two large buttons; they differ only in number, row, picture and texts. The
    // lambda captures by reference and is used only while the constructor runs.
    const auto methodButton = [&](int id, const char* caption, int y, int bitmap,
                                  const char* description) {
        auto* button = Place(
            id,
            new CImageTextButton(12, FromColorRef(kCaptionRed), FromColorRef(kWhite), false, this),
            QRect(24, y, 246, 38));
        button->setText(platform::qsjis(caption));
        button->SetImage(bitmap, kRegisterBitmapSide, kRegisterBitmapSide);
        button->SetDescription(platform::qsjis(description), 9, FromColorRef(kBlack));
        return button;
    };
    m_perFileButton = methodButton(kIdPerFile, "ファイルを個別に登録", 45, kSingleFileBitmap,
                                   "コピーしたファイルを別々に登録します\r\n"
                                   "登録したファイルは別々に開くことができます");
    m_groupButton =
        methodButton(kIdGroup, "ファイルをグループで登録", 99, kFileGroupBitmap,
                     "コピーしたファイルを１つのグループとして登録します\r\n"
                     "ＨＴＭＬファイルのような、まとまったデータを登録するときに使います");
    m_cancelButton = AddPlainButton(kIdCancel, "キャンセル", 231, kButtonRow, 50);
    connect(m_perFileButton, &QAbstractButton::clicked, this, [this] { Choose(0); });
    connect(m_groupButton, &QAbstractButton::clicked, this, [this] { Choose(1); });
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { m_flow.Cancel(); });
}

QWidget* CRegisterMethodDialog::FirstControl() const {
    return m_perFileButton;
}

void CRegisterMethodDialog::Choose(int choice) {
    // Stored before Advance, because the flow can learn which button was pressed only through
    // Choice(); step 1 is the same for both.
    m_choice = choice;
    m_flow.Advance(1);
}

// ------------------------------------------------------- pages 1 and 2

CRegisterEntryPage::CRegisterEntryPage(CRegisterFlowDialog& flow, const char* headingUtf8,
                                       const char* firstLabelUtf8)
    : CRegisterPage(flow, headingUtf8) {
    static const char* const kLabels[] = {
        "タイトル名：",        "作成者名：",          "検索キーワード １：", "検索キーワード ２：",
        "検索キーワード ３：", "検索キーワード ４：", "検索キーワード ５：",
    };
    m_firstLabel = AddLabel(firstLabelUtf8, 31);
    // The seven rows are title, author and five keywords, in the order of kLabels. m_rowLabels has
    // 2 + kKeywordCount places, so a change to kKeywordCount needs this loop and the label table
    // changed with it.
    for (int row = 0; row < 7; ++row) {
        m_rowLabels[static_cast<std::size_t>(row)] = AddLabel(kLabels[row], Row(row));
    }
}

// Overwrites whatever is typed in the edits, so texts worth keeping must first be fetched with
// MoveControlsToTexts. Needs the edits from PlaceEntryEdits; until then the pointers are null.
void CRegisterEntryPage::MoveTextsToControls() {
    m_titleEdit->setText(platform::toQString(m_titleText));
    m_authorEdit->setText(platform::toQString(m_authorText));
    for (int i = 0; i < kKeywordCount; ++i) {
        m_keywordEdits[i]->setText(platform::toQString(m_keywordTexts[i]));
    }
}

void CRegisterEntryPage::MoveControlsToTexts() {
    m_titleText = TextOf(*m_titleEdit);
    m_authorText = TextOf(*m_authorEdit);
    for (int i = 0; i < kKeywordCount; ++i) {
        m_keywordTexts[i] = TextOf(*m_keywordEdits[i]);
    }
}

RegisterEntry CRegisterEntryPage::Collect() {
    // JoinKeywordText trims m_keywordTexts in place, so this changes the page as well: " a "
    // becomes "a" in the member, while the edit shows the trimmed form only after the next
    // MoveTextsToControls.
    return {m_record, JoinKeywordText(m_keywordTexts)};
}

void CRegisterEntryPage::PlaceEntryEdits() {
    m_titleEdit =
        Place(kIdTitleEdit, new CImeEdit(this), QRect(kEditX, Row(0), kEditWidth, kRowHeight));
    m_authorEdit =
        Place(kIdAuthorEdit, new CImeEdit(this), QRect(kEditX, Row(1), kEditWidth, kRowHeight));
    for (int i = 0; i < kKeywordCount; ++i) {
        m_keywordEdits[i] = Place(kIdFirstKeywordEdit + i, new CImeEdit(this),
                                  QRect(kEditX, Row(2 + i), kEditWidth, kRowHeight));
    }
    // The labels exist since the base constructor, but the edits only now, so the two are tied
    // together here. Keyword i belongs to label 2 + i, after title and author.
    m_rowLabels[0]->setBuddy(m_titleEdit);
    m_rowLabels[1]->setBuddy(m_authorEdit);
    for (std::size_t i = 0; i < m_keywordEdits.size(); ++i)
        m_rowLabels[2 + i]->setBuddy(m_keywordEdits[i]);
}

// ---------------------------------------------------------------- page 1

CRegisterFileDialog::CRegisterFileDialog(CRegisterFlowDialog& flow)
    : CRegisterEntryPage(flow, "個別のファイル登録情報を入力します", "登録ファイル名：") {
    m_fileName = Place(kIdFileName, new QLabel(this), QRect(kEditX, 31, kEditWidth, kRowHeight));
    m_fileName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    PlaceEntryEdits();
    m_restButton =
        AddPlainButton(kIdRestDefault, "以降のファイルはデフォルト設定", 14, kButtonRow, 114);
    m_nextButton = AddPlainButton(kIdOk, "次へ", 171, kButtonRow, 50);
    m_cancelButton = AddPlainButton(kIdCancel, "キャンセル", 231, kButtonRow, 50);
    connect(m_nextButton, &QAbstractButton::clicked, this, [this] { Confirm(kIdOk); });
    connect(m_restButton, &QAbstractButton::clicked, this, [this] { Confirm(kIdRestDefault); });
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { m_flow.Cancel(); });
}

QWidget* CRegisterFileDialog::FirstControl() const {
    return m_titleEdit;
}

// Prepares the page for the next file. The record's file is the name taken from the path even for
// a binder; the binder's own title is used only for the shown name and the proposed title. `last`
// changes the button's caption, not its number, so Confirm treats both captions alike.
void CRegisterFileDialog::SetFile(const std::string& path, bool binder, const std::string& title,
                                  bool last) {
    m_nextButton->setText(platform::qsjis(last ? "登録" : "次へ"));
    const std::string name = RegisterItemName(path);
    m_record = ResourceRoomItem{};
    m_record.file = name;
    m_record.author = m_flow.DefaultAuthor();
    m_fileNameText = binder ? title : name;
    m_titleText = m_fileNameText;
    m_authorText = m_flow.DefaultAuthor();
    // The keywords keep what they hold: the previous file's stay in the edits.
    m_fileName->setText(platform::toQString(m_fileNameText));
    MoveTextsToControls();
}

void CRegisterFileDialog::Confirm(int button) {
    // Read back before the check, so that after a refusal the members match the edits and the user
    // can go on typing.
    MoveControlsToTexts();
    if (m_titleText.empty()) {
        InfoMessageBox(this, "%s", platform::sjis("タイトルが入力されていません。").c_str());
        return;
    }
    m_record.isFolder = 0;
    m_record.title = m_titleText;
    m_record.author = m_authorText;
    // Both buttons confirm the current file in the same way; only the step differs: 2 for this
    // file alone, 4 to give its entries to the rest as well. The record must be complete by now,
    // since Collect copies it as it stands.
    m_flow.Advance(button == kIdOk ? 2 : 4);
}

// ---------------------------------------------------------------- page 2

CRegisterGroupDialog::CRegisterGroupDialog(CRegisterFlowDialog& flow)
    : CRegisterEntryPage(flow, "グループでの登録情報を入力します", "代表ファイル名：") {
    m_representativeCombo = Place(kIdRepresentative, new CTipComboBox(kIdRepresentative, this),
                                  QRect(kEditX, 31, kEditWidth, kRowHeight));
    // Place has set the height to 14 units, which can be too low for the combo's own frame and
    // font. The larger of the two heights is used.
    m_representativeCombo->setFixedHeight(
        qMax(m_representativeCombo->sizeHint().height(), m_units.Size(0, kRowHeight).height()));
    m_representativeCombo->setMaxVisibleItems(6);
    m_firstLabel->setBuddy(m_representativeCombo);
    PlaceEntryEdits();
    m_registerButton = AddPlainButton(kIdOk, "登録", 171, kButtonRow, 50);
    m_cancelButton = AddPlainButton(kIdCancel, "キャンセル", 231, kButtonRow, 50);
    connect(m_representativeCombo, &QComboBox::activated, this,
            &CRegisterGroupDialog::SelectionChanged);
    connect(m_registerButton, &QAbstractButton::clicked, this, &CRegisterGroupDialog::Register);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { m_flow.Cancel(); });
}

QWidget* CRegisterGroupDialog::FirstControl() const {
    return m_representativeCombo;
}

void CRegisterGroupDialog::SetItems(const std::vector<IdNameRecord>& items) {
    QComboBox& combo = *m_representativeCombo;
    combo.clear();
    std::vector<std::string> names;
    for (const IdNameRecord& item : items) {
        names.push_back(RegisterItemName(item.name));
        // A sorted list: after every entry that does not come later.
        const QString shown = platform::toQString(names.back());
        int at = 0;
        // Stepping past equal entries too keeps items of the same name in their given order. With
        // "b.htm" and "c.htm" listed, "B.HTM" goes to index 1.
        while (at < combo.count() && combo.itemText(at).compare(shown, Qt::CaseInsensitive) <= 0) {
            ++at;
        }
        combo.insertItem(at, shown, QByteArray::fromStdString(names.back()));
    }
    // Qt selects the first entry put into an empty combo by itself. Clearing that makes sure a
    // selection comes only from ChooseRepresentative or the user, which Register relies on.
    combo.setCurrentIndex(-1);
    if (const int chosen = ChooseRepresentative(names); chosen >= 0) {
        // The list's own search: whole entries, letter case ignored.
        combo.setCurrentIndex(
            combo.findText(platform::toQString(names[chosen]), Qt::MatchFixedString));
        // `chosen` counts in item order, not in the sorted order of the combo, hence the search by
        // text above. When no name fits, the title text stays as it was.
        m_titleText = names[chosen];
    }
    m_authorText = m_flow.DefaultAuthor();
    MoveTextsToControls();
}

void CRegisterGroupDialog::SelectionChanged(int index) {
    // Runs for the user's picks only, as QComboBox::activated is not sent for setCurrentIndex. A
    // title already present is kept. Just the edit is filled here; Register brings it into
    // m_titleText.
    if (index >= 0 && m_titleEdit->text().isEmpty()) {
        m_titleEdit->setText(m_representativeCombo->itemText(index));
    }
}

void CRegisterGroupDialog::Register() {
    MoveControlsToTexts();
    if (m_titleText.empty()) {
        InfoMessageBox(this, "%s", platform::sjis("タイトルが入力されていません。").c_str());
        return;
    }
    const int selected = m_representativeCombo->currentIndex();
    if (selected < 0) {
        InfoMessageBox(this, "%s", platform::sjis("代表ファイルが選択されていません。").c_str());
        return;
    }
    // The item data holds the name's code page 932 bytes as SetItems stored them, so the record
    // does not depend on converting the shown text back.
    const std::string file = m_representativeCombo->itemData(selected).toByteArray().toStdString();
    if (file.empty()) {
        return;
    }
    m_record = ResourceRoomItem{};
    // The name is shortened through safeCutLength because a plain cut at a fixed byte could split
    // a double-byte character.
    m_record.file = file.substr(0, platform::safeCutLength(file, 259));
    m_record.title = m_titleText;
    m_record.author = m_authorText;
    m_flow.Advance(3);
}

} // namespace dokubox
