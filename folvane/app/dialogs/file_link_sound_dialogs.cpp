/*
 * Runs the dialogs that attach, try out and remove a page's files, links and sounds. A common base
 * builds the controls and the steps of choosing and attaching; the derived dialogs supply the
 * table, the texts and the checks. Callers set the public fields between construction and DoModal,
 * so the controls are filled in showEvent. Browsing merely notes a path, and the document's table
 * changes when the OK handler imports or deletes. The sound dialogs also share the document's
 * soundStarted flag, which tells them whether there is a sound to stop first.
 */
#include "folvane/app/dialogs/file_link_sound_dialogs.h"

#include "folvane/app/util/attachment_opener.h"
#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/page/page_document.h"
#include "folvane/messages/message_by_kind.h"
#include "folvane/sound/mci_sound.h"
#include "platform/file_dialog.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace folvane {

namespace {

constexpr int kEntries = AttachmentTableBase::kEntries;

// Entries run from 0 to kEntries - 1. A negative number stands for an attachment that has no slot
// yet.
bool IsEntry(int number) {
    return number >= 0 && number < kEntries;
}

// A number outside the table gives an empty name instead of reaching the table.
QString EntryName(const AttachmentTableBase& table, int number) {
    return IsEntry(number) ? platform::toQString(table.Name(number)) : QString();
}

// The tables and the player take paths as byte strings in the file system's encoding;
// QFile::decodeName turns them back.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString LowerSuffix(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

} // namespace

// Judged by the file name without its folders. A shortcut passes whatever IsProgramName says of
// it, and the suffix is lowered first, so "Game.LNK" counts as one too.
bool MayAttachFile(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    return !IsProgramName(name) || LowerSuffix(name) == u"lnk";
}

// The whole link text is judged, and shortcuts get no exception here.
bool MaySetLink(const QString& link) {
    return !IsProgramName(link);
}

// ---- the common frame ----------------------------------------------------

CAttachmentDialog::CAttachmentDialog(QWidget* parent, const char* caption)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QString::fromUtf8(caption));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(14, 14, 14, 12);
    layout_->setSpacing(10);
}

int CAttachmentDialog::DoModal() {
    return exec() == Accepted ? 1 : 2;
}

QLabel* CAttachmentDialog::AddStatic(int id, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("control%1").arg(id));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(320);
    label->setMinimumHeight(24);
    label->setWordWrap(true);
    // A name or link holding something like "<b>" is shown letter by letter, not taken as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    layout_->addWidget(label);
    return label;
}

QLineEdit* CAttachmentDialog::AddEdit(int id, const QString& text) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(QStringLiteral("control%1").arg(id));
    edit->setMinimumWidth(360);
    layout_->addWidget(edit);
    return edit;
}

QPushButton* CAttachmentDialog::AddSideButton(int id, const char* text,
                                              std::function<void()> clicked) {
    // The first side button makes the row, and later ones join it. Its height in the dialog is
    // thus fixed by when that first call comes among the other Add calls.
    if (sideButtons_ == nullptr) {
        sideButtons_ = new QHBoxLayout;
        layout_->addLayout(sideButtons_);
    }
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setObjectName(QStringLiteral("button%1").arg(id));
    // Keeps Enter with the OK button even while this one has the focus.
    button->setAutoDefault(false);
    button->setMinimumWidth(100);
    connect(button, &QPushButton::clicked, this, std::move(clicked));
    sideButtons_->addWidget(button);
    return button;
}

// Call this last: it closes the side row with a stretch, which keeps those buttons to the left,
// and puts its own row beneath what is there. The ok callback has to call accept itself, so it can
// refuse and leave the dialog open.
QPushButton* CAttachmentDialog::AddOkAndCancel(const char* okText, std::function<void()> ok) {
    if (sideButtons_ != nullptr) {
        sideButtons_->addStretch();
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* okButton = new QPushButton(QString::fromUtf8(okText), this);
    okButton->setObjectName(QStringLiteral("button1"));
    okButton->setDefault(true);
    okButton->setMinimumWidth(100);
    connect(okButton, &QPushButton::clicked, this, std::move(ok));
    auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("button2"));
    cancel->setAutoDefault(false);
    cancel->setMinimumWidth(100);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(okButton);
    row->addWidget(cancel);
    layout_->addLayout(row);
    return okButton;
}

