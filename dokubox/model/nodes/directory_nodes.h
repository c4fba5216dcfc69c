#pragma once
// The school's user directory in the folder tree: years, then the grades of
// a year, the classes of a grade and the pupils of a class, each level
// listed by one user-directory request. Three families share the pattern:
// the class binder boxes (18, 20, 21, 22), the pupils' binder boxes (19, 23,
// 24, 25, 26) and the pupils' personal folders (27 to 31). The levels'
// children travel through the content list as folder-kind records whose
// kind and param carry the ids.

#include "dokubox/model/nodes/binder_nodes.h"
#include "dokubox/model/nodes/dav_folder_node.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/nodes/virtual_folder_node.h"
#include "dokubox/server/scripts/user_directory_request.h"

#include <string>

namespace dokubox {

// The controller as the owner of the levels' requests.
IScriptRequestOwner* ScriptOwner(CFolderController* owner);

// Where a pupil of the directory belongs.
struct PupilPlace {
    int gradeId = 0;
    int classId = 0;
    std::string pupilId;
};

// One pupil's node below its class: a binder box (CClassBinderNode) or a
// personal folder (CDavFolderNode), kept with where the pupil belongs,
// which nothing reads yet.
template <class Folder> class CPupilNode : public Folder {
public:
    int GetIconIndex() const override { return ICON_PUPIL; }
    int GetTreeIconIndex(bool) const override { return ICON_PUPIL; }

protected:
    CPupilNode(NODE_KIND kind, PupilPlace where, std::string name, std::string path,
               CFolderController* owner)
        : Folder(kind, std::move(name), std::move(path), owner), place(std::move(where)) {}

private:
    PupilPlace place;
};

// --- class binder boxes

class CClassBinderListNode : public CBinderFolderNode {
public:
    CClassBinderListNode(std::string name, std::string path, CFolderController* owner);
    void ShowInListView() override;
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;

protected:
    CClassBinderListNode(NODE_KIND kind, std::string name, std::string path,
                         CFolderController* owner);
    virtual std::unique_ptr<CFolderNode> MakeYear(int yearId, const std::string& name);
    CUserDirectoryRequest request{ScriptOwner(owner)};
};

class CClassBinderYearNode : public CVirtualFolderNode {
public:
    CClassBinderYearNode(int yearId, std::string name, CFolderController* owner);
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool) const override { return GetIconIndex(); }
    std::string GetHomeKey() const override;
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;
    int GetYearId() const { return yearId; }

protected:
    CClassBinderYearNode(NODE_KIND kind, int yearId, std::string name, CFolderController* owner);
    virtual std::unique_ptr<CFolderNode> MakeGrade(int gradeId, const std::string& name);
    int yearId;
    CUserDirectoryRequest request{ScriptOwner(owner)};
};

class CClassBinderGradeNode : public CVirtualFolderNode {
public:
    CClassBinderGradeNode(int yearId, int gradeId, std::string name, CFolderController* owner);
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool) const override { return GetIconIndex(); }
    std::string GetHomeKey() const override;
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;

protected:
    CClassBinderGradeNode(NODE_KIND kind, int yearId, int gradeId, std::string name,
                          CFolderController* owner);
    virtual std::unique_ptr<CFolderNode> MakeClass(int classId, const std::string& name);
    int yearId;
    int gradeId;
    CUserDirectoryRequest request{ScriptOwner(owner)};
};

// One class's pupils, listed by the directory: each pupil's binder box or
// personal folder.
class CStudentClassNode : public CVirtualFolderNode {
public:
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool) const override { return GetIconIndex(); }
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;

protected:
    // pupilKind: the kind of the pupils' nodes.
    CStudentClassNode(NODE_KIND kind, NODE_KIND pupilKind, int yearId, int gradeId, int classId,
                      std::string name, CFolderController* owner);
    virtual std::unique_ptr<CFolderNode> MakePupil(PupilPlace place, std::string name) = 0;

private:
    NODE_KIND pupilKind;
    int yearId;
    int gradeId;
    int classId;
    CUserDirectoryRequest request{ScriptOwner(owner)};
};

// One class's binder box; its path does not depend on the year.
class CClassBinderOfClassNode : public CClassBinderNode {
public:
    CClassBinderOfClassNode(int yearId, int gradeId, int classId, std::string name,
                            std::string path, CFolderController* owner);
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool) const override { return GetIconIndex(); }
    std::string GetHomeKey() const override;

private:
    int yearId;
    int gradeId;
    int classId;
};

// --- pupils' binder boxes

class CStudentBinderListNode : public CClassBinderListNode {
public:
    CStudentBinderListNode(std::string name, std::string path, CFolderController* owner);
    int GetIconIndex() const override;

protected:
    std::unique_ptr<CFolderNode> MakeYear(int yearId, const std::string& name) override;
};

class CStudentBinderYearNode : public CClassBinderYearNode {
public:
    CStudentBinderYearNode(int yearId, std::string name, CFolderController* owner);

protected:
    std::unique_ptr<CFolderNode> MakeGrade(int gradeId, const std::string& name) override;
};

class CStudentBinderGradeNode : public CClassBinderGradeNode {
public:
    CStudentBinderGradeNode(int yearId, int gradeId, std::string name, CFolderController* owner);

protected:
    std::unique_ptr<CFolderNode> MakeClass(int classId, const std::string& name) override;
};

class CStudentBinderClassNode : public CStudentClassNode {
public:
    CStudentBinderClassNode(int yearId, int gradeId, int classId, std::string name,
                            CFolderController* owner);

protected:
    std::unique_ptr<CFolderNode> MakePupil(PupilPlace place, std::string name) override;
};

// One pupil's binder box: read-only for pupils, no paste onto the box.
class CStudentBinderNode : public CPupilNode<CClassBinderNode> {
public:
    CStudentBinderNode(PupilPlace place, std::string name, std::string path,
                       CFolderController* owner);
};

// --- pupils' personal folders

class CStudentFolderListNode : public CVirtualFolderNode {
public:
    CStudentFolderListNode(std::string name, CFolderController* owner);
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool) const override { return GetIconIndex(); }
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;

private:
    CUserDirectoryRequest request{ScriptOwner(owner)};
};

class CStudentFolderYearNode : public CVirtualFolderNode {
public:
    CStudentFolderYearNode(int yearId, std::string name, CFolderController* owner);
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool) const override { return GetIconIndex(); }
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;

private:
    int yearId;
    CUserDirectoryRequest request{ScriptOwner(owner)};
};

class CStudentFolderGradeNode : public CVirtualFolderNode {
public:
    CStudentFolderGradeNode(int yearId, int gradeId, std::string name, CFolderController* owner);
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool) const override { return GetIconIndex(); }
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;

private:
    int yearId;
    int gradeId;
    CUserDirectoryRequest request{ScriptOwner(owner)};
};

class CStudentFolderClassNode : public CStudentClassNode {
public:
    CStudentFolderClassNode(int yearId, int gradeId, int classId, std::string name,
                            CFolderController* owner);

protected:
    std::unique_ptr<CFolderNode> MakePupil(PupilPlace place, std::string name) override;
};

class CStudentFolderNode : public CPupilNode<CDavFolderNode> {
public:
    CStudentFolderNode(PupilPlace place, std::string name, std::string path,
                       CFolderController* owner);
};

} // namespace dokubox
