/*
 * Asks for a file name and a template mark, and closes with OK only when the name can be used.
 * DoModal copies the public fields into the controls and runs the dialog; ReadControls copies them
 * back on OK and on cancel. The caller sets the fields before DoModal and reads them after it.
 */
#include "dokubox/shell/app/handoff/save_name_dialog.h"

#include "dokubox/shell/dialogs/busy_animation.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dokubox {

bool IsAcceptableSaveName(std::string_view name) {
    // The whole prefix is refused, so "..x" fails as "../x" does, while "x..y" passes.
    if (name.empty() || name.starts_with(".."))
        return false;
    for (std::size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        const std::size_t length = platform::charLength(name, i);
        // Only single bytes are compared. In 95 5C the length is 2, so the 5C is stepped over and
        // never taken for a backslash.
        if (length == 1 && (c < 0x20 || c == 0x7F || c == '/' || c == '\\'))
            return false;
        i += length;
    }
    return true;
}

CSaveNameDialog::CSaveNameDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(platform::qsjis("ほぞん"));
    setFont(DialogFont());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // The units are worked out from the dialog's font, so setFont has to come before this and
    // before the sizes below.
    const CDialogUnits units(font());
    setFixedSize(units.Size(187, 83));
    auto* label = new QLabel(platform::qsjis("ファイル名を入力してください"), this);
    label->setGeometry(units.Rect(19, 14, 88, 8));
    nameBox = new QLineEdit(this);
    nameBox->setObjectName("nameBox");
    nameBox->setGeometry(units.Rect(14, 29, 110, 14));
    label->setBuddy(nameBox); // what a screen reader calls the box
    templateBox = new QCheckBox(platform::qsjis("ひな型として保存"), this);
    templateBox->setObjectName("templateBox");
    templateBox->setGeometry(units.Rect(14, 55, 66, 10));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName("okButton");
    ok->setGeometry(units.Rect(130, 7, 50, 14));
    ok->setDefault(true);
    auto* cancel = new QPushButton(platform::qsjis("キャンセル"), this);
    cancel->setObjectName("cancelButton");
    cancel->setGeometry(units.Rect(130, 28, 50, 14));
    connect(ok, &QPushButton::clicked, this, &CSaveNameDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CSaveNameDialog::reject);
}

int CSaveNameDialog::DoModal(QWidget* owner) {
    // OnInitDialog: centred on the owner, the template box usable only when
    // allowed, the fields into the controls.
    setParent(owner, windowFlags());
    // Disabling does not clear the mark: a caller that forbids templates must also leave
    // m_template at 0.
    templateBox->setEnabled(m_allowTemplate != 0);
    nameBox->setText(platform::toQString(m_name));
    templateBox->setChecked(m_template != 0);
    CentreOver(this, owner);
    nameBox->setFocus();
    return exec() == QDialog::Accepted ? 1 : 2;
}

bool CSaveNameDialog::ReadControls() {
    const QByteArray utf8 = nameBox->text().toUtf8();
    std::string name;
    const bool converted =
        platform::tryUtf8ToCp932({utf8.constData(), std::size_t(utf8.size())}, name);
    // When the conversion fails the field still takes what fromQString makes of the text; the
    // false result is what keeps accept from using it.
    m_name = converted ? name : platform::fromQString(nameBox->text());
    m_template = templateBox->isChecked() ? 1 : 0;
    return converted;
}

void CSaveNameDialog::accept() {
    // ReadControls runs first because the name check looks at m_name, not at the box.
    if (ReadControls() && IsAcceptableSaveName(m_name)) {
        QDialog::accept();
        return;
    }
    platform::MessageBoxRequest box;
    box.caption = platform::sjis("ﾄﾞｸﾎﾞｯｸｽ");
    box.text = platform::sjis("正しくファイルネームを入力してください");
    // QDialog::accept is not reached on this path, so the dialog stays open with the typed text
    // for another try.
    platform::showMessageBox(box);
}

void CSaveNameDialog::reject() {
    // Cancel fills the fields as well, so they do not tell whether the user agreed; the result of
    // DoModal does.
    ReadControls();
    QDialog::reject();
}

} // namespace dokubox
