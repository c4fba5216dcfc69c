/*
 * Answers questions about a node kind from its number alone, without needing a node: which group
 * it belongs to, whether it may be a home, and how a new folder inside it is first named.
 */
#include "dokubox/model/nodes/node_kinds.h"

#include "platform/text.h"

namespace dokubox {

bool IsSubfolderKind(int kind) {
    return kind == NODE_DAV_SUBFOLDER || kind == NODE_BINDER_SUBFOLDER ||
           kind == NODE_RESOURCE_FOLDER;
}

bool IsClassBinderDirectoryKind(int kind) {
    switch (kind) {
    case NODE_CLASS_BINDER_LIST:
    case NODE_CLASS_BINDER_YEAR:
    case NODE_CLASS_BINDER_GRADE:
    case NODE_CLASS_BINDER_OF_CLASS:
        return true;
    default:
        return false;
    }
}

bool CanBeHomeKind(int kind) {
    switch (kind) {
    case NODE_SCHOOL_SHARED:
    case NODE_DAV_SUBFOLDER:
    case NODE_CLASS_BINDER:
    case NODE_BINDER_SUBFOLDER:
    case NODE_RESOURCE_ROOM:
    case NODE_RESOURCE_FOLDER:
        return true;
    default:
        // Adds kinds 18 and 20 to 22. Personal, teacher and student places end up false.
        return IsClassBinderDirectoryKind(kind);
    }
}

const std::string& GetDefaultFolderName(int kind) {
    static const std::string none;
    // The ranges rest on the enum's order: 3 to 7 are server folders, 10 to 12 binder boxes. Kind
    // 33 lies outside and is named singly.
    if ((kind >= NODE_PERSONAL_FOLDER && kind <= NODE_DAV_SUBFOLDER) ||
        (kind >= NODE_PERSONAL_BINDER && kind <= NODE_BINDER_SUBFOLDER) ||
        kind == NODE_CLASS_BINDER_OF_CLASS || kind == NODE_STUDENT_BINDER ||
        kind == NODE_STUDENT_FOLDER || kind == NODE_MUNICIPALITY_SHARED) {
        return platform::sjis("新しいフォルダ");
    }
    if (kind == NODE_RESOURCE_ROOM || kind == NODE_RESOURCE_FOLDER) {
        return platform::sjis("新しい資料フォルダ");
    }
    return none;
}

} // namespace dokubox
