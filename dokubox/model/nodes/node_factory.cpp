/*
 * Builds the node object for one folder-kind record. Only the kind and the shown name come from
 * the record; the server paths come from the owner's path builder, fed with the account, grade and
 * class of its profile. The caller gets sole ownership of the new node, or null for a kind that
 * has no case here.
 */
#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/server_path_builder.h"
#include "dokubox/model/nodes/binder_nodes.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/directory_nodes.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/home_node.h"
#include "dokubox/model/nodes/resource_room_nodes.h"
#include "dokubox/model/nodes/virtual_folder_node.h"

namespace dokubox {

std::unique_ptr<CFolderNode> CreateNodeForKind(const FolderKindInfo& record,
                                               CFolderController* owner) {
    // The owner is used straight away, before the kind is looked at, so it must not be null even
    // for a kind that ends in the default case.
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
    case NODE_PERSONAL_BINDER:
        return std::make_unique<CPersonalBinderNode>(
            record.name, paths.GetPersonalBinderPath(account, {}), owner);
    case NODE_CLASS_BINDER:
        // The path is built from the grade and class that the profile holds at this call, so the
        // profile must be filled in before the node is made.
        return std::make_unique<CClassBinderNode>(
            record.name,
            paths.GetClassBinderPath(owner->GetProfile().GetGrade(),
                                     owner->GetProfile().GetClassId(), {}),
            owner);
    case NODE_CLASS_BINDER_LIST:
        // Both binder lists get an empty path here, while the student folder list takes no path
        // argument at all.
        return std::make_unique<CClassBinderListNode>(record.name, std::string(), owner);
    case NODE_STUDENT_BINDER_LIST:
        return std::make_unique<CStudentBinderListNode>(record.name, std::string(), owner);
    case NODE_STUDENT_FOLDER_LIST:
        return std::make_unique<CStudentFolderListNode>(record.name, owner);
    case NODE_RESOURCE_ROOM:
        return std::make_unique<CResourceRoomNode>(record.name, paths.GetResourceRoomPath(), owner);
    case NODE_HOME:
        return std::make_unique<CHomeNode>(record.name, owner);
    // Kinds met only below these places, such as a subfolder (7) or a binder year (20), end here,
    // so the result must be tested before use.
    default:
        return nullptr;
    }
}

} // namespace dokubox
