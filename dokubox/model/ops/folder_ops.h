#pragma once
// The folder operations of the controller's own: a new folder under the
// tree's selection, and the home folder.

namespace dokubox {

class CFolderController;
class CFolderNode;

class CFolderOps {
public:
    explicit CFolderOps(CFolderController& controller) : c(controller) {}

    // Makes a new folder under the tree's selected folder with the first free
    // default name the list does not show, then opens the label editor on it.
    void CreateSubfolder();
    // Stores a place that others can see as the user's home; the text of
    // the refusal otherwise.
    bool SaveHomeFolder(CFolderNode* node);

private:
    CFolderController& c;
};

} // namespace dokubox
