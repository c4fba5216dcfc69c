/*
 * Takes one binder process from its command line to its exit. InitInstance first settles whether
 * the process may run, then builds the pool, the document, the work folder, the frame and the file
 * commands in an order where later objects are handed the earlier ones. A viewer start file is
 * played inside InitInstance, which then returns false. ExitInstance undoes the start by what was
 * recorded on the way: workFolderMade_, the instance number and the restart flag. The start data,
 * paths and session travel between these steps in state_, and the document calls back through
 * context_.host.
 */
#include "folvane/app/binder_app.h"

#include "folvane/app/dialogs/binder_attachments.h"
#include "folvane/app/dialogs/wait_box.h"
#include "folvane/app/files/file_commands.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/frame_accessible.h"
#include "folvane/app/start/session_file.h"
#include "folvane/app/start/start_data.h"
#include "folvane/app/start/work_places.h"
#include "folvane/app/study/study_result.h"
#include "folvane/app/util/binder_utils.h"
#include "folvane/app/viewer/viewer_commands.h"
#include "folvane/app/viewer/viewer_dialog.h"
#include "folvane/app/viewer/viewer_start.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/canvas_bitmap_pool.h"
#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_thumbnails.h"
#include "folvane/editor/page_context_menu.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/messages/message_by_kind.h"
#include "folvane/sound/device_output.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"
#include "platform/window_directory/window_messages.h"
#include "service/handoff/handoff_texts.h"
#include "service/text/text_util.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStyle>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

namespace folvane {
namespace {

// How long a restart waits for the viewers it asked to close (a pupil may
// be answering a viewer's question) before it goes on.
constexpr auto kViewerCloseWait = std::chrono::seconds(20);

// Blocks the calling thread, so no window of this process is served meanwhile; a longer wait has
// to run the event loop between pauses.
void Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The width of the page list's thumbnails: the list less its scroll bar.
int ListWidth() {
    return CChildView::kListWidth - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Equal texts count as the same file even when no such file exists. Otherwise the file system
// decides, so two spellings or a link to one file match; an error, such as a missing file, gives
// false instead of an exception.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return a == b || std::filesystem::equivalent(a, b, error);
}

} // namespace

ScreenInfo SystemProbe::PrimaryScreen() {
    ScreenInfo info;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect whole = screen->geometry();
        const QRect available = screen->availableGeometry();
        info.width = whole.width();
        info.height = whole.height();
        // QRect::right() and bottom() name the last pixel inside, so one is added to get exclusive
        // edges: an area 1920 wide from 0 has right() 1919 and ends at 1920 here.
        info.workArea = {available.left(), available.top(), available.right() + 1,
                         available.bottom() + 1};
    }
    return info;
}

// The entries are calls, not values, so nothing is measured until start-up asks.
// applicationFilePath in particular needs the QCoreApplication to exist by then.
SystemProbe SystemProbe::Real() {
    SystemProbe probe;
    probe.freeMemoryMiB = [] { return AvailableMemoryMiB(); };
    probe.screen = &SystemProbe::PrimaryScreen;
    probe.now = [] { return std::time(nullptr); };
    probe.stateFolder = &BinderStateFolder;
    probe.program = [] { return QCoreApplication::applicationFilePath().toStdString(); };
    return probe;
}

Ce_fovinaApp::Ce_fovinaApp(SystemProbe probe)
    : probe_(std::move(probe)), messageSink_([](const std::string& text, DocumentMessageIcon icon) {
          ShowMessageByKind(icon == DocumentMessageIcon::Warning ? MessageKind::Exclamation
                                                                 : MessageKind::Plain,
                            text);
      }),
      sound_(OpenSoundOutput()) {
    // Both pointers lead back into this object, which is why the class must stay uncopyable.
    context_.host = this;
    state_.sound = &sound_;
}

// Does no harm after ExitInstance: the pointers are null by then and resetting them again does
// nothing. The folders on disk and the next editor are left to ExitInstance.
Ce_fovinaApp::~Ce_fovinaApp() {
    ReleaseDocument();
}

// Users go before what they use. The file commands were given the frame and the document, the
// frame's context menu holds a raw pointer to the attachment dialogs, and the document was built
// on the pool and the thumbnails. Changing the order would leave a destructor with a dead object.
void Ce_fovinaApp::ReleaseDocument() {
    fileCommands_.reset();
    frame_.reset();
    attachments_.reset();
    document_.reset();
    thumbnails_.reset();
    if (pool_) {
        pool_->ReleaseAll();
        pool_.reset();
    }
}

