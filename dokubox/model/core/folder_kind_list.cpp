/*
 * Keeps the run's own copy of a folder-kind table and picks from it the records that one virtual
 * node shows. Load has to come first, since List and SetName work on the copied records alone; a
 * name set later appears in the List calls after it. ListFolderKinds supplies List with the
 * controller's profile and server type.
 */
#include "dokubox/model/core/folder_kind_list.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/node_kinds.h"
#include "dokubox/model/profile/user_profile.h"

namespace dokubox {

void CFolderKindList::Load(std::span<const FolderKindInfo> table) {
    records.clear();
    for (const FolderKindInfo& record : table) {
        if (record.parentKind == 0) {
            break;
        }
        records.push_back(record);
    }
}

void CFolderKindList::List(int parentKind, const CUserProfile& profile, int serverType,
                           std::vector<FolderKindInfo>& out) const {
    out.clear();
    std::int32_t mask = 0;
    // With no role set the mask stays 0, so no record can pass the test below.
    mask |= profile.IsTeacher() ? KIND_VISIBLE_TEACHER : 0;
    mask |= profile.IsStudent() ? KIND_VISIBLE_PUPIL : 0;
    mask |= profile.IsAnonymous() ? KIND_VISIBLE_ANONYMOUS : 0;
    for (const FolderKindInfo& record : records) {
        if (record.kind == NODE_MUNICIPALITY_SHARED && (serverType == 0 || serverType == 3)) {
            continue;
        }
        if (record.kind == NODE_HOME && !profile.HasKadai()) {
            continue;
        }
        // One shared bit is enough: visibility 5 (teacher and anonymous) passes for a teacher (5 &
        // 4 = 4) but not for a pupil (5 & 2 = 0).
        if ((record.visibility & mask) == 0 || record.parentKind != parentKind) {
            continue;
        }
        out.push_back(record);
    }
}

void CFolderKindList::SetName(int kind, const std::string& name) {
    for (FolderKindInfo& record : records) {
        if (record.kind == kind) {
            record.name = name;
        }
    }
}

void ListFolderKinds(const CFolderController& controller, int parentKind,
                     std::vector<FolderKindInfo>& out) {
    controller.GetFolderKinds().List(parentKind, controller.GetProfile(),
                                     controller.GetStartValues().serverType, out);
}

} // namespace dokubox
