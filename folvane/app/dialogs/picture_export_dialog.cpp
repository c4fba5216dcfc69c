/*
 * Collects a parent folder, a new folder's name and a picture format, and creates the folder
 * itself when OK is pressed; no picture is written here. The constructor and Browse share the
 * remembered parent folder, while accept runs its checks in order and ends the modal loop only
 * after the last one passes. After DoModal gives 1, folder_ and format_ hold the result.
 */
#include "folvane/app/dialogs/picture_export_dialog.h"

#include "folvane/messages/message_by_kind.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/text.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QVBoxLayout>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace folvane {

namespace {

// Compared with the lengths of name and folder together, in UTF-16 units and before a slash is
// added: 250 and 10 pass, 250 and 11 are refused.
constexpr int kMaxPathCharacters = 260;

// The storage the folder lies on: that of its nearest existing folder.
QStorageInfo StorageOf(const std::string& folder) {
    // Climbs towards the root until something exists. If only "/media/disk" exists,
    // "/media/disk/new/" first loses its trailing slash, then "new". The root is its own parent,
    // so the comparison below keeps the loop from running forever.
    std::filesystem::path path(folder);
    std::error_code error;
    while (!path.empty() && !std::filesystem::exists(path, error)) {
        const std::filesystem::path parent = path.parent_path();
        if (parent == path) {
            break;
        }
        path = parent;
    }
    return QStorageInfo(QString::fromStdString(path.string()));
}

bool IsWritableDrive(const std::string& folder) {
    const QStorageInfo storage = StorageOf(folder);
    if (!storage.isValid() || !storage.isReady()) {
        return false;
    }
    // Only the file system type is judged here, which catches the optical disc formats. Missing
    // permissions show up later, when accept tries to create the folder.
    const QByteArray type = storage.fileSystemType();
    return type != "iso9660" && type != "udf";
}

void Warn(QWidget* owner, const char* text) {
    ShowMessageByKind(owner, MessageKind::Exclamation, platform::sjis(text));
}

} // namespace

// One string for the whole process, returned by reference so that callers can assign to it. It
// starts empty; a folder typed into the box by hand is not stored here.
std::string& CImageSave::LastParentFolder() {
    static std::string folder;
    return folder;
}

CImageSave::CImageSave(QWidget* parent, const std::string& proposedName)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("imageSaveDialog");
    setWindowTitle(QString::fromUtf8("パソコンに絵としてほぞん"));
    auto* layout = new QVBoxLayout(this);
    auto* placeCaption = new QLabel(
        QString::fromUtf8("フォルヴァンデータを画像保存する場所を指定してください。"), this);
    layout->addWidget(placeCaption);
    auto* place = new QHBoxLayout;
    folderBox_ = new QLineEdit(this);
    folderBox_->setObjectName("edit1112");
    // Each label names its box to a screen reader.
    placeCaption->setBuddy(folderBox_);
    folderBox_->setMinimumWidth(320);
    auto* browse = new QPushButton(QString::fromUtf8("参照"), this);
    browse->setObjectName("button1107");
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    place->addWidget(folderBox_);
    place->addWidget(browse);
    layout->addLayout(place);
    auto* nameCaption = new QLabel(QString::fromUtf8("保存フォルダ名"), this);
    layout->addWidget(nameCaption);
    nameBox_ = new QLineEdit(this);
    nameBox_->setObjectName("edit1113");
    nameCaption->setBuddy(nameBox_);
    layout->addWidget(nameBox_);
    auto* group = new QGroupBox(QString::fromUtf8("ファイルの種類"), this);
    auto* kinds = new QHBoxLayout(group);
    static constexpr const char* kNames[] = {"JPG", "BMP", "PNG", "GIF"};
    for (int i = 0; i < 4; ++i) {
        formats_[i] = new QRadioButton(QString::fromUtf8(kNames[i]), group);
        formats_[i]->setObjectName(QString("radio%1").arg(1108 + i));
        // With Qt's own exclusion off, clicking the checked button would uncheck it. SetFormat
        // runs after each click and sets all four again, so exactly one stays checked.
        formats_[i]->setAutoExclusive(false);
        connect(formats_[i], &QRadioButton::clicked, this, [this, i] { SetFormat(i); });
        kinds->addWidget(formats_[i]);
    }
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QString::fromUtf8("ほぞん"), this);
    ok->setObjectName("button1");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CImageSave::accept);
    auto* cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancel->setObjectName("button2");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &CImageSave::reject);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // Being a reference, this also stores the documents folder for later dialogs when nothing was
    // remembered yet.
    std::string& last = LastParentFolder();
    if (last.empty()) {
        last = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    }
    folderBox_->setText(QString::fromStdString(last));
    nameBox_->setText(QString::fromStdString(proposedName));
    SetFormat(0);
}