void CAttachmentDialog::Warn(const char* text) {
    ShowMessageByKind(this, MessageKind::Exclamation, platform::sjis(text));
}

// An empty string means that nothing was chosen.
QString
CAttachmentDialog::ChooseFile(const std::vector<std::pair<const char*, const char*>>& filters) {
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The filters show their texts as given; the patterns stay behind them.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QStringList names;
    for (const auto& [text, patterns] : filters) {
        // The last brackets hold the pattern Qt matches. "wav(*.wav)" with "*.wav" becomes
        // "wav(*.wav) (*.wav)", of which the user sees the first part.
        names << QString::fromUtf8(text) + QStringLiteral(" (") + QString::fromUtf8(patterns) +
                     QStringLiteral(")");
    }
    dialog.setNameFilters(names);
    platform::fitFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

// The order of these calls is the order on screen: name, side buttons, OK row. Derived
// constructors call it while setting up choice_, which works because the base is already built and
// the callbacks do not run before a click.
CAttachmentDialog::Choice CAttachmentDialog::AddChoice(const ChoiceControls& controls,
                                                       std::function<void()> browse,
                                                       std::function<void()> test,
                                                       std::function<void()> attach) {
    Choice choice;
    choice.name = AddStatic(controls.nameId, {});
    AddSideButton(controls.browseId, "さんしょう", std::move(browse));
    choice.test = AddSideButton(controls.testId, controls.testText, std::move(test));
    choice.ok = AddOkAndCancel(controls.okText, std::move(attach));
    return choice;
}

// The name stored under number is shown even when no new file is chosen, but the OK and test
// buttons wait for chosen.
void CAttachmentDialog::ShowChoice(const Choice& choice, const AttachmentTableBase& table,
                                   int number, bool chosen) {
    choice.name->setText(EntryName(table, number));
    choice.ok->setEnabled(chosen);
    choice.test->setEnabled(chosen);
}

// chosen and path are the dialog's own fields, taken by reference. The table is not touched here,
// so cancelling afterwards needs no undoing.
void CAttachmentDialog::TakeChoice(const Choice& choice, const QString& file, bool& chosen,
                                   QString& path) {
    chosen = true;
    path = file;
    choice.ok->setEnabled(true);
    choice.test->setEnabled(true);
    choice.name->setText(file);
}

// False means a warning was shown and the dialog should stay open; the caller accepts on true.
bool CAttachmentDialog::AttachChoice(AttachmentTableBase& table, int number,
                                     const std::string& workFolder, bool chosen,
                                     const QString& path, const char* notChosen,
                                     const char* notCopied) {
    if (!chosen) {
        Warn(notChosen);
        return false;
    }
    // ImportFile reports failure with true, so this branch is the error path.
    if (table.ImportFile(number, workFolder, LocalPath(path))) {
        Warn(notCopied);
        return false;
    }
    return true;
}

// ---- files ------------------------------------------------------------------

CFilePropertyDialog::CFilePropertyDialog(QWidget* parent, CPageDocument& document)
    : CAttachmentDialog(parent, "ファイルをはる"), document_(document),
      choice_(AddChoice(
          {1074, 1065, 1067, "テスト実行", "はる"}, [this] { Browse(); }, [this] { TestRun(); },
          [this] { Attach(); })) {}

void CFilePropertyDialog::showEvent(QShowEvent* event) {
    ShowChoice(choice_, document_.files(), number, chosen);
    CAttachmentDialog::showEvent(event);
}

void CFilePropertyDialog::Browse() {
    // An entry given by the caller is kept and will be replaced. A slot found here stays in number
    // even if the file choice is then cancelled, and the next Browse uses it again.
    if (number < 0) {
        number = document_.files().FindFreeSlot();
    }
    // Without a valid slot the choice ends here, with no box.
    if (!IsEntry(number)) {
        return;
    }
    const QString file = ChooseFile({{"すべてのファイル(*.*)", "*"}});
    if (file.isEmpty()) {
        return;
    }
    // A refused file leaves an earlier choice, its path and the buttons as they were.
    if (!MayAttachFile(file)) {
        Warn("じっこうけいしきのファイルは、\nはりつけできません");
        return;
    }
    TakeChoice(choice_, file, chosen, path);
}

void CFilePropertyDialog::TestRun() {
    if (!IsEntry(number)) {
        return;
    }
    // The newly chosen file is opened from where it lies; without one, the entry's copy in the
    // work folder is.
    const QString file = chosen ? path
                                : QFile::decodeName(QByteArray::fromStdString(
                                      document_.files().CopyPath(document_.workFolder(), number)));
    AskAndOpenAttachedFile(this, file);
}

void CFilePropertyDialog::Attach() {
    if (AttachChoice(document_.files(), number, document_.workFolder(), chosen, path,
                     "ファイルがえらばれていません", "ファイルのとうろくにしっぱいしました")) {
        accept();
    }
}

CPeelFileDlg::CPeelFileDlg(QWidget* parent, CPageDocument& document)
    : CAttachmentDialog(parent, "ファイルのさくじょ"), document_(document) {
    name_ = AddStatic(1074, {});
    // number is read at the click, not here, where the caller has not set it yet.
    AddSideButton(1067, "テスト実行", [this] {
        if (IsEntry(number)) {
            AskAndOpenAttachedFile(
                this, QFile::decodeName(QByteArray::fromStdString(
                          document_.files().CopyPath(document_.workFolder(), number))));
        }
    });
    AddOkAndCancel("さくじょ", [this] {
        // With no valid entry nothing is deleted, yet the dialog still closes with 1.
        if (IsEntry(number)) {
            document_.files().DeleteFile(document_.workFolder(), number);
        }
        accept();
    });
}

void CPeelFileDlg::showEvent(QShowEvent* event) {
    name_->setText(EntryName(document_.files(), number));
    CAttachmentDialog::showEvent(event);
}

// ---- links ------------------------------------------------------------------

CLinkStringDialog::CLinkStringDialog(QWidget* parent)
    : CAttachmentDialog(parent, "リンクのせってい") {
    edit_ = AddEdit(1032, {});
    // What a screen reader calls the box, which has no label.
    edit_->setAccessibleName(QString::fromUtf8("リンク先"));
    ok_ = AddOkAndCancel("はる", [this] { Attach(); });
    // Each edit keeps link and okEnabled in step with the box, so OK is off while the text is
    // empty.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        link = text;
        okEnabled = !text.isEmpty();
        ok_->setEnabled(okEnabled);
    });
}

