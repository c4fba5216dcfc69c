#include "dokubox/shell/app/frame/folder_frame.h"

#include "dokubox/model/core/folder_kind_list.h"
#include "dokubox/model/nodes/virtual_folder_node.h"
#include "dokubox/model/ops/transfer/drop_in.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/scripts/script_records.h"
#include "dokubox/shell/app/frame/file_properties_dialog.h"
#include "dokubox/shell/app/frame/folder_toolbar.h"
#include "dokubox/shell/app/frame/program_icon.h"
#include "dokubox/shell/app/handoff/binder_answers.h"
#include "dokubox/shell/app/handoff/exercise_handoff.h"
#include "dokubox/shell/app/open/program_start.h"
#include "dokubox/shell/app/open/server_file_opener.h"
#include "dokubox/shell/app/start/client_start.h"
#include "dokubox/shell/app/start/start_command.h"
#include "dokubox/shell/app/update/version_check.h"
#include "dokubox/shell/app/update/version_up_dialog.h"
#include "dokubox/shell/app/views/file_list_view.h"
#include "dokubox/shell/app/views/folder_tree_view.h"
#include "dokubox/shell/app/views/shell_commands.h"
#include "dokubox/shell/dialogs/message_boxes.h"
#include "dokubox/shell/dialogs/progress_dialog.h"
#include "dokubox/shell/dialogs/server_wait_dialog.h"
#include "dokubox/shell/register/register_flow_dialog.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "service/handoff/handoff_texts.h"
#include "service/install/installer_signature.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace dokubox {

namespace {

// The frame's proposal: copy when Ctrl is held and the source allows
// copying, else move (1 copy, 2 move).
int ProposedEffect(const QDropEvent& event) {
    const bool ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
    return ctrl && (event.possibleActions() & Qt::CopyAction) != 0 ? 1 : 2;
}

void ApplyEffect(QDropEvent& event, int effect) {
    if (effect == 0) {
        event.ignore();
        return;
    }
    event.setDropAction(effect == 1 ? Qt::CopyAction : Qt::MoveAction);
    event.accept();
}

constexpr int kTreePaneWidth = 230;
constexpr int kMinimumPaneWidth = 30;
constexpr int kCommandStateInterval = 200; // ms
} // namespace

CFolderSplitter::CFolderSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setChildrenCollapsible(false);
    setOpaqueResize(false);
}

bool CFolderSplitter::IsRightPaneAlone() const {
    return count() > 0 && widget(0)->isHidden();
}

void CFolderSplitter::SetRightPaneAlone(bool alone) {
    if (count() > 0) {
        widget(0)->setVisible(!alone);
    }
}

CFolderFrame::CFolderFrame(std::unique_ptr<CFolderController> given)
    : controller(given ? std::move(given) : std::make_unique<CFolderController>()) {
    resize(960, 680); // leaves room for the window frame on a 1024 x 768 screen
}

CFolderFrame::~CFolderFrame() {
    window.close();
    if (commandTimer != nullptr) {
        commandTimer->stop();
    }
    // The views go first: each detaches its listener from the live controller.
    controller->SetTreeView(nullptr);
    controller->SetListView(nullptr);
    controller->SetSplitter(nullptr);
    delete splitter;
    splitter = nullptr;
    tree = nullptr;
    list = nullptr;
}

QString CFolderFrame::MainTitle() {
    return platform::toQString(MainTitleText());
}

bool CFolderFrame::Create(std::string commandLine) {
    const ClientStart start =
        StartFolderClient(*controller, std::move(commandLine),
                          ProgramFolders{platform::programDir(), platform::writableProgramDir()});

    setWindowIcon(MakeProgramIcon());
    setWindowTitle(platform::toQString(start.title));
    OpenWindowEntry();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    if (start.Stopped()) {
        if (!start.cipherProblem.empty()) {
            std::fprintf(stderr, "dokubox: %s\n", start.cipherProblem.c_str());
        }
        WarningMessageBox(this, "%s", start.stopMessage.c_str());
        return false;
    }
    setAcceptDrops(start.acceptsDrops);
    // The binder learns the client's window before the views exist.
    if (start.binderWindow != 0) {
        SendBinderAnswer(start.binderWindow, WindowAnswer(window.handle()));
    }
    controller->SetOwnerWindow(this);
    controller->Initialize(); // without a temporary area the folders can still be browsed

    // Where the tree will show a home node, its setting is asked of the
    // server first, under its box: the frame is made while the box waits
    // for the answer. The WebDAV session (the library's socket layer, the
    // proxy) starts once, before the first request: in the box's job, after
    // the box's first paint, so that the box does not wait for it; else,
    // or where the job did not run, here.
    pendingBuild = [this, &start] { BuildFrame(start); };
    pendingSessionStart = [this] {
        controller->GetDavSession().Init(controller->GetStartValues().server);
    };
    const bool showsHome = RootListsHome();
    HomeFolderInfo home;
    const bool homeLoaded = showsHome && controller->LoadHomeFolder(home);
    RunPending(pendingSessionStart);
    RunPending(pendingBuild);

    auto root = std::make_unique<CRootNode>(controller->GetRootName(), controller.get());
    CFolderNode* rootNode = root.get();
    const TreeItem rootItem = tree->InsertNode(kNoTreeItem, std::move(root));
    controller->SetRootNode(rootItem != kNoTreeItem ? rootNode : nullptr);
    list->InsertDefaultColumns();

    tree->ExpandItem(rootItem);
    tree->SelectItem(rootItem);
    controller->RefreshCurrentFolder();
    // The root's listing made the home node: it shows the stored place from
    // the start.
    if (showsHome) {
        controller->ShowHomeFolder(homeLoaded ? &home : nullptr, false);
    }

    commandTimer = new QTimer(this);
    commandTimer->setInterval(kCommandStateInterval);
    connect(commandTimer, &QTimer::timeout, this, [this]() { OnTimer(); });
    commandTimer->start();
    return true;
}

