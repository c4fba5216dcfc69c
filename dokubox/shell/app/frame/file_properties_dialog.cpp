/*
 * Builds a fixed-size properties dialog, fills it from a node and sends the user's changes when OK
 * is pressed. The constructor first creates the widgets and then loads them, showing the node's
 * own values and replacing them with the server's where the server answers. Loading also records
 * the starting name and template mark, and OK compares the controls with these so that only
 * differences are sent. DoModal returns the code with which OK or cancel ended the dialog.
 */
#include "dokubox/shell/app/frame/file_properties_dialog.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/folder_ops.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/display_text.h"
#include "dokubox/server/util/shell_info.h"
#include "dokubox/shell/dialogs/busy_animation.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "service/text/text_util.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace dokubox {
namespace {

// The id becomes the widget's object name, by which it can be found from outside: IdName, 206,
// gives "control206".
QString ControlName(int id) {
    return QString("control%1").arg(id);
}

QString SizeText(std::uint64_t bytes) {
    char buffer[128] = {};
    FormatFileSizeLong(bytes, buffer, sizeof buffer);
    return platform::toQString(buffer);
}

QString TimeText(std::int64_t time) {
    char buffer[128] = {};
    FormatDateTimeLong(time, buffer, sizeof buffer);
    return platform::toQString(buffer);
}

} // namespace

