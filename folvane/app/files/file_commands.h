#pragma once
// FileCommands: the editor's file commands (new, the open and save menus,
// opening and saving binder files on the computer, importing old HTML
// binders, overwriting, and, through their own classes, the server
// hand-off, printing and the pages as pictures). The application makes
// one for its frame and hands it to the view, whose command table offers
// these commands to it.

#include "folvane/editor/command_family.h"

#include <memory>
#include <string>

class QMenu;

namespace folvane {

class CMainFrame;
class CPageDocument;
class FolderDialogClient;
class PageOutput;
class ServerHandOff;
struct ApplicationState;

class FileCommands : public CommandFamily {
public:
    FileCommands(CMainFrame& frame, CPageDocument& document, ApplicationState& app,
                 const FolderDialogClient& library);
    ~FileCommands() override;
    FileCommands(const FileCommands&) = delete;
    FileCommands& operator=(const FileCommands&) = delete;

    bool Run(int command) override;
    bool IsEnabled(int command) const override;

    ServerHandOff& HandOff() { return *handOff_; }
    PageOutput& Output() { return *output_; }

    // The width the page list lays its entries out for: the list less its
    // vertical scroll bar.
    static int ListWidth();

private:
    void NewDocument();
    void ShowMenu(bool save);
    void OpenLocal();
    void ImportOld();
    void SaveLocal();
    void Overwrite();
    // Asks before the open document is replaced; false for No.
    bool MayReplaceDocument();
    // After a binder was read: the page list laid out, the first page shown
    // and the thumbnails prepared.
    void ShowOpenedBinder();
    void ShowStatus(int status);
    void FailSave();

    CMainFrame& frame_;
    CPageDocument& document_;
    ApplicationState& app_;
    std::unique_ptr<ServerHandOff> handOff_;
    std::unique_ptr<PageOutput> output_;
};

} // namespace folvane
