#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/virtual_folder_node.h"

namespace dokubox {

std::unique_ptr<CFolderNode> CreateNodeForKind(const FolderKindInfo& record,
                                               CFolderController* owner) {
    const CServerPathBuilder& paths = owner->GetPathBuilder();
    // The user's WebDAV account ("AuthID") names the personal places.
    const std::string account = owner->GetProfile().GetAuthCredentials().userName;
    switch (record.kind) {
    case NODE_FOLDER_AREA:
        return std::make_unique<CFolderAreaNode>(record.name, owner);
    case NODE_BINDER_AREA:
        return std::make_unique<CBinderAreaNode>(record.name, owner);
    case NODE_PERSONAL_FOLDER:
        return std::make_unique<CPersonalFolderNode>(record.name,
                                                     paths.GetPersonalFolderPath(account), owner);
    case NODE_SCHOOL_SHARED:
        return std::make_unique<CSchoolSharedFolderNode>(record.name, paths.GetSchoolSharedPath(),
                                                         owner);
    case NODE_TEACHER_SHARED:
        return std::make_unique<CTeacherSharedFolderNode>(record.name, paths.GetTeacherSharedPath(),
                                                          owner);
    case NODE_MUNICIPALITY_SHARED:
        return std::make_unique<CMunicipalitySharedFolderNode>(
            record.name, paths.GetMunicipalitySharedPath(), owner);
    default:
        // Binder boxes, the resource room, the home node and the directory
        // lists are built by their own node classes.
        return nullptr;
    }
}

} // namespace dokubox