bool Ce_fovinaApp::InitInstance(const std::string& commandLine) {
    InstallBinderAccessibility();
    const BinderCommandLine line = ReadBinderCommandLine(commandLine);
    // This is settled before an instance number or a folder is taken, so handing the file to an
    // open viewer leaves nothing to undo.
    const bool viewerStart = line.mode == StartMode::StartCommand && IsViewerStartFile(line.path);
    if (viewerStart && HandToOpenViewer(line.path)) {
        return false; // the open viewer plays it
    }
    const std::time_t started = probe_.now();
    state_.restartDocumentPath.clear();
    state_.restartMode = false;
    folderDialog_.LoadAtFirstCall(); // a missing library fails its calls
    state_.teacherMode = true;

    // Must come before MakeWorkPlaces, which is given the instance number acquired here.
    if (!WeighInstances()) {
        return false;
    }
    state_.places = MakeWorkPlaces(probe_.stateFolder(), started, instance_.Number());

    CWaitDlgBox startBox;
    startBox.Show(platform::sjis("フォルヴァンを起動しています…"));
    if (line.waitsForViewer) {
        WaitForViewerWindows();
    }

    const ScreenInfo screen = probe_.screen();
    if (screen.width < kMinimumScreenWidth) {
        ShowMessageByKind(nullptr, MessageKind::Stop,
                          platform::sjis("フォルヴァンは、1024x768以上の解像度が必要です"));
        return false;
    }

    if (line.mode == StartMode::StartCommand && !viewerStart) {
        state_.startCommand.emplace(service::kBinderEditorStartMagic);
        std::string path = line.text;
        state_.startCommand->Read(path); // a file that does not read leaves every key missing
    } else {
        // Also the first value for a restart, a binder file and a viewer start. TakeStartData
        // replaces it for a restart with what the session file says.
        state_.standAlone = true;
    }

    try {
        pool_ = std::make_unique<CanvasBitmapPool>();
    } catch (const std::bad_alloc&) {
        ShowMessageByKind(nullptr, MessageKind::Stop,
                          platform::sjis("メモリが確保できません(起動時)"));
        return false;
    }
    try {
        thumbnails_ = std::make_unique<PageThumbnailCache>();
        document_ = std::make_unique<CPageDocument>(*pool_, *thumbnails_, context_);
    } catch (const std::bad_alloc&) {
        ShowMessageByKind(nullptr, MessageKind::Stop, platform::sjis("メモリが確保できません"));
        return false;
    }

    // The folder has to exist before the page store is set up in it.
    if (!MakeWorkFolder()) {
        ShowMessageByKind(nullptr, MessageKind::Stop,
                          platform::sjis("ワークメインフォルダが作成できません(起動時)"));
        return false;
    }
    // True means failure here, the reverse of MakeWorkFolder above.
    if (document_->InitPageStore(state_.places.workFolder, state_.places.workRoot)) {
        ShowMessageByKind(nullptr, MessageKind::Stop,
                          platform::sjis("作業用ディスクアクセスに失敗しました(起動時)"));
        return false;
    }
    state_.kyozaiFolderName = "kyozai_data";
    // Done before the frame is built, because the frame is constructed from state_.
    if (!viewerStart) {
        TakeStartData(line.mode);
    }

    frame_ = std::make_unique<CMainFrame>(*document_, state_);
    if (!frame_->Create(screen)) {
        // The flag is cleared along with the folder, so ExitInstance does not delete it a second
        // time.
        frame_.reset();
        DeleteFolderTree(StripTrailingSeparator(state_.places.workFolder, '/'), 1);
        workFolderMade_ = false;
        return false;
    }
    fileCommands_ = std::make_unique<FileCommands>(*frame_, *document_, state_, folderDialog_);

    attachments_ = std::make_unique<BinderAttachmentDialogs>(*document_, sound_);
    frame_->View().PageEdit()->ContextMenu().SetDialogs(attachments_.get());

    // On this path the frame has been created but is not shown.
    if (viewerStart) {
        RunViewer(line.path);
        return false; // the process ends with the viewer
    }
    OpenStartBinder(line.mode, line.path);
    frame_->show();
    frame_->View().RefreshAll();
    // These are the two modes in which OpenStartBinder can open a binder.
    if (line.mode == StartMode::Restart || line.mode == StartMode::BinderFile) {
        frame_->StartThumbnailPreparation();
    }
    return true;
}