void CLinkStringDialog::showEvent(QShowEvent* event) {
    // setText fires textChanged, whose handler would overwrite okEnabled. If the caller gives a
    // link with okEnabled false, the handler sets it to true and the saved value puts it back to
    // false, so OK waits for a real edit.
    const bool enabled = okEnabled;
    edit_->setText(link);
    okEnabled = enabled;
    ok_->setEnabled(okEnabled);
    edit_->setFocus();
    CAttachmentDialog::showEvent(event);
}

void CLinkStringDialog::Attach() {
    link = edit_->text();
    // A refusal keeps the dialog open with the text still in the box for correcting.
    if (!MaySetLink(link)) {
        Warn("じっこうけいしきファイルへのリンクは、\nはりつけできません");
        return;
    }
    accept();
}

CPeelLinkDlg::CPeelLinkDlg(QWidget* parent) : CAttachmentDialog(parent, "リンクのさくじょ") {
    link_ = AddStatic(1083, {});
    // Accepting is all that happens here; the link itself is the caller's to remove.
    AddOkAndCancel("さくじょ", [this] { accept(); });
}

void CPeelLinkDlg::showEvent(QShowEvent* event) {
    link_->setText(link);
    CAttachmentDialog::showEvent(event);
}

// ---- sounds -----------------------------------------------------------------

CSoundDialogBase::CSoundDialogBase(QWidget* parent, const char* caption, CPageDocument& document,
                                   MciSound& sound)
    : CAttachmentDialog(parent, caption), document_(document), sound_(sound) {}

