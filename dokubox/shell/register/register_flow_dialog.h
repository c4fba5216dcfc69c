#pragma once
// "資料室の登録設定" (dialog 112): the settings of a registration in the
// resource room, asked before the registration job runs. It checks the
// pasted items and leads the user through its pages (register_pages.h):
// the method (page 0), the entries file by file (page 1) or for the group
// (page 2). It fills the caller's two lists: one record per registration
// and, in the same order, one keyword text per registration.
//
// Its own Enter and Escape do nothing; the close box ends it with 2.

#include "dokubox/server/scripts/script_records.h"

#include <QDialog>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace dokubox {

class CFolderController;
class CRegisterFileDialog;
class CRegisterGroupDialog;
class CRegisterMethodDialog;

class CRegisterFlowDialog : public QDialog {
public:
    static constexpr int kPlaceholder = 233;

    // items: id = the item's node kind (0 for a local file or folder), name
    // = its server URL or local path; titles: the binder title of each item,
    // in item order. The lists belong to the caller and must outlive the
    // dialog. The default author is the user's display name.
    CRegisterFlowDialog(const std::vector<IdNameRecord>& items,
                        std::vector<ResourceRoomItem>& records,
                        std::vector<std::string>& keywordTexts,
                        const std::vector<std::string>& titles, CFolderController& controller,
                        QWidget* parent = nullptr);
    ~CRegisterFlowDialog() override;

    // Runs modally over the parent: 1 when registrations were collected, 2
    // when the user cancelled or there is nothing to register (the lists may
    // then hold what was confirmed before; the caller ignores them).
    int DoModal();
    // After a result of 1: true when each file was registered by itself.
    bool IsPerFileRegistration() const { return m_perFile != 0; }

    // The page driver: 0 start, 1 page 0 chose, 2 page 1 confirmed a file, 3
    // page 2 confirmed the group, 4 page 1 gave its entries to the rest; any
    // other step ends the dialog with 2.
    void Advance(int step);
    // Hides the current page and shows page `index` (0 to 2).
    void ShowPage(int index);
    void Cancel();
    // The record of an item registered with the defaults: its name as file
    // and title, the template's author.
    ResourceRoomItem MakeDefaultRecord(const ResourceRoomItem& model,
                                       const std::string& path) const;

    const std::string& DefaultAuthor() const { return m_defaultAuthor; }
    // -1 before the first page is shown.
    int CurrentPage() const { return m_currentPage; }
    QWidget* PageWindow(int index) const;
    CRegisterMethodDialog* MethodPage() const { return m_methodPage; }
    CRegisterFileDialog* FilePage() const { return m_filePage; }
    CRegisterGroupDialog* GroupPage() const { return m_groupPage; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override; // the close box

private:
    void Start();
    void End(int result);
    // Page 1 with the item at `index`.
    void ShowFile(int index, bool last);
    void Append(const std::string& keywordText, const ResourceRoomItem& record);
    bool IsFolderItem(const IdNameRecord& item) const;

    CFolderController* m_controller;
    std::array<QWidget*, 3> m_pageWindows{};
    const std::vector<IdNameRecord>* m_items;
    std::vector<ResourceRoomItem>* m_records;
    std::vector<std::string>* m_keywordTexts;
    const std::vector<std::string>* m_titles;
    int m_currentPage = -1;
    CRegisterMethodDialog* m_methodPage = nullptr;
    CRegisterFileDialog* m_filePage = nullptr;
    CRegisterGroupDialog* m_groupPage = nullptr;
    int m_fileIndex = 0;
    int m_itemCount = 0;
    int m_hasFolder = 0;
    int m_perFile = 0;
    std::string m_defaultAuthor;
    std::optional<int> m_ended; // the result once the flow has ended
};

} // namespace dokubox