bool CFolderFrame::RootListsHome() const {
    std::vector<FolderKindInfo> places;
    ListFolderKinds(*controller, NODE_ROOT, places);
    return std::any_of(places.begin(), places.end(),
                       [](const FolderKindInfo& place) { return place.kind == NODE_HOME; });
}

void CFolderFrame::RunPending(std::function<void()>& step) {
    if (std::function<void()> run = std::exchange(step, {})) {
        run();
    }
}

void CFolderFrame::BuildFrame(const ClientStart& start) {
    QWidget* central = centralWidget();
    auto* layout = static_cast<QVBoxLayout*>(central->layout());
    statusBar()->setSizeGripEnabled(true);

    toolbarPane = new CFolderToolbarPane(controller.get(), central);
    layout->addWidget(toolbarPane);
    toolbarPane->resize(width(), CFolderToolbarPane::kHeight);
    toolbarPane->Create();
    toolbarPane->ShowHomeButton(start.showHomeButton);
    // Posted, as the toolbar posts its commands to its parent.
    toolbarPane->SetCommandSink([this](int command) {
        QMetaObject::invokeMethod(
            this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
    });

    splitter = new CFolderSplitter(central);
    layout->addWidget(splitter, 1);
    BuildPanes();

    tree->Attach(controller.get());
    list->Attach(controller.get());
    controller->LoadIcons();
    controller->SetTreeView(tree);
    controller->SetListView(list);
    controller->SetSplitter(splitter);
}

void CFolderFrame::BuildPanes() {
    tree = new CFolderTreeView(splitter);
    tree->setObjectName("folderTree");
    tree->setMinimumWidth(kMinimumPaneWidth);
    list = new CFileListView(splitter);
    list->setObjectName("fileList");
    list->setMinimumWidth(kMinimumPaneWidth);
    splitter->addWidget(tree);
    splitter->addWidget(list);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({kTreePaneWidth, width() - kTreePaneWidth});
}

void CFolderFrame::OpenWindowEntry() {
    window.setHandler(platform::kWmClose, [this](const platform::ReceivedMessage& m) {
        RequestClose(m.wParam);
        return std::int64_t{0};
    });
    window.setHandler(kWmStartUpdate, [this](const platform::ReceivedMessage&) {
        // The check runs in a modal dialog: the sender is answered first.
        QMetaObject::invokeMethod(
            this, [this] { OnStartUpdate(); }, Qt::QueuedConnection);
        return std::int64_t{0};
    });
    window.setHandler(kWmCommand, [this](const platform::ReceivedMessage& m) {
        OnCommand(static_cast<int>(m.wParam & 0xFFFF));
        return std::int64_t{0};
    });
    // The binder hides the client that saved for it before it says so; the
    // client then waits in its send of the location, which answers this.
    window.setHandler(platform::kWmShowWindow, [this](const platform::ReceivedMessage& m) {
        const bool wasVisible = isVisible();
        setVisible(m.wParam != 0);
        return std::int64_t{wasVisible ? 1 : 0};
    });
    // Without an entry no other program can reach the client, which still works.
    window.open(platform::fromQString(windowTitle()));
    connect(this, &QWidget::windowTitleChanged, this,
            [this](const QString& title) { window.setTitle(platform::fromQString(title)); });
}

void CFolderFrame::OnCommand(int command) {
    if (!IsCommandBuilt(command)) {
        return;
    }
    switch (command) {
    case ID_APP_EXIT:
        QMetaObject::invokeMethod(
            this, [this] { RequestClose(0); }, Qt::QueuedConnection);
        break;
    case ID_VIEW_TOOLBAR:
        // The bar band holds no band of its own: only the flag changes.
        toolbarShown = !toolbarShown;
        break;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(statusBar()->isHidden());
        break;
    case ID_HOME:
        OnHome();
        break;
    case ID_PARENT_FOLDER:
        controller->GoToParentFolder();
        break;
    case ID_TOGGLE_VIEW_STYLE:
        if (list != nullptr) {
            list->ToggleViewStyle();
        }
        break;
    case ID_TOGGLE_TREE:
        controller->ToggleFolderTree();
        break;
    case ID_COPY:
    case ID_DELETE:
        RouteToFocusedPane(command);
        break;
    case ID_PASTE:
        // Whichever pane has the focus, the paste goes to the controller's target.
        if (list != nullptr) {
            list->OnCommand(ID_PASTE);
        }
        break;
    case ID_SAVE_HERE:
        if (list != nullptr) {
            list->OnSaveHere();
        }
        break;
    default:
        break;
    }
}

void CFolderFrame::OnHome() {
    if (!controller->GetProfile().IsTeacher()) {
        controller->ReloadHomeFolder(false);
        controller->GoToHomeFolder();
        return;
    }
    if (controller->Confirm(
            platform::sjis("ホーム設定の確認"), platform::BoxYes, "%s",
            platform::sjis("今表示しているフォルダをホームフォルダに設定しますか？").c_str()) !=
        platform::BoxYes) {
        return;
    }
    if (controller->SaveHomeFolder(controller->GetCurrentFolder())) {
        controller->ReloadHomeFolder(true);
    }
}

void CFolderFrame::RouteToFocusedPane(int command) {
    if (tree != nullptr && tree->HasFocus()) {
        tree->OnCommand(command);
    } else if (list != nullptr && list->HasFocus()) {
        list->OnCommand(command);
    }
}

void CFolderFrame::OnTimer() {
    if (toolbarPane != nullptr) {
        controller->UpdateCommandUI(*toolbarPane);
    }
}

void CFolderFrame::RequestClose(std::uint64_t wParam) {
    closeWParam = wParam;
    close();
}

void CFolderFrame::closeEvent(QCloseEvent* event) {
    const std::uint64_t wParam = std::exchange(closeWParam, 0);
    if (OnClose(wParam)) {
        event->accept();
    } else {
        event->ignore();
    }
}

bool CFolderFrame::OnClose(std::uint64_t wParam) {
    if (closed) {
        return true;
    }
    if (closing) {
        return false; // the question of an earlier close is still open
    }
    closing = true;
    if (controller->GetMode() == 3 && !controller->IsReplySent() &&
        static_cast<std::uint32_t>(wParam) != service::kCloseWithoutAsking) {
        if (Confirm(platform::sjis("検索モード"), platform::BoxYes,
                    platform::sjis("ファイル検索を中止してフォルヴァンに戻りますか？")) !=
            platform::BoxYes) {
            closing = false;
            return false;
        }
        if (const platform::WindowHandle binder = LoggedBinderWindow(*controller); binder != 0) {
            SendBinderAnswer(binder, std::string(service::kReplyCanceled));
        }
    }
    closed = true;
    closing = false;
    if (commandTimer != nullptr) {
        commandTimer->stop();
    }
    window.close();
    hide();
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::processEvents();
    }
    if (quitHandler) {
        quitHandler();
    }
    return true;
}

