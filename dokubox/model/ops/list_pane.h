#pragma once
// The file list as the controller fills it: its column layout and images,
// and the nodes it shows that are not folders, which the controller owns
// (see view_interfaces.h).

#include <memory>
#include <vector>

namespace dokubox {

class CFolderController;
class CFolderNode;

class CListPane {
public:
    explicit CListPane(CFolderController& controller) : c(controller) {}
    ~CListPane();
    CListPane(const CListPane&) = delete;
    CListPane& operator=(const CListPane&) = delete;

    // Clears the list and destroys the nodes it showed that are not folders.
    void Clear();
    // Shows a node that is not a folder and keeps it; -1 (and the node
    // destroyed) when the list refuses it.
    int Adopt(std::unique_ptr<CFolderNode> node);
    // A layout 0 to 2 other than the current one clears the list first.
    void SetColumnMode(int mode);
    void SetImageSource(int source);

private:
    CFolderController& c;
    std::vector<std::unique_ptr<CFolderNode>> nodes;
};

} // namespace dokubox