CFilePropertiesDialog::CFilePropertiesDialog(CFolderNode* shown, CFolderController* owner,
                                             bool list, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      node(shown), controller(owner), fromFileList(list) {
    // Load writes into the widgets that Build creates, so this order must stay.
    Build();
    Load();
}

void CFilePropertiesDialog::Build() {
    setFont(DialogFont());
    // The units are taken from the dialog's font, so the font has to be set first; each position
    // and size below is scaled by them.
    const CDialogUnits units(font());
    setFixedSize(units.Size(221, 203));

    // The tab lies behind the other controls, which are the dialog's own.
    tab = new QTabWidget(this);
    tab->setObjectName(ControlName(IdTab));
    tab->setGeometry(units.Rect(4, 3, 213, 176));
    tab->addTab(new QWidget(tab), QString::fromUtf8("全般"));
    tab->lower();

    icon = new QLabel(this);
    icon->setObjectName(ControlName(IdIcon));
    icon->setGeometry(units.Rect(12, 26, 20, 20));
    name = new QLineEdit(this);
    name->setObjectName(ControlName(IdName));
    name->setGeometry(units.Rect(51, 30, 154, 14));
    name->setMaxLength(259);
    name->setAccessibleName(QString::fromUtf8("名前")); // beside the icon, without a label

    // Only the position and width come from dialog units; the height is fixed at 2 pixels,
    // whatever the font.
    auto separator = [&](int y) {
        auto* rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);
        const QRect area = units.Rect(13, y, 195, 8);
        rule->setGeometry(area.x(), area.y(), area.width(), 2);
    };
    // Makes one row, a caption and an empty value label at the same height, and returns the value
    // label for Load to fill.
    auto field = [&](const char* label, int y, int id) {
        auto* caption = new QLabel(QString::fromUtf8(label), this);
        caption->setGeometry(units.Rect(18, y, 48, 8));
        auto* value = new QLabel(this);
        value->setObjectName(ControlName(id));
        value->setGeometry(units.Rect(67, y, 136, 8));
        return value;
    };
    separator(52);
    type = field("ﾌｧｲﾙ ﾀｲﾌﾟ:", 63, IdType);
    size = field("ｻｲｽﾞ:", 79, IdSize);
    created = field("作成日時:", 95, IdCreated);
    modified = field("更新日時:", 111, IdModified);
    separator(132);
    attributes = new QLabel(QString::fromUtf8("属性:"), this);
    attributes->setGeometry(units.Rect(18, 141, 48, 8));
    templateBox = new QCheckBox(QString::fromUtf8("フォルヴァン文書をひな型として設定"), this);
    templateBox->setObjectName(ControlName(IdTemplate));
    templateBox->setGeometry(units.Rect(67, 140, 117, 10));

    auto* ok = new QPushButton(QString::fromUtf8("OK"), this);
    ok->setGeometry(units.Rect(107, 184, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QString::fromUtf8("ｷｬﾝｾﾙ"), this);
    cancel->setGeometry(units.Rect(167, 184, 50, 14));
    // Without auto-default, Enter still means OK while this button has the focus.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ok->setFocus();
}

void CFilePropertiesDialog::Load() {
    const std::string shownName = node.GetName();
    std::string title = platform::sjis("%s のプロパティ");
    title = service::FormatString(title.c_str(), shownName.c_str());
    title.resize(platform::safeCutLength(title, 1023));
    setWindowTitle(platform::toQString(title));

    icon->setPixmap(controller->GetNodeIcon(node.Get(), fromFileList).pixmap(32, 32));
    // Kept as the node gave it, since accept compares the typed text with it to tell whether a
    // rename is wanted.
    initialName = shownName;
    name->setText(platform::toQString(shownName));

    const bool folder = node.IsFolder();
    if (folder) {
        type->setText(QString::fromUtf8("サーバーフォルダ"));
    } else {
        char buffer[1024] = {};
        GetShellTypeName(false, node.GetPathPart(), buffer, sizeof buffer);
        type->setText(platform::toQString(buffer));
    }
    // A folder, or a node that knows no size, is shown with 0 bytes. These node values stay on
    // display if the server lookup below is skipped or fails.
    size->setText(SizeText(folder || !node.HasSize() ? 0 : node.GetSize()));
    const bool dates = node.HasDates();
    created->setText(TimeText(dates ? node.GetCreationTime() : 0));
    modified->setText(TimeText(dates ? node.GetModifiedTime() : 0));

    // The server's values, when it has the item.
    const std::string path = node.GetPath();
    DavEntry entry;
    // An item without a path is not looked up. For a folder only the times are replaced, so its
    // size stays at 0.
    if (!path.empty() && controller->GetDavSession().StatPath(path, entry) == kDavOk) {
        if (!folder) {
            size->setText(SizeText(static_cast<std::uint64_t>(entry.size)));
        }
        created->setText(TimeText(entry.creationTime));
        modified->setText(TimeText(entry.modifiedTime));
    }

    // Remembered for accept, so that the hidden box of other users or other items never causes a
    // mark to be sent.
    teacherBinder = controller->GetProfile().IsTeacher() && node.GetKind() == NODE_BINDER_DOCUMENT;
    if (teacherBinder) {
        int mark = 0;
        // A failed query counts as no mark, and any value other than 0 is stored as 1, because
        // accept compares it with the box's 0 or 1.
        if (controller->GetFolderOps().GetTemplateFlag(path, &mark) && mark != 0) {
            initialTemplate = 1;
        }
        templateBox->setChecked(initialTemplate != 0);
    } else {
        templateBox->hide();
    }
    name->setEnabled(node.CanRename());
}

int CFilePropertiesDialog::DoModal() {
    CentreOver(this, parentWidget());
    // exec returns the value given to done, which is 1 or 2 here rather than Qt's usual accepted
    // and rejected codes.
    const int result = exec();
    ReactivateOwner(parentWidget());
    return result;
}

// Sends the mark, then the rename, and closes unless the node wants another name. If a teacher
// ticks the box and types a name that is sent back, the mark has already gone out and changed is
// true. A second OK with the original name then sends nothing more but still ends with 1.
void CFilePropertiesDialog::accept() {
    const int mark = templateBox->isChecked() ? 1 : 0;
    const std::string path = node.GetPath();
    // The mark goes first, on the item's path before any rename.
    if (teacherBinder && mark != initialTemplate && !path.empty()) {
        controller->GetFolderOps().SetTemplateFlag(path, mark);
        // The sent mark becomes the new starting value, so another OK after a refused name does
        // not send it again.
        initialTemplate = mark;
        changed = true;
    }
    const std::string typed = platform::fromQString(name->text());
    // The comparison is exact, so a change of letter case alone also counts as a rename.
    if (typed != initialName) {
        bool retry = false;
        node.Rename(typed, &retry);
        if (retry) {
            // The node asked for another name: the dialog stays open.
            name->setFocus();
            name->selectAll();
            // Returning without done keeps exec running, with the refused name selected for
            // overtyping.
            return;
        }
        changed = true;
    }
    done(changed ? 1 : 2);
}

void CFilePropertiesDialog::reject() {
    // Closing the window from its title bar also arrives here through QDialog, so it gives 2 like
    // the cancel button.
    done(2);
}

} // namespace dokubox
