#pragma once
// The folder operations of the controller's own: a new folder under the
// tree's selection, the home folder, the properties dialog and the template
// mark of binder documents.

#include <string>

namespace dokubox {

class CFolderController;
class CFolderNode;
struct HomeFolderInfo;

class CFolderOps {
public:
    explicit CFolderOps(CFolderController& controller) : c(controller) {}

    // Makes a new folder under the tree's selected folder with the first free
    // default name the list does not show, then opens the label editor on it.
    void CreateSubfolder();
    // Stores a place that others can see as the user's home; the text of
    // the refusal otherwise.
    bool SaveHomeFolder(CFolderNode* node);
    bool ReloadHomeFolder(bool expand);
    // ReloadHomeFolder in its two steps: the setting asked of the server,
    // then the home node pointed at what came (nullptr: the ask failed).
    bool LoadHomeFolder(HomeFolderInfo& info);
    bool ShowHomeFolder(const HomeFolderInfo* loaded, bool expand);
    // The properties dialog of the node; the current folder is listed again
    // when the user changed something. Always true.
    bool ShowProperties(CFolderNode* node, bool fromFileList);
    // Whether the server file carries the template mark (the "template"
    // property); false without a request for a URL that is not "http://",
    // false when the look-up fails. An item the server does not report has
    // no mark.
    bool GetTemplateFlag(const std::string& url, int* isTemplate);
    // Sets or removes the mark; false as above or when the server refuses,
    // which the user is told in a warning of the request's failure.
    bool SetTemplateFlag(const std::string& url, int on);

private:
    CFolderController& c;
};

} // namespace dokubox
