/*
 * Supplies the two fixed record tables from which a folder-kind list is loaded. The normal table
 * is written out row by row; the binder table is filtered from it, so a change to a binder row
 * reaches both. Each is built on its first call and lives until the program ends, which keeps the
 * returned spans valid.
 */
#include "dokubox/model/core/folder_kind_tables.h"

#include "dokubox/model/nodes/node_kinds.h"
#include "platform/text.h"

#include <vector>

namespace dokubox {

namespace {

constexpr std::int32_t kAll = KIND_VISIBLE_TEACHER | KIND_VISIBLE_PUPIL | KIND_VISIBLE_ANONYMOUS;
constexpr std::int32_t kTeacher = KIND_VISIBLE_TEACHER;
constexpr std::int32_t kTeacherPupil = KIND_VISIBLE_TEACHER | KIND_VISIBLE_PUPIL;
constexpr std::int32_t kTeacherAnonymous = KIND_VISIBLE_TEACHER | KIND_VISIBLE_ANONYMOUS;
constexpr std::int32_t kPupil = KIND_VISIBLE_PUPIL;

// Converts the UTF-8 literal to CP932, the encoding in which records hold their names, and leaves
// param empty.
FolderKindInfo Row(std::int32_t visibility, std::int32_t parentKind, std::int32_t kind,
                   const char* utf8Name) {
    return FolderKindInfo(visibility, parentKind, kind, platform::sjis(utf8Name), "");
}

} // namespace

std::span<const FolderKindInfo> FolderKindTable() {
    // Row order matters, as CFolderKindList::List keeps it. The class binders take two rows with
    // the same text but different kinds: teachers and anonymous users get the list of classes,
    // pupils get the class binder itself.
    static const std::vector<FolderKindInfo> table = {
        Row(kAll, NODE_ROOT, NODE_HOME, "ホーム"),
        Row(kAll, NODE_ROOT, NODE_FOLDER_AREA, "ドクボックス"),
        Row(kTeacher, NODE_FOLDER_AREA, NODE_STUDENT_FOLDER_LIST, "生徒の個人フォルダ"),
        Row(kTeacherPupil, NODE_FOLDER_AREA, NODE_PERSONAL_FOLDER, "個人のフォルダ"),
        Row(kAll, NODE_FOLDER_AREA, NODE_SCHOOL_SHARED, "校内共有のフォルダ"),
        Row(kTeacher, NODE_FOLDER_AREA, NODE_TEACHER_SHARED, "先生共有のフォルダ"),
        Row(kTeacher, NODE_FOLDER_AREA, NODE_MUNICIPALITY_SHARED, "自治体共有のフォルダ"),
        Row(kAll, NODE_ROOT, NODE_BINDER_AREA, "フォルヴァン"),
        Row(kTeacher, NODE_BINDER_AREA, NODE_STUDENT_BINDER_LIST, "生徒の個人フォルヴァン"),
        Row(kTeacherPupil, NODE_BINDER_AREA, NODE_PERSONAL_BINDER, "個人のフォルヴァン"),
        Row(kTeacherAnonymous, NODE_BINDER_AREA, NODE_CLASS_BINDER_LIST, "学級のフォルヴァン"),
        Row(kPupil, NODE_BINDER_AREA, NODE_CLASS_BINDER, "学級のフォルヴァン"),
        Row(kAll, NODE_ROOT, NODE_RESOURCE_ROOM, "資料室"),
        FolderKindInfo(),
    };
    return table;
}

std::span<const FolderKindInfo> BinderKindTable() {
    // The binder places of the normal table, in its order.
    static const std::vector<FolderKindInfo> table = [] {
        std::vector<FolderKindInfo> rows;
        for (const FolderKindInfo& row : FolderKindTable()) {
            // NODE_BINDER_AREA has to stay along with the rows below it: they name it as their
            // parentKind, so without it no node would show them.
            switch (row.kind) {
            case NODE_HOME:
            case NODE_BINDER_AREA:
            case NODE_STUDENT_BINDER_LIST:
            case NODE_PERSONAL_BINDER:
            case NODE_CLASS_BINDER_LIST:
            case NODE_CLASS_BINDER:
                rows.push_back(row);
                break;
            default:
                break;
            }
        }
        // The filter does not rely on copying the end record; the default record added here has
        // parentKind 0 and closes this table.
        rows.emplace_back();
        return rows;
    }();
    return table;
}

} // namespace dokubox