bool CFolderFrame::OpenServerFile(CFolderNode* node) {
    return node != nullptr && dokubox::OpenServerFile(*controller, *node, window.handle()) != 0;
}

void CFolderFrame::OnStartUpdate() {
    if (closed || updating) {
        return; // one check at a time
    }
    const std::string folder = platform::programDir();
    // No updater, or a program folder it could not write to: nothing to do.
    if (::access((folder + "/" + kUpdaterName).c_str(), R_OK) != 0 ||
        ::access(folder.c_str(), W_OK) != 0) {
        return;
    }
    VersionCheckPlaces places;
    places.updateFolderUrl = controller->GetStartValues().server.Below(kUpdateFolderNames, false);
    places.programFolder = folder;
    places.tempFolder = controller->GetInstanceTempFolder();
    places.clientPath = QCoreApplication::applicationFilePath().toStdString();
    places.publisherKey = service::install::ReadPublisherKey();
    if (places.tempFolder.empty()) {
        return;
    }
    CDavSession& session = controller->GetDavSession();
    // The kick file carries the parameters the client was started with.
    CValtoCrypt params(kStartFileMagic);
    params.values = controller->GetStartValues().parameters;
    CVersionUpDialog dialog([&](IVersionProgress& progress) {
        return RunVersionCheck(progress, session, params, places);
    });
    updating = true;
    const int ended = dialog.DoModal(this);
    updating = false;
    if (ended != 1) {
        return;
    }
    if (!StartUpdater()) {
        // Nothing will read them: the kick file carries the start values.
        std::remove((folder + "/" + kKickFileName).c_str());
        std::remove((folder + "/" + kUpdaterListName).c_str());
        return;
    }
    // The updater copies the files it was given from there once we are gone.
    controller->KeepInstanceTempFolder();
    QMetaObject::invokeMethod(
        this, [this] { RequestClose(0); }, Qt::QueuedConnection);
}

