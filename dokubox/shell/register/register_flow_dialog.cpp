/*
 * Leads the user through registering a list of items and fills the caller's record and keyword
 * vectors. DoModal() starts with step 0, in which Start() looks at the items and either ends the
 * run or shows one of three pages. Further steps reach Advance(), which collects the entry of the
 * current page, appends it and shows the next page or ends. End() stores the result: 1 when
 * records were collected, 2 for a cancelled or refused run. The dialog keeps pointers to the
 * caller's lists, which must outlive it.
 */
#include "dokubox/shell/register/register_flow_dialog.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/node_kinds.h"
#include "dokubox/shell/dialogs/busy_animation.h"
#include "dokubox/shell/dialogs/message_boxes.h"
#include "dokubox/shell/register/register_pages.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "service/text/path_util.h"

#include <QKeyEvent>
#include <QThread>

namespace dokubox {

CRegisterFlowDialog::CRegisterFlowDialog(const std::vector<IdNameRecord>& items,
                                         std::vector<ResourceRoomItem>& records,
                                         std::vector<std::string>& keywordTexts,
                                         const std::vector<std::string>& titles,
                                         CFolderController& controller, QWidget* parent)
    : QDialog(parent), m_controller(&controller), m_items(&items), m_records(&records),
      m_keywordTexts(&keywordTexts), m_titles(&titles) {
    const CUserProfile& profile = m_controller->GetProfile();
    m_defaultAuthor = profile.IsAnonymous() ? std::string() : profile.GetUserName();

    setWindowTitle(platform::qsjis("資料室の登録設定"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    // The dialog units are worked out from the font, so setFont() has to come first.
    const CDialogUnits units(font());
    setFixedSize(units.Size(291, 205));
    // The pages lie on the placeholder, which covers the whole client area.
    auto* placeholder = new QWidget(this);
    placeholder->setObjectName(QStringLiteral("item%1").arg(kPlaceholder));
    placeholder->setGeometry(rect());
    placeholder->hide();
    m_methodPage = new CRegisterMethodDialog(*this);
    m_filePage = new CRegisterFileDialog(*this);
    m_groupPage = new CRegisterGroupDialog(*this);
    m_pageWindows = {m_methodPage, m_filePage, m_groupPage};
    for (QWidget* page : m_pageWindows) {
        page->setGeometry(placeholder->geometry());
        page->hide();
    }
}

CRegisterFlowDialog::~CRegisterFlowDialog() = default;

int CRegisterFlowDialog::DoModal() {
    CentreOver(this, parentWidget());
    Advance(0);
    // Start() may end the run while the dialog is still hidden, for example with an empty list;
    // exec() would then show a dialog that has nothing left to decide.
    if (m_ended) {
        return *m_ended; // decided before the dialog came up
    }
    exec();
    ReactivateOwner(parentWidget());
    // A dialog closed without a stored result counts as cancelled.
    return m_ended.value_or(2);
}

QWidget* CRegisterFlowDialog::PageWindow(int index) const {
    return index >= 0 && index < 3 ? m_pageWindows[static_cast<std::size_t>(index)] : nullptr;
}

void CRegisterFlowDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // QDialog would press the default button on Return and close on Escape; swallowing these keys
    // keeps a stray key from moving on or dropping the entries.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// QDialog also calls this when the window is closed from its title bar, so that way out gives
// result 2 as well, not QDialog's own 0.
void CRegisterFlowDialog::reject() {
    Cancel();
}

// Records that earlier steps appended stay in the caller's vectors, so the result, not an empty
// vector, tells that the run was cancelled.
void CRegisterFlowDialog::Cancel() {
    End(2);
}

void CRegisterFlowDialog::End(int result) {
    m_ended = result;
    // Before the dialog is visible there is no modal loop to leave; the stored result is enough
    // for DoModal().
    if (isVisible()) {
        done(result);
    }
}

void CRegisterFlowDialog::ShowPage(int index) {
    if (m_currentPage >= 0 && m_currentPage < 3) {
        m_pageWindows[static_cast<std::size_t>(m_currentPage)]->hide();
        update();
        QThread::msleep(100);
    }
    // The index must be 0 to 2, as it is not checked here, and the cast needs each page window to
    // be a CRegisterPage.
    auto* page = static_cast<CRegisterPage*>(m_pageWindows[static_cast<std::size_t>(index)]);
    page->show();
    m_currentPage = index;
    page->FirstControl()->setFocus();
}

bool CRegisterFlowDialog::IsFolderItem(const IdNameRecord& item) const {
    // An item without a node kind names a path on the local disk, so the disk is asked; a path
    // that does not exist counts as a file.
    if (item.id == NODE_NONE) {
        int isFolder = 0;
        return service::LocalPathExists(item.name, isFolder) != 0 && isFolder != 0;
    }
    return IsSubfolderKind(item.id);
}

void CRegisterFlowDialog::ShowFile(int index, bool last) {
    const IdNameRecord& item = (*m_items)[static_cast<std::size_t>(index)];
    // A binder whose title did not come with the paste is shown as a file,
    // under its file name.
    const bool binder =
        item.id == NODE_BINDER_DOCUMENT && static_cast<std::size_t>(index) < m_titles->size();
    m_filePage->SetFile(item.name, binder,
                        binder ? (*m_titles)[static_cast<std::size_t>(index)] : std::string(),
                        last);
    ShowPage(1);
}

// Both vectors grow together, so entry i of one belongs to entry i of the other.
void CRegisterFlowDialog::Append(const std::string& keywordText, const ResourceRoomItem& record) {
    m_records->push_back(record);
    m_keywordTexts->push_back(keywordText);
}

void CRegisterFlowDialog::Start() {
    const std::vector<IdNameRecord>& items = *m_items;
    if (items.empty()) {
        End(2);
        return;
    }
    m_itemCount = static_cast<int>(items.size());
    // Only the first item's kind is looked at: a binder in front sends the whole list through the
    // file page, one by one, without the folder checks below.
    if (items[0].id == NODE_BINDER_DOCUMENT) {
        if (m_titles->empty()) {
            End(2);
            return;
        }
        ShowFile(0, m_itemCount == 1);
        return;
    }
    int files = 0;
    int folders = 0;
    for (const IdNameRecord& item : items) {
        ++(IsFolderItem(item) ? folders : files);
    }
    m_hasFolder = folders > 0 ? 1 : 0;
    // With folders alone there is no file to register, so the run ends after the warning.
    if (files == 0) {
        WarningMessageBox(this, "%s",
                          platform::sjis("フォルダのみのデータは登録できません。").c_str());
        End(2);
        return;
    }
    if (folders > 0) {
        InfoMessageBox(this, "%s",
                       platform::sjis("登録するデータにはフォルダが含まれています。"
                                      "この場合はグループ登録しかできません。\n"
                                      "ＯＫボタンを押すとグループ登録画面に移動します。")
                           .c_str());
        // The group page gets its items before it is shown.
        m_groupPage->SetItems(items);
        ShowPage(2);
        return;
    }
    if (m_itemCount == 1) {
        ShowFile(0, true);
        return;
    }
    // Two or more files and no folder: the user chooses between single and group registration.
    ShowPage(0);
}

void CRegisterFlowDialog::Advance(int step) {
    switch (step) {
    case 0:
        Start();
        break;
    case 1:
        if (m_methodPage->Choice() == 0) {
            ShowFile(0, false);
        } else {
            m_groupPage->SetItems(*m_items);
            ShowPage(2);
        }
        break;
    case 2: {
        const RegisterEntry entry = m_filePage->Collect();
        Append(entry.keywordText, entry.record);
        // With three items the page is shown for 0, 1 and 2, the last time flagged as last; after
        // the third entry the index is 3 and the run ends with three records.
        ++m_fileIndex;
        if (m_fileIndex < m_itemCount) {
            ShowFile(m_fileIndex, m_fileIndex == m_itemCount - 1);
        } else {
            m_perFile = 1;
            End(1);
        }
        break;
    }
    case 3: {
        const RegisterEntry entry = m_groupPage->Collect();
        // A group gives one record for all items together, and m_perFile = 0 marks that.
        Append(entry.keywordText, entry.record);
        m_perFile = 0;
        End(1);
        break;
    }
    case 4: {
        const RegisterEntry entry = m_filePage->Collect();
        Append(entry.keywordText, entry.record);
        // The files not yet shown get default records with this entry's keyword text. With four
        // items and index 1, items 2 and 3 are filled in, so the records still follow the item
        // order.
        for (int i = m_fileIndex + 1; i < m_itemCount; ++i) {
            Append(entry.keywordText,
                   MakeDefaultRecord(entry.record, (*m_items)[static_cast<std::size_t>(i)].name));
        }
        m_perFile = 1;
        End(1);
        break;
    }
    default:
        End(2);
    }
}

// Only the author is taken over from the model; the title is the file's own name, and the other
// fields keep their defaults.
ResourceRoomItem CRegisterFlowDialog::MakeDefaultRecord(const ResourceRoomItem& model,
                                                        const std::string& path) const {
    ResourceRoomItem record;
    record.file = RegisterItemName(path);
    record.title = record.file;
    record.author = model.author;
    return record;
}

} // namespace dokubox
