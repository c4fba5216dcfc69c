#pragma once
// The home node: the one place of the server that a teacher stored as the
// home folder, shown again as a single child of the right class. The child
// carries NODE_FLAG_ABSOLUTE_PATH, so its server path is the stored path;
// it can be opened and listed but never deleted, renamed or copied from
// here.

#include "dokubox/model/nodes/virtual_folder_node.h"
#include "dokubox/server/scripts/script_records.h"

#include <vector>

namespace dokubox {

class CHomeNode : public CVirtualFolderNode {
public:
    // Registers itself as the controller's home node.
    CHomeNode(std::string name, CFolderController* owner);

    // A loaded setting: kept, the pupil rule set by its kind, the old child
    // items removed from the tree.
    void SetTarget(const HomeFolderInfo& home);
    // A failed load: no home, the child items removed.
    void ClearTarget();
    const HomeFolderInfo& GetTarget() const { return home; }

    std::string GetPathPart() const override { return home.path; }
    void ShowInListView() override;
    std::string GetColumnText(int column) const override;
    int GetIconIndex() const override;
    int GetTreeIconIndex(bool expanded) const override;
    bool ListChildren(CContentList& content) override;
    std::unique_ptr<CFolderNode> CreateChild(int index, const CContentList& content) override;

private:
    void RemoveChildItems();
    // A class binder year, grade or class from the parts of its home key.
    std::unique_ptr<CFolderNode> MakeDirectoryLevel(const std::vector<std::string>& parts);
    void Forget();
    // The stored path names a place of this school server: its scheme,
    // host and port, and below its address safe path elements only.
    bool IsServerPath(const std::string& path) const;

    HomeFolderInfo home;
};

} // namespace dokubox