// Cancel, Escape and the close box all come through here, so a test sound does not outlast them.
// accept does not, which is why the OK handlers stop the sound themselves.
void CSoundDialogBase::reject() {
    StopSound();
    CAttachmentDialog::reject();
}

void CSoundDialogBase::Send(const std::string& command) {
    sound_.SendCommand(command);
}

void CSoundDialogBase::StopSound() {
    // The flag belongs to the document, not to the dialog, so a sound begun before this dialog
    // opened is stopped as well. With 0 no command is sent.
    if (document_.soundStarted == 0) {
        return;
    }
    // The flag does not tell which of the two names is in use, so both are stopped and closed.
    for (const char* command : {"stop music", "close music", "stop bgm", "close bgm"}) {
        Send(command);
    }
    document_.soundStarted = 0;
}

void CSoundDialogBase::PlayEntry(int number) {
    // Has to come before Play, so that the names are closed when it starts, and before the flag is
    // set, since stopping clears it.
    StopSound();
    document_.sounds().Play(document_.workFolder(), number,
                            [this](const std::string& command) { Send(command); });
    document_.soundStarted = 1;
}

CSoundPropertyDialog::CSoundPropertyDialog(QWidget* parent, CPageDocument& document,
                                           MciSound& sound)
    : CSoundDialogBase(parent, "おとをつける", document, sound),
      choice_(AddChoice(
          {1075, 1046, 1049, "テスト再生", "つける"}, [this] { Browse(); }, [this] { TestPlay(); },
          [this] { Attach(); })) {}

void CSoundPropertyDialog::showEvent(QShowEvent* event) {
    ShowChoice(choice_, document_.sounds(), number, chosen);
    CSoundDialogBase::showEvent(event);
}

void CSoundPropertyDialog::Browse() {
    // The test sound ends as soon as browsing starts, even if no file is then chosen.
    StopSound();
    if (number < 0) {
        // As with files, a slot is looked for only when the caller gave none.
        number = document_.sounds().FindFreeSlot();
    }
    if (!IsEntry(number)) {
        return;
    }
    const QString file = ChooseFile(
        {{"wav(*.wav)", "*.wav"}, {"mp3(*.mp3)", "*.mp3"}, {"すべてのファイル(*.*)", "*"}});
    if (file.isEmpty()) {
        return;
    }
    TakeChoice(choice_, file, chosen, path);
}

void CSoundPropertyDialog::TestPlay() {
    if (!IsEntry(number)) {
        return;
    }
    // Without a new choice the entry's stored sound is played; otherwise the chosen file is,
    // straight from its own place.
    if (!chosen) {
        PlayEntry(number);
        return;
    }
    StopSound();
    PlaySoundFile(LocalPath(path), [this](const std::string& command) { Send(command); });
    document_.soundStarted = 1;
}

void CSoundPropertyDialog::Attach() {
    // The stop and close commands go out before the import works on the entry, and the sound stays
    // off even if the import is refused.
    StopSound();
    if (AttachChoice(document_.sounds(), number, document_.workFolder(), chosen, path,
                     "おとがえらばれていません", "おとのとうろくにしっぱいしました")) {
        accept();
    }
}

CPeelSoundDlg::CPeelSoundDlg(QWidget* parent, CPageDocument& document, MciSound& sound)
    : CSoundDialogBase(parent, "おとのさくじょ", document, sound) {
    name_ = AddStatic(1075, {});
    AddSideButton(1049, "テスト再生", [this] {
        if (IsEntry(number)) {
            PlayEntry(number);
        }
    });
    AddOkAndCancel("さくじょ", [this] {
        if (IsEntry(number)) {
            // The player is told to close the sound before its file is deleted.
            StopSound();
            document_.sounds().DeleteFile(document_.workFolder(), number);
        }
        accept();
    });
}

void CPeelSoundDlg::showEvent(QShowEvent* event) {
    // Read at showing, since number is still unset in the constructor.
    name_->setText(EntryName(document_.sounds(), number));
    CSoundDialogBase::showEvent(event);
}

} // namespace folvane