int CImageSave::DoModal() {
    return exec() == Accepted ? 1 : 2;
}

void CImageSave::SetFormat(int format) {
    for (int i = 0; i < 4; ++i) {
        formats_[i]->setChecked(i == format);
    }
    format_ = format;
}

// The chosen folder goes into the box and is remembered at once, even if the export is cancelled
// afterwards. Leaving the folder dialog without a choice changes neither.
void CImageSave::Browse() {
    QFileDialog dialog(this, QString::fromUtf8("フォルダの選択"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::fitFileDialog(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (const std::string& last = LastParentFolder(); !last.empty()) {
        dialog.setDirectory(QString::fromStdString(last));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString chosen = dialog.selectedFiles().front();
    folderBox_->setText(chosen);
    LastParentFolder() = chosen.toStdString();
}

// Each failed check returns without calling the base accept, so the dialog stays open with the
// user's input. Folder "/home/a" and name "b" give the parent "/home/a/" and the target
// "/home/a/b".
void CImageSave::accept() {
    const QString name = nameBox_->text();
    QString folder = folderBox_->text();
    if (name.size() + folder.size() > kMaxPathCharacters) {
        Warn(this, "保存フォルダの位置が深いか、フォルダ名が長すぎます。");
        return;
    }
    if (!folder.endsWith('/')) {
        folder += '/';
    }
    const std::string parent = folder.toStdString();
    if (!IsWritableDrive(parent)) {
        Warn(this, "保存フォルダは保存可能なドライブを指定してください。");
        return;
    }
    const std::string target = parent + name.toStdString();
    // One new folder inside the parent: a name is no path.
    const bool plainName =
        !name.isEmpty() && !name.contains('/') && name != QString(".") && name != QString("..");
    // A bad name short-circuits past mkdir, so errno says nothing about it; that is why plainName
    // is tested again below. mkdir makes a single level, so a missing parent folder also ends in
    // the warning.
    if (!plainName || ::mkdir(target.c_str(), 0777) != 0) {
        std::error_code error;
        // EEXIST is also reported when a plain file has the name, so only a real directory leads
        // to the question. errno is read before is_directory, whose own system calls could change
        // it.
        if (plainName && errno == EEXIST && std::filesystem::is_directory(target, error)) {
            // Yes goes on with the existing folder as it is; nothing in it is removed here.
            if (ShowMessageByKind(
                    this, MessageKind::YesNo,
                    platform::sjis("指定した場所には、同名のフォルダがあります。ファイ"
                                   "ルの種類が同じ場合上書きされます。よろしいですか？")) !=
                platform::BoxYes) {
                return;
            }
        } else {
            Warn(this,
                 "保存フォルダを作成できません。あなたの権限で保存できる場所を指定してください。");
            return;
        }
    }
    // Set only once the folder exists, so a cancelled dialog never delivers a target from this
    // step.
    folder_ = target;
    QDialog::accept();
}

} // namespace folvane