// Counts the running binders before this one takes a number, so the verdict is about the others.
// The folvane:: prefix is needed because this method hides the free function of the same name.
bool Ce_fovinaApp::WeighInstances() {
    const long freeMiB = probe_.freeMemoryMiB();
    switch (folvane::WeighInstances(CountRunningInstances(), freeMiB)) {
    case InstanceVerdict::Refuse:
        ShowMessageByKind(nullptr, MessageKind::Exclamation, InstanceRefusalText(freeMiB));
        return false;
    case InstanceVerdict::Ask:
        // An answer other than Yes, closing the box included, ends the start.
        if (ShowMessageByKind(nullptr, MessageKind::YesNo, InstanceQuestionText(freeMiB)) !=
            platform::BoxYes) {
            return false;
        }
        break;
    case InstanceVerdict::Run:
        break;
    }
    // The run folders of binders that ended without their exit steps go
    // before this one takes its number.
    RemoveAbandonedRunFolders(probe_.stateFolder());
    // With all numbers taken one more binder would run uncounted, and could
    // take itself for the last and remove the work root under the others.
    if (!instance_.Acquire()) {
        ShowMessageByKind(nullptr, MessageKind::Exclamation, InstanceRefusalText(freeMiB));
        return false;
    }
    return true;
}

// Windows are found by title and listed afresh each round, until a round finds none or 20 seconds
// have passed. With 20 ms between rounds that makes at most about 1000 rounds.
void Ce_fovinaApp::WaitForViewerWindows() {
    // Each viewer is asked once, as its close box asks; the start goes on
    // when they have gone.
    std::set<platform::WindowHandle> asked;
    const auto deadline = std::chrono::steady_clock::now() + kViewerCloseWait;
    for (;;) {
        bool open = false;
        for (const platform::WindowInfo& window : platform::listWindows()) {
            if (!service::TitleHoldsText(window.title, ViewerWindowTitle())) {
                continue;
            }
            open = true;
            // insert reports true the first time a handle is seen, so a viewer still showing a
            // question gets no second close message.
            if (asked.insert(window.handle).second) {
                platform::WindowMessage close;
                close.message = platform::kWmClose;
                platform::postWindowMessage(window.handle, close);
            }
        }
        if (!open || std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        // Keeps this process's own windows, such as the start box, alive during the wait.
        QCoreApplication::processEvents();
        Pause(20);
    }
    Pause(500);
    // Reached after a timeout too. The start goes on whether or not the mutex was obtained;
    // HoldsRestartMutex tells which.
    restartMutex_.tryAcquire(kRestartMutexName);
}

bool Ce_fovinaApp::MakeWorkFolder() {
    // Set before anything is created, so that ExitInstance also clears a folder that was made only
    // in part. It is taken back just where there is no usable name and nothing may be deleted.
    workFolderMade_ = true;
    const std::string& folder = state_.places.workFolder;
    // Without a name the work folder would be the state folder itself.
    if (state_.places.programFolder.empty() || folder.empty()) {
        workFolderMade_ = false;
        return false;
    }
    const std::string path = StripTrailingSeparator(folder, '/');
    DeleteFolderTree(path, 1); // a left-over folder of a binder that died
    if (!platform::makeDirs(path)) {
        // One more try after a second; a second failure ends the start.
        Pause(1000);
        if (!platform::makeDirs(path)) {
            return false;
        }
    }
    platform::makeDirs(StripTrailingSeparator(state_.places.workRoot, '/'));
    return true;
}

// For a start command, InitInstance must already have filled state_.startCommand, since it is
// dereferenced here. The other modes keep the defaults set there: teacher mode and stand-alone.
void Ce_fovinaApp::TakeStartData(StartMode mode) {
    if (mode == StartMode::Restart) {
        state_.startCommand.emplace(service::kBinderEditorStartMagic);
        const StartData data =
            TakeRestartFile(state_.places.restartFile, *state_.startCommand, state_.session);
        state_.teacherMode = data.teacherMode;
        state_.standAlone = data.standAlone;
        state_.teacherPage = data.teacherPage;
    } else if (mode == StartMode::StartCommand) {
        const StartData data = TakeStartCommand(*state_.startCommand, state_.session);
        state_.teacherMode = data.teacherMode;
        state_.standAlone = data.standAlone;
        state_.teacherPage = data.teacherPage;
    }
}

void Ce_fovinaApp::OpenStartBinder(StartMode mode, const std::string& path) {
    if (mode == StartMode::BinderFile) {
        OpenBinder(path);
        return;
    }
    if (mode != StartMode::Restart) {
        return;
    }
    const std::string& restartFile = state_.places.restartFile;
    // Read before the next line deletes the file, and after TakeStartData has taken the login from
    // it. The session file thus serves one start, whether or not a binder is opened.
    const std::string open = ReadSessionOpenPath(restartFile);
    std::remove(restartFile.c_str());
    if (open.empty()) {
        return;
    }
    // Only the binder the viewer left for the restart is opened and then
    // deleted: a session file naming another file touches nothing.
    if (!SameFile(open, state_.places.restartDocument)) {
        std::fprintf(stderr, "folvane: the restart names %s, not its own binder; not opened\n",
                     open.c_str());
        return;
    }
    OpenBinder(open);
    std::remove(open.c_str());
}

void Ce_fovinaApp::OpenBinder(const std::string& path) {
    int status = 0;
    {
        // The inner block ends the wait cursor before a message box can appear.
        const platform::ScopedWaitCursor wait;
        status = document_->Open(path, ListWidth());
    }
    if (status != 0) {
        ShowMessageByKind(frame_.get(), MessageKind::Exclamation, XFILE::GetStatusText(status));
    }
}

// Returns when the viewer dialog is closed, because exec runs its own event loop. If the
// parameters are not accepted, no dialog is made.
void Ce_fovinaApp::RunViewer(const std::string& path) {
    const ViewerStart start{*document_, state_, folderDialog_, nullptr};
    if (!RunViewerWithParameters(path, start)) {
        return;
    }
    // The restart callback reads this field when it is called, not the path argument, so a path
    // stored here in the meantime is the one started.
    state_.pendingViewerPath = path;
    CFovinaViewerDialog viewer(*document_, state_, sound_, BinderViewerServices(sound_));
    viewer.SetMode(0);
    viewer.SetWritableState(&state_);
    viewer.SetRestart([this] {
        const ViewerStart again{*document_, state_, folderDialog_, nullptr};
        RunViewerWithParameters(state_.pendingViewerPath, again);
    });
    viewer.exec();
}

// The document goes first, so that its files are done with before their folder is deleted. The
// instance number is held until the folders are settled, so a binder starting meanwhile still
// counts this one.
int Ce_fovinaApp::ExitInstance() {
    ReleaseDocument();
    if (workFolderMade_) {
        DeleteFolderTree(StripTrailingSeparator(state_.places.workFolder, '/'), 1);
        workFolderMade_ = false;
    }
    // workRoot is empty if the start ended before the places were made. With one other binder
    // running the count is 1 and the shared root stays; the last binder finds 0 and removes it.
    if (!state_.places.workRoot.empty() && CountRunningInstances(instance_.Number()) == 0) {
        DeleteFolderTree(StripTrailingSeparator(state_.places.workRoot, '/'), 1);
    }
    // Comes after the deletions, so they cannot take the session file written here.
    if (state_.restartMode) {
        StartNextEditor();
    }
    state_.startCommand.reset();
    // The process ends here: its instance counts no more.
    instance_.Release();
    restartMutex_.release();
    return 0;
}

// The file is written before the program is started, as the new process reads it at once. If it
// cannot be written, no editor is started. A detached process lives on after this one ends.
void Ce_fovinaApp::StartNextEditor() {
    const std::string& restartFile = state_.places.restartFile;
    if (!WriteSessionProfile(restartFile, state_.session)) {
        std::fprintf(stderr, "folvane: the session file %s cannot be written\n",
                     restartFile.c_str());
        return;
    }
    // The path goes as the one argument, never through a shell.
    if (!QProcess::startDetached(QString::fromStdString(probe_.program()),
                                 {QString::fromStdString(restartFile)})) {
        std::fprintf(stderr, "folvane: the next editor cannot be started\n");
    }
}

// The document can call back before the frame exists or after it is released, hence the test here
// and in the calls below.
void Ce_fovinaApp::RefreshAll() {
    if (frame_) {
        frame_->View().RefreshAll();
    }
}

void Ce_fovinaApp::ShowPage(int page) {
    if (frame_) {
        frame_->View().ShowPage(page);
    } else if (document_) {
        // Without a frame the document still changes its page, and there is no view to update.
        document_->GoToPage(page);
    }
}

void Ce_fovinaApp::SubmitStudyResult(int status) {
    if (document_) {
        // Qualified because the method's own name would otherwise be found first and hide the free
        // function.
        folvane::SubmitStudyResult(status, *document_, state_.session);
    }
}

void Ce_fovinaApp::LoadKyozai(CPageData&, int) {
    if (document_) {
        document_->judging().LoadCurrentKyozai();
    }
}

} // namespace folvane
