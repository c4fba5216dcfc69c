/*
 * Asks whether to open or save a file and returns the answer as a number. The constructor builds
 * the fixed window; DoModal fills in what depends on the parent and the label's width, then runs
 * the modal loop. The answer travels in choice, set before the dialog closes, because QDialog's
 * Accepted covers both Open and Save.
 */
#include "dokubox/shell/app/open/open_or_save_dialog.h"

#include "dokubox/shell/dialogs/busy_animation.h"
#include "platform/fonts.h"
#include "platform/qt_text.h"

#include <QLabel>
#include <QPushButton>

namespace dokubox {

COpenOrSaveDialog::COpenOrSaveDialog(std::string fileText, QWidget* parent)
    : QDialog(parent), m_fileText(std::move(fileText)) {
    setWindowTitle(platform::qsjis("ファイルのダウンロード"));
    setFont(platform::makeFont(QStringLiteral("MS Shell Dlg"), -11));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Needs the font set above: the sizes and positions below are in units made from it.
    const CDialogUnits units(font());
    setFixedSize(units.Size(261, 78));
    auto* question = new QLabel(
        platform::qsjis("選択したオフィスファイルを開きますか？　それとも保存しますか？"), this);
    question->setGeometry(units.Rect(7, 14, 247, 8));
    fileLabel = new QLabel(this);
    fileLabel->setObjectName("fileText");
    fileLabel->setGeometry(units.Rect(7, 34, 247, 8));
    auto* open = new QPushButton(platform::qsjis("開く"), this);
    open->setObjectName("openButton");
    open->setGeometry(units.Rect(7, 57, 50, 14));
    open->setDefault(true);
    auto* save = new QPushButton(platform::qsjis("保存"), this);
    save->setObjectName("saveButton");
    save->setGeometry(units.Rect(105, 57, 50, 14));
    auto* cancel = new QPushButton(platform::qsjis("キャンセル"), this);
    cancel->setObjectName("cancelButton");
    cancel->setGeometry(units.Rect(203, 57, 50, 14));
    connect(open, &QPushButton::clicked, this, &COpenOrSaveDialog::accept);
    // Goes straight to done(), since accept() would overwrite the choice with Open.
    connect(save, &QPushButton::clicked, this, [this] {
        choice = Save;
        done(QDialog::Accepted);
    });
    connect(cancel, &QPushButton::clicked, this, &COpenOrSaveDialog::reject);
}

int COpenOrSaveDialog::DoModal(QWidget* parent) {
    // Passing the flags keeps the dialog a window; setParent(parent) alone would embed it in the
    // parent.
    setParent(parent, windowFlags());
    const QString text = platform::toQString(m_fileText);
    fileLabel->setText(
        fileLabel->fontMetrics().elidedText(text, Qt::ElideRight, fileLabel->width()));
    fileLabel->setToolTip(text);
    CentreOver(this, parent);
    // A second run must not start with the answer of the first.
    choice = Cancel;
    exec();
    return choice;
}

void COpenOrSaveDialog::accept() {
    choice = Open;
    QDialog::accept();
}

void COpenOrSaveDialog::reject() {
    choice = Cancel;
    QDialog::reject();
}

} // namespace dokubox
