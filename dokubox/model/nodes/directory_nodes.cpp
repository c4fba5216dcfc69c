/*
 * Lists and builds the year, grade, class and pupil levels of the directory tree for three
 * families of nodes. Each level works in two steps that share a CContentList: ListChildren runs
 * the node's own request and writes one record per entry found, and CreateChild later takes a
 * record by index and makes the child from it. Both steps must therefore agree on which field of
 * the record holds which id. The pupils' binder family inherits the class binder listing down to
 * the grade and replaces the virtual Make steps, while the personal folder family has list, year
 * and grade nodes of its own. Both pupil families share CStudentClassNode for their last listing.
 */
#include "dokubox/model/nodes/directory_nodes.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/server_path_builder.h"
#include "dokubox/model/nodes/content_list.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/ops/list_pane.h"
#include "dokubox/server/util/debug_log.h"
#include "service/text/path_util.h"
#include "service/text/text_util.h"

namespace dokubox {

namespace {

// Ends each id in a home key. An id is written in decimal, so this character can't occur inside
// one.
constexpr char kKeySeparator = '\x01';

// Writes each id followed by the separator, then the name. The separator keeps neighbouring ids
// apart: {1, 23} and {12, 3} would both start with "123" without it and give the same key for
// equal names.
std::string HomeKeyOf(std::initializer_list<int> ids, const std::string& name) {
    std::string key;
    for (const int id : ids) {
        key += std::to_string(id) + kKeySeparator;
    }
    return key + name;
}

// The comma-separated parts of a record's param; always three are written.
std::vector<std::string> ParamParts(const std::string& param) {
    std::vector<std::string> parts;
    service::SplitString(param, ",", parts);
    // Callers index parts 0 to 2 without a check. A short param is padded with empty strings here,
    // and whatever follows the third part is dropped.
    parts.resize(3);
    return parts;
}

// Turns the entries of a reply into records, in the order of the reply. The caller's make chooses
// which fields carry the ids; parentKind is set here afterwards, so a value that make puts there
// is overwritten. make runs only during this call, so a lambda may capture its node.
void SetRecords(CContentList& content, const std::vector<IdNameRecord>& found, int parentKind,
                const std::function<FolderKindInfo(const IdNameRecord&)>& make) {
    std::vector<FolderKindInfo> records;
    for (const IdNameRecord& item : found) {
        FolderKindInfo record = make(item);
        record.parentKind = parentKind;
        records.push_back(std::move(record));
    }
    content.SetFolderKinds(records);
}

// Puts the year's id in the record's kind, where the CreateChild of both list nodes reads it back.
// param stays empty, since nothing stands above a year. If the request fails, content is left as
// it was.
bool ListYears(CUserDirectoryRequest& request, int parentKind, CContentList& content) {
    std::vector<IdNameRecord> years;
    int loaded = 0;
    if (!request.FindYears(&loaded, years)) {
        return false;
    }
    SetRecords(content, years, parentKind, [](const IdNameRecord& year) {
        return FolderKindInfo(0, 0, year.id, year.name, {});
    });
    return true;
}

// The grade's id goes into kind and the year's into param. The year nodes that create the grades
// take the year from their own member, not from param. A failed request returns before content is
// touched.
bool ListGrades(CUserDirectoryRequest& request, int yearId, int parentKind, CContentList& content) {
    std::vector<IdNameRecord> grades;
    if (!request.FindGrades(yearId, grades)) {
        return false;
    }
    SetRecords(content, grades, parentKind, [yearId](const IdNameRecord& grade) {
        return FolderKindInfo(0, 0, grade.id, grade.name, std::to_string(yearId));
    });
    return true;
}

// Pupils whose ids are no single safe path element (or would break the
// record's comma list) never become server paths: they are left out and
// logged.
bool ListPupils(CFolderController* owner, CUserDirectoryRequest& request, int yearId, int gradeId,
                int classId, int parentKind, CContentList& content) {
    // The request is made by year and class. The grade is not part of the query and is only passed
    // on in the records.
    std::vector<StudentRecord> pupils;
    if (!request.FindStudents(yearId, classId, pupils)) {
        return false;
    }
    std::vector<FolderKindInfo> records;
    for (const StudentRecord& pupil : pupils) {
        // A comma matters because the id is the last part of param: "3,12,a,b" would split into
        // four parts, the fourth would be cut off, and the node would get the path of pupil "a"
        // instead of "a,b".
        if (!service::IsSafePathElement(pupil.id) || pupil.id.find(',') != std::string::npos) {
            owner->GetLog().Trace("[directory] pupil id refused: %s", pupil.id.c_str());
            continue;
        }
        // param is "grade,class,pupil", for example "3,12,s042" for pupil s042 in class 12 of
        // grade 3. CStudentClassNode::CreateChild reads the parts in this order, so both places
        // must change together. Here kind is 0, because a pupil's id is text and can't travel
        // there.
        records.emplace_back(0, parentKind, 0, pupil.name,
                             std::to_string(gradeId) + "," + std::to_string(classId) + "," +
                                 pupil.id);
    }
    // Refused pupils do not make the listing fail: the rest are still shown, and a class with no
    // usable id gives an empty list and true.
    content.SetFolderKinds(records);
    return true;
}

void ShowNodeIcons(CFolderController* owner) {
    owner->GetListPane().SetColumnMode(LIST_COLUMNS_FILES);
    owner->GetListPane().SetImageSource(LIST_IMAGES_NODE_ICONS);
}

} // namespace

// The conversion to the base interface needs the controller's full definition, which is included
// here. The nodes' request members call this from their initialisers with the inherited owner,
// which the base constructor has already set by then.
IScriptRequestOwner* ScriptOwner(CFolderController* owner) {
    return owner;
}

// --- class binder boxes

CClassBinderListNode::CClassBinderListNode(std::string name, std::string path,
                                           CFolderController* owner)
    : CClassBinderListNode(NODE_CLASS_BINDER_LIST, std::move(name), std::move(path), owner) {}

// Lets a subclass give its own kind while it keeps the listing and the flags set here.
CClassBinderListNode::CClassBinderListNode(NODE_KIND kind, std::string name, std::string path,
                                           CFolderController* owner)
    : CBinderFolderNode(kind, std::move(name), std::move(path), owner) {
    // The children of this level come from the user directory, so making a folder by hand is
    // switched off.
    ChangeFlags(NODE_FLAG_CAN_CREATE_FOLDER, 0);
}

void CClassBinderListNode::ShowInListView() {
    ShowNodeIcons(owner);
}

bool CClassBinderListNode::ListChildren(CContentList& content) {
    return ListYears(request, NODE_CLASS_BINDER_YEAR, content);
}

// An index without a record gives a null node. record->kind is the year's id written by ListYears,
// not a NODE_KIND.
std::unique_ptr<CFolderNode> CClassBinderListNode::CreateChild(int index,
                                                               const CContentList& content) {
    const FolderKindInfo* record = content.GetFolderKind(index);
    return record ? MakeYear(record->kind, record->name) : nullptr;
}

// The step a subclass replaces to hang its own year nodes below the same listing, as
// CStudentBinderListNode does.
std::unique_ptr<CFolderNode> CClassBinderListNode::MakeYear(int yearId, const std::string& name) {
    return std::make_unique<CClassBinderYearNode>(yearId, name, owner);
}

CClassBinderYearNode::CClassBinderYearNode(int yearId, std::string name, CFolderController* owner)
    : CClassBinderYearNode(NODE_CLASS_BINDER_YEAR, yearId, std::move(name), owner) {}

CClassBinderYearNode::CClassBinderYearNode(NODE_KIND kind, int yearId, std::string name,
                                           CFolderController* owner)
    : CVirtualFolderNode(kind, std::move(name), owner), yearId(yearId) {}

int CClassBinderYearNode::GetIconIndex() const {
    return ICON_YEAR;
}

// The key holds the name as well as the id, so it changes when the directory renames the year.
std::string CClassBinderYearNode::GetHomeKey() const {
    return HomeKeyOf({yearId}, name);
}

bool CClassBinderYearNode::ListChildren(CContentList& content) {
    return ListGrades(request, yearId, NODE_CLASS_BINDER_GRADE, content);
}

// Only the grade's id comes from the record; MakeGrade adds the year from this node's member.
std::unique_ptr<CFolderNode> CClassBinderYearNode::CreateChild(int index,
                                                               const CContentList& content) {
    const FolderKindInfo* record = content.GetFolderKind(index);
    return record ? MakeGrade(record->kind, record->name) : nullptr;
}

std::unique_ptr<CFolderNode> CClassBinderYearNode::MakeGrade(int gradeId,
                                                             const std::string& gradeName) {
    return std::make_unique<CClassBinderGradeNode>(yearId, gradeId, gradeName, owner);
}

CClassBinderGradeNode::CClassBinderGradeNode(int yearId, int gradeId, std::string name,
                                             CFolderController* owner)
    : CClassBinderGradeNode(NODE_CLASS_BINDER_GRADE, yearId, gradeId, std::move(name), owner) {}

CClassBinderGradeNode::CClassBinderGradeNode(NODE_KIND kind, int yearId, int gradeId,
                                             std::string name, CFolderController* owner)
    : CVirtualFolderNode(kind, std::move(name), owner), yearId(yearId), gradeId(gradeId) {}

int CClassBinderGradeNode::GetIconIndex() const {
    return ICON_GRADE;
}

// With the year in front, grade 3 of year 7 and grade 3 of year 8 get different keys even if their
// names are equal.
std::string CClassBinderGradeNode::GetHomeKey() const {
    return HomeKeyOf({yearId, gradeId}, name);
}

bool CClassBinderGradeNode::ListChildren(CContentList& content) {
    std::vector<IdNameRecord> classes;
    if (!request.FindClasses(yearId, gradeId, classes)) {
        return false;
    }
    // The class id travels in kind, as MakeClass expects. CStudentFolderGradeNode lists the same
    // classes but packs its ids into param, so the two kinds of record can't be exchanged.
    SetRecords(content, classes, NODE_CLASS_BINDER_GRADE, [this](const IdNameRecord& item) {
        return FolderKindInfo(0, 0, item.id, item.name, std::to_string(yearId));
    });
    return true;
}

std::unique_ptr<CFolderNode> CClassBinderGradeNode::CreateChild(int index,
                                                                const CContentList& content) {
    const FolderKindInfo* record = content.GetFolderKind(index);
    return record ? MakeClass(record->kind, record->name) : nullptr;
}

// The path is built from the grade and the class alone, while the new node also keeps the year for
// its home key. The same class reached through two years therefore has one server path but two
// home keys.
std::unique_ptr<CFolderNode> CClassBinderGradeNode::MakeClass(int classId,
                                                              const std::string& className) {
    return std::make_unique<CClassBinderOfClassNode>(
        yearId, gradeId, classId, className,
        owner->GetPathBuilder().GetClassBinderPath(gradeId, classId, {}), owner);
}

CClassBinderOfClassNode::CClassBinderOfClassNode(int yearId, int gradeId, int classId,
                                                 std::string name, std::string path,
                                                 CFolderController* owner)
    : CClassBinderNode(NODE_CLASS_BINDER_OF_CLASS, std::move(name), std::move(path), owner),
      yearId(yearId), gradeId(gradeId), classId(classId) {
    // The first argument lists the flags to clear and the second those to set, so the box itself
    // takes no paste.
    ChangeFlags(NODE_FLAG_CAN_PASTE, NODE_FLAG_PATH_ROOT);
}

int CClassBinderOfClassNode::GetIconIndex() const {
    return ICON_CLASS;
}

std::string CClassBinderOfClassNode::GetHomeKey() const {
    return HomeKeyOf({yearId, gradeId, classId}, name);
}

// --- one class's pupils

CStudentClassNode::CStudentClassNode(NODE_KIND kind, NODE_KIND pupilKind, int yearId, int gradeId,
                                     int classId, std::string name, CFolderController* owner)
    : CVirtualFolderNode(kind, std::move(name), owner), pupilKind(pupilKind), yearId(yearId),
      gradeId(gradeId), classId(classId) {
    ChangeFlags(0, NODE_FLAG_PATH_ROOT);
}

int CStudentClassNode::GetIconIndex() const {
    return ICON_CLASS;
}

// pupilKind ends up as the parentKind of the records, which tells the two families' pupil records
// apart.
bool CStudentClassNode::ListChildren(CContentList& content) {
    return ListPupils(owner, request, yearId, gradeId, classId, pupilKind, content);
}

// Rebuilds the pupil's place from param alone: "3,12,s042" becomes grade 3, class 12 and pupil
// "s042". The id stays text because it becomes part of a server path. MakePupil then decides
// between a binder box and a personal folder.
std::unique_ptr<CFolderNode> CStudentClassNode::CreateChild(int index,
                                                            const CContentList& content) {
    const FolderKindInfo* record = content.GetFolderKind(index);
    if (record == nullptr) {
        return nullptr;
    }
    const std::vector<std::string> parts = ParamParts(record->param);
    return MakePupil({LeadingDecimal(parts[0]), LeadingDecimal(parts[1]), parts[2]}, record->name);
}

// --- pupils' binder boxes

CStudentBinderListNode::CStudentBinderListNode(std::string name, std::string path,
                                               CFolderController* owner)
    : CClassBinderListNode(NODE_STUDENT_BINDER_LIST, std::move(name), std::move(path), owner) {}

int CStudentBinderListNode::GetIconIndex() const {
    return ICON_PUPIL_BINDER_LIST;
}

// Replaces the class binder's year node, so that the levels below also belong to the pupils'
// family. The listing is still the inherited one.
std::unique_ptr<CFolderNode> CStudentBinderListNode::MakeYear(int yearId,
                                                              const std::string& yearName) {
    return std::make_unique<CStudentBinderYearNode>(yearId, yearName, owner);
}

CStudentBinderYearNode::CStudentBinderYearNode(int yearId, std::string name,
                                               CFolderController* owner)
    : CClassBinderYearNode(NODE_STUDENT_BINDER_YEAR, yearId, std::move(name), owner) {}

std::unique_ptr<CFolderNode> CStudentBinderYearNode::MakeGrade(int gradeId,
                                                               const std::string& gradeName) {
    return std::make_unique<CStudentBinderGradeNode>(yearId, gradeId, gradeName, owner);
}

CStudentBinderGradeNode::CStudentBinderGradeNode(int yearId, int gradeId, std::string name,
                                                 CFolderController* owner)
    : CClassBinderGradeNode(NODE_STUDENT_BINDER_GRADE, yearId, gradeId, std::move(name), owner) {}

// The family leaves the class binder pattern here: instead of a box with a path, the class becomes
// a node that lists pupils, and each pupil gets a path of its own.
std::unique_ptr<CFolderNode> CStudentBinderGradeNode::MakeClass(int classId,
                                                                const std::string& className) {
    return std::make_unique<CStudentBinderClassNode>(yearId, gradeId, classId, className, owner);
}

CStudentBinderClassNode::CStudentBinderClassNode(int yearId, int gradeId, int classId,
                                                 std::string name, CFolderController* owner)
    : CStudentClassNode(NODE_STUDENT_BINDER_CLASS, NODE_STUDENT_BINDER, yearId, gradeId, classId,
                        std::move(name), owner) {}

std::unique_ptr<CFolderNode> CStudentBinderClassNode::MakePupil(PupilPlace place,
                                                                std::string name) {
    // Built while place still holds the pupil id, since place is moved into the node next. The
    // class and the grade have no part in the path.
    std::string path = owner->GetPathBuilder().GetPersonalBinderPath(place.pupilId, {});
    return std::make_unique<CStudentBinderNode>(std::move(place), std::move(name), std::move(path),
                                                owner);
}

CStudentBinderNode::CStudentBinderNode(PupilPlace place, std::string name, std::string path,
                                       CFolderController* owner)
    : CPupilNode(NODE_STUDENT_BINDER, std::move(place), std::move(name), std::move(path), owner) {
    ChangeFlags(NODE_FLAG_CAN_PASTE, NODE_FLAG_PATH_ROOT);
}

// --- pupils' personal folders

CStudentFolderListNode::CStudentFolderListNode(std::string name, CFolderController* owner)
    : CVirtualFolderNode(NODE_STUDENT_FOLDER_LIST, std::move(name), owner) {}

int CStudentFolderListNode::GetIconIndex() const {
    return ICON_PUPIL_FOLDER_LIST;
}

// Uses the same request and record layout as the class binder list, but marks the records with
// this family's own year kind.
bool CStudentFolderListNode::ListChildren(CContentList& content) {
    return ListYears(request, NODE_STUDENT_FOLDER_YEAR, content);
}

std::unique_ptr<CFolderNode> CStudentFolderListNode::CreateChild(int index,
                                                                 const CContentList& content) {
    const FolderKindInfo* record = content.GetFolderKind(index);
    return record ? std::make_unique<CStudentFolderYearNode>(record->kind, record->name, owner)
                  : nullptr;
}

CStudentFolderYearNode::CStudentFolderYearNode(int yearId, std::string name,
                                               CFolderController* owner)
    : CVirtualFolderNode(NODE_STUDENT_FOLDER_YEAR, std::move(name), owner), yearId(yearId) {}

int CStudentFolderYearNode::GetIconIndex() const {
    return ICON_YEAR;
}

bool CStudentFolderYearNode::ListChildren(CContentList& content) {
    return ListGrades(request, yearId, NODE_STUDENT_FOLDER_GRADE, content);
}

// Combines this node's year with the grade id from the record's kind. The year that ListGrades
// also wrote into param is not needed here.
std::unique_ptr<CFolderNode> CStudentFolderYearNode::CreateChild(int index,
                                                                 const CContentList& content) {
    const FolderKindInfo* record = content.GetFolderKind(index);
    return record ? std::make_unique<CStudentFolderGradeNode>(yearId, record->kind, record->name,
                                                              owner)
                  : nullptr;
}

CStudentFolderGradeNode::CStudentFolderGradeNode(int yearId, int gradeId, std::string name,
                                                 CFolderController* owner)
    : CVirtualFolderNode(NODE_STUDENT_FOLDER_GRADE, std::move(name), owner), yearId(yearId),
      gradeId(gradeId) {}

int CStudentFolderGradeNode::GetIconIndex() const {
    return ICON_GRADE;
}

bool CStudentFolderGradeNode::ListChildren(CContentList& content) {
    std::vector<IdNameRecord> classes;
    if (!request.FindClasses(yearId, gradeId, classes)) {
        return false;
    }
    // All three ids go into param and kind stays 0. Class 12 in grade 3 of year 7 gives "7,3,12",
    // the order in which CreateChild below reads them.
    SetRecords(content, classes, NODE_STUDENT_FOLDER_GRADE, [this](const IdNameRecord& item) {
        return FolderKindInfo(0, 0, 0, item.name,
                              std::to_string(yearId) + "," + std::to_string(gradeId) + "," +
                                  std::to_string(item.id));
    });
    return true;
}

std::unique_ptr<CFolderNode> CStudentFolderGradeNode::CreateChild(int index,
                                                                  const CContentList& content) {
    const FolderKindInfo* record = content.GetFolderKind(index);
    if (record == nullptr) {
        return nullptr;
    }
    // Unlike the class binder's grade node, this takes the year and the grade from the record as
    // well, so the child depends on the record and not on this node's members.
    const std::vector<std::string> parts = ParamParts(record->param);
    return std::make_unique<CStudentFolderClassNode>(LeadingDecimal(parts[0]),
                                                     LeadingDecimal(parts[1]),
                                                     LeadingDecimal(parts[2]), record->name, owner);
}

// Passes two kinds to the base: its own, and the one that marks the records of the pupils listed
// below it.
CStudentFolderClassNode::CStudentFolderClassNode(int yearId, int gradeId, int classId,
                                                 std::string name, CFolderController* owner)
    : CStudentClassNode(NODE_STUDENT_FOLDER_CLASS, NODE_STUDENT_FOLDER, yearId, gradeId, classId,
                        std::move(name), owner) {}

std::unique_ptr<CFolderNode> CStudentFolderClassNode::MakePupil(PupilPlace place,
                                                                std::string name) {
    // Only the pupil id decides the path, so a pupil listed under two classes leads to the same
    // server folder. As with the binder boxes, it is read before place is moved.
    std::string path = owner->GetPathBuilder().GetPersonalFolderPath(place.pupilId);
    return std::make_unique<CStudentFolderNode>(std::move(place), std::move(name), std::move(path),
                                                owner);
}

CStudentFolderNode::CStudentFolderNode(PupilPlace place, std::string name, std::string path,
                                       CFolderController* owner)
    : CPupilNode(NODE_STUDENT_FOLDER, std::move(place), std::move(name), std::move(path), owner) {
    // No flag is cleared here, so a personal folder keeps the paste setting of its base, whereas
    // CStudentBinderNode switches paste off.
    ChangeFlags(0, NODE_FLAG_PATH_ROOT);
}

} // namespace dokubox
