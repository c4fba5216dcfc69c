#pragma once
// The main window of the folder client: the band of the toolbar pane at the
// top, the splitter with the folder tree (left) and the file list (right),
// and the status bar. The frame owns the one CFolderController of the run;
// it keeps no state of its own beyond its child windows.
//
// Member order matters: the controller is declared first, so that it is the
// last to go, and the destructor takes the views down explicitly before any
// member, so every listener detaches from a living controller.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/core/view_interfaces.h"

#include <QMainWindow>
#include <QSplitter>
#include <map>
#include <memory>
#include <string>

class QTimer;

namespace dokubox {

class CFileListView;
class CFolderTreeView;

// The splitter of the two panes; the left one keeps its width on resizes.
class CFolderSplitter : public QSplitter, public IPaneSplitter {
public:
    explicit CFolderSplitter(QWidget* parent);
    bool IsRightPaneAlone() const override;
    void SetRightPaneAlone(bool alone) override;
};

// The place of the toolbar pane (70 pixels high). Until the pane itself is
// built it keeps the enabled state of each toolbar command.
class CToolbarPlace : public QWidget, public ICommandToolbar {
public:
    static constexpr int kHeight = 70;
    explicit CToolbarPlace(QWidget* parent);
    void EnableCommand(int commandId, bool enabled) override {
        enabledCommands[commandId] = enabled;
    }
    // -1 when the command's state was never set.
    int IsCommandEnabled(int commandId) const;

private:
    std::map<int, bool> enabledCommands;
};

class CFolderFrame : public QMainWindow, public IFrameWindow {
public:
    // A controller may be handed in (tests); by default the frame makes its own.
    explicit CFolderFrame(std::unique_ptr<CFolderController> controller = nullptr);
    ~CFolderFrame() override;

    // The creation sequence: reads and checks the start command named by
    // `commandLine`, fills the profile, sets up the WebDAV session, builds the
    // panes, lists the root and starts the command-state timer. False, after
    // the numbered message, when a required start value is missing; the
    // program then ends.
    bool Create(std::string commandLine);

    CFolderController& Controller() { return *controller; }
    CFolderTreeView* TreeView() const { return tree; }
    CFileListView* ListView() const { return list; }
    CFolderSplitter* Splitter() const { return splitter; }
    CToolbarPlace* ToolbarPlace() const { return toolbarPlace; }
    QTimer* CommandTimer() const { return commandTimer; }

    // Commands that other programs may send; the rest are the frame's
    // command handling.
    void OnCommand(int command);
    // Timer 3: the toolbar's commands follow the command states.
    void OnTimer();

    static QString MainTitle();

    // IFrameWindow: the controller's boxes, jobs and painting.
    void ShowInfo(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    int Confirm(const std::string& caption, int defaultAnswer, const std::string& text) override;
    int RunJob(const std::string& caption, int animationId, const Job& job) override;
    bool HoldPainting() override;
    void ResumePainting() override;
    int ShowProperties(CFolderNode* node, bool fromFileList) override;

protected:
    // The drop target of the window (mode 0 only): the controller decides
    // for the tree and the list.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildPanes();

    std::unique_ptr<CFolderController> controller; // first: destroyed last
    CToolbarPlace* toolbarPlace = nullptr;
    CFolderSplitter* splitter = nullptr;
    CFolderTreeView* tree = nullptr;
    CFileListView* list = nullptr;
    QTimer* commandTimer = nullptr;
    bool toolbarShown = true;
};

} // namespace dokubox
