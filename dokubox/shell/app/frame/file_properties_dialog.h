#pragma once
// The properties of one item (a server folder or file, a binder document, a
// resource-room item): name, type, size, times and, for a teacher looking at
// a binder document, its template mark. The name can be changed here when
// the node allows it, and a teacher can set or clear the mark on the server.
// The times and the size are looked up on the server when the dialog opens.

#include "dokubox/model/nodes/folder_node.h"

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace dokubox {

class CFolderController;

class CFilePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // Control ids, as the dialog's widgets are named ("control<id>").
    enum Control {
        IdTab = 205,
        IdName = 206,
        IdType = 211,
        IdSize = 212,
        IdCreated = 213,
        IdModified = 214,
        IdIcon = 220,
        IdTemplate = 248,
    };

    // fromFileList: the list's icon of the node rather than the tree's.
    CFilePropertiesDialog(CFolderNode* node, CFolderController* controller, bool fromFileList,
                          QWidget* parent);

    // 1 when OK changed something (a template mark was sent, or a rename was
    // tried and not sent back for another name), 2 otherwise.
    int DoModal();

protected:
    void accept() override; // OK
    void reject() override; // ｷｬﾝｾﾙ, Esc

private:
    void Build();
    void Load();

    CNodeRef node;
    CFolderController* controller;
    bool fromFileList;
    std::string initialName;
    int initialTemplate = 0;
    bool teacherBinder = false;
    bool changed = false; // what OK sent, also an OK that a refused name kept open

    QTabWidget* tab = nullptr;
    QLabel* icon = nullptr;
    QLineEdit* name = nullptr;
    QLabel* type = nullptr;
    QLabel* size = nullptr;
    QLabel* created = nullptr;
    QLabel* modified = nullptr;
    QLabel* attributes = nullptr;
    QCheckBox* templateBox = nullptr;
};

} // namespace dokubox