bool CFolderFrame::StartUpdater() {
    return StartProgram(platform::programDir() + "/" + kUpdaterName, {});
}

bool CFolderFrame::HandOverSelectedFile(CFolderNode* node) {
    if (controller->GetMode() == 3) {
        // The list's save here decides, whatever node was opened.
        if (list != nullptr) {
            list->OnSaveHere();
        }
        return true;
    }
    return node != nullptr && HandOverForExercise(*controller, *node, this);
}

void CFolderFrame::ShowInfo(const std::string& text) {
    InfoMessageBox(this, "%s", text.c_str());
}

void CFolderFrame::ShowWarning(const std::string& text) {
    WarningMessageBox(this, "%s", text.c_str());
}

int CFolderFrame::Confirm(const std::string& caption, int defaultAnswer, const std::string& text) {
    return ConfirmMessageBox(this, caption, defaultAnswer, "%s", text.c_str());
}

int CFolderFrame::RunJob(const std::string& caption, int animationId, const Job& job) {
    // The start's steps that wait for the first job: the session on its
    // thread before the job, the frame on this one while the box waits.
    Job first = job;
    if (pendingSessionStart) {
        first = [this, &job](IJobProgress& progress) {
            RunPending(pendingSessionStart);
            return job(progress);
        };
    }
    CProgressDialog dialog(caption, animationId, first);
    if (pendingBuild) {
        dialog.SetWorkWhileWaiting([this] { RunPending(pendingBuild); });
    }
    return dialog.DoModal(this);
}

int CFolderFrame::RunServerCall(const std::string& message, int animationId,
                                const ServerCall& call) {
    CServerWaitDialog dialog(
        animationId, [&call](CServerWaitDialog*, void*) { return call ? call() : 0; }, nullptr);
    dialog.SetMessage(message);
    return dialog.DoModal(this);
}

bool CFolderFrame::HoldPainting() {
    if (!updatesEnabled()) {
        return false;
    }
    setUpdatesEnabled(false);
    return true;
}

void CFolderFrame::ResumePainting() {
    setUpdatesEnabled(true);
}

void CFolderFrame::dragEnterEvent(QDragEnterEvent* event) {
    controller->GetDropIn().OnDragEnter(event->mimeData());
    dragMoveEvent(event);
    // The enter is taken even where nothing may be dropped, so that the
    // moves over the panes are asked about.
    if (!event->isAccepted()) {
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
    }
}

void CFolderFrame::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint at = mapToGlobal(event->position().toPoint());
    int effect = ProposedEffect(*event);
    controller->GetDropIn().OnDragOver(at.x(), at.y(), &effect, event->mimeData());
    ApplyEffect(*event, effect);
}

void CFolderFrame::dragLeaveEvent(QDragLeaveEvent* /*event*/) {
    controller->GetDropIn().OnDragLeave();
}

void CFolderFrame::dropEvent(QDropEvent* event) {
    const QPoint at = mapToGlobal(event->position().toPoint());
    int effect = ProposedEffect(*event);
    controller->GetDropIn().OnDrop(at.x(), at.y(), &effect, event->mimeData());
    ApplyEffect(*event, effect);
}

int CFolderFrame::RunRegisterFlow(const std::vector<IdNameRecord>& items,
                                  const std::vector<std::string>& titles,
                                  std::vector<ResourceRoomItem>& records,
                                  std::vector<std::string>& keywordTexts, bool& perFile) {
    CRegisterFlowDialog dialog(items, records, keywordTexts, titles, *controller, this);
    const int result = dialog.DoModal();
    if (result == 1) {
        perFile = dialog.IsPerFileRegistration();
    }
    return result;
}

int CFolderFrame::ShowProperties(CFolderNode* node, bool fromFileList) {
    QWidget* active = QApplication::activeWindow();
    CFilePropertiesDialog dialog(node, controller.get(), fromFileList, active ? active : this);
    return dialog.DoModal();
}

} // namespace dokubox
