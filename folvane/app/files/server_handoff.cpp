/*
 * Talks to a separately started program and turns its answer into an upload or a download. Start
 * writes the hand-off file, launches the program and blocks in the wait dialog; OnCopyData runs
 * inside that modal loop, checks the sender, ends the dialog and does the whole save or open
 * before Start resumes. The dialog's m_waiting flag ties the two together: a location or cancel
 * counts only while it is nonzero. Overwrite needs no folder client and goes straight to the
 * library. Save paths that fail go through FailSave, so that a pending close does not go on.
 */
#include "folvane/app/files/server_handoff.h"

#include "folvane/app/files/file_commands.h"
#include "folvane/app/files/rules/file_rules.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/main_frame.h"
#include "folvane/app/server/folder_dialog_client.h"
#include "folvane/app/start/application_state.h"
#include "folvane/app/util/binder_utils.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/page/page_document.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/file_association.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"
#include "platform/window_directory/window_messages.h"
#include "service/handoff/handoff_texts.h"

#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>

extern "C" { // glibc 2.36 declares these without C linkage
#include <sys/pidfd.h>
}
#include <sys/stat.h>
#include <unistd.h>

namespace folvane {

namespace {

constexpr const char* kHandOffName = "tmp.kSR3kdb";
// How many parents are walked up from a sender to find the started client.
constexpr int kMaxAncestors = 32;
// How long the saving folder client may take to hide its window.
constexpr std::chrono::seconds kHideTimeout{10};

// The parent of a process from /proc; 0 when it cannot be read.
pid_t ParentOf(pid_t pid) {
    // When the file cannot be opened, the line stays empty, no bracket is found and the result is
    // 0, which also ends the walk in FromFolderClient.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    char state = 0;
    int parent = 0;
    // For "812 (a) b) S 640 ..." the scan starts after the last bracket, at " S 640", and gives
    // the parent 640. Searching for the first bracket would start inside the name.
    if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) {
        return 0;
    }
    return parent;
}

// A server file's name as a file of the work folder: nothing that leaves it.
bool IsPlainFileName(const std::string& name) {
    // Callers append the name to the work folder's path, so a slash or ".." would reach another
    // folder, and an empty name or "." would mean the folder itself.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void Log(const char* what, pid_t sender) {
    std::fprintf(stderr, "folvane: %s (process %d); refused\n", what, static_cast<int>(sender));
}

// Calls `ended` from the event loop once the process has ended (at once when
// it is gone already). The process is no child of ours: it was started
// detached, so a pidfd tells of its end.
class ProcessEndWatch {
public:
    // The callback is never run from within the constructor, only later from the event loop, so
    // the caller may start its modal loop after building the watch.
    ProcessEndWatch(pid_t pid, std::function<void()> ended) : ended_(std::move(ended)) {
        fd_ = ::pidfd_open(pid, 0);
        if (fd_ < 0) {
            // A process that can no longer be opened counts as ended. The zero timer defers the
            // call to the next loop turn; in Start that is the dialog's loop, so EndDialog is not
            // called before DoModal.
            QTimer::singleShot(0, &context_, [this] { ended_(); });
            return;
        }
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, &context_, [this] {
            // A pidfd stays readable once its process has ended, so an enabled notifier would fire
            // again on each turn of the loop.
            notifier_->setEnabled(false);
            ended_();
        });
    }
    ~ProcessEndWatch() {
        // The notifier goes first because it must not watch a descriptor that is already closed.
        notifier_.reset();
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor twice, and the connected lambdas hold this object's
    // address.
    ProcessEndWatch(const ProcessEndWatch&) = delete;
    ProcessEndWatch& operator=(const ProcessEndWatch&) = delete;

private:
    std::function<void()> ended_;
    QObject context_; // what is queued goes with the watch
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

ServerHandOff::ServerHandOff(CMainFrame& frame, CPageDocument& document, ApplicationState& app,
                             const FolderDialogClient& library)
    : frame_(frame), document_(document), app_(app), library_(library),
      waitDialog_(app.saveLocation.folderClientWindow, &frame) {
    // The handler holds this object's address, so the destructor has to clear it, and the frame
    // must outlive this object.
    frame_.Host().setHandler(platform::kWmCopyData,
                             [this](const platform::ReceivedMessage& m) { return OnCopyData(m); });
}

ServerHandOff::~ServerHandOff() {
    frame_.Host().setHandler(platform::kWmCopyData, {});
}

std::string ServerHandOff::HandOffFile() const {
    // Plain concatenation: workFolder has to end with a slash. The name is fixed, so a new
    // hand-off replaces the file of the one before.
    return app_.places.workFolder + kHandOffName;
}

void ServerHandOff::FailSave() {
    // Without this, a close that was waiting for the save could go on although the changes were
    // not stored.
    frame_.m_closeAfterSave = false;
}

// Tells the user of a failure itself. folderClient_ and the stored client window change only on
// success, so a failed start leaves the previous values in place.
bool ServerHandOff::StartFolderClient(bool save) {
    const std::optional<std::string> command = platform::findAssociatedCommand(".ksrkdb");
    if (!command) {
        ShowMessageByKind(&frame_, MessageKind::Exclamation,
                          platform::sjis("ドクボックスがインストールされていません"));
        return false;
    }
    const std::string program = platform::cp932ToUtf8(platform::programOfCommand(*command));
    const SaveLocation& location = app_.saveLocation;
    CValtoCrypt file(service::kFolderClientStartMagic);
    file.values = HandOffEntries(app_.startCommand ? app_.startCommand->values
                                                   : std::map<std::string, std::string>{},
                                 save, location.documentPath.Cp932(), frame_.WindowHandle());
    // The file carries the passwords: a folder and a file of the user's own.
    const std::string path = HandOffFile();
    ::chmod(app_.places.workFolder.c_str(), 0700);
    qint64 pid = 0;
    // A failed write starts nothing, because the second operand is then skipped. In both failures
    // the file is removed, so the passwords do not stay on disk.
    if (!file.Write(path) ||
        !QProcess::startDetached(QString::fromStdString(program), {QString::fromStdString(path)},
                                 QString(), &pid)) {
        std::remove(path.c_str());
        ShowMessageByKind(&frame_, MessageKind::Exclamation,
                          platform::sjis("ドクボックス起動に失敗しました"));
        return false;
    }
    // Kept after the wait ends, so a late answer from this client still passes FromFolderClient
    // and is then turned down by the m_waiting check.
    folderClient_ = static_cast<pid_t>(pid);
    // Forgets the window of an earlier client; the new one reports its own through a Window
    // answer.
    app_.saveLocation.folderClientWindow = 0;
    return true;
}

void ServerHandOff::Start(bool save) {
    if (!StartFolderClient(save)) {
        if (save) {
            FailSave();
        }
        return;
    }
    // OnCopyData reads this to choose between saving and opening, so it has to be set before the
    // dialog runs.
    app_.saveLocation.serverSave = save;
    frame_.showMinimized();
    waitDialog_.m_waiting = 1;
    // A folder client that ends without an answer (it crashed, or refused
    // its start file) will never answer: the wait ends as given up.
    const ProcessEndWatch clientEnd(folderClient_, [this] {
        // A client that has answered also ends sooner or later, perhaps while a message box of the
        // save runs its own loop. m_waiting is 0 by then, and the finished dialog is not ended a
        // second time.
        if (waitDialog_.m_waiting != 0) {
            std::fprintf(stderr, "folvane: the folder client (process %d) ended unanswered\n",
                         static_cast<int>(folderClient_));
            waitDialog_.m_waiting = 0;
            waitDialog_.EndDialog(2);
        }
    });
    // When this returns 1, OnCopyData has already restored the frame and finished the upload or
    // download, or handled its failure.
    const int result = waitDialog_.DoModal();
    std::remove(HandOffFile().c_str());
    if (result != 1) {
        // Given up waiting: nothing was saved, so a close does not go on.
        if (save) {
            FailSave();
        }
        frame_.showNormal();
    }
}

bool ServerHandOff::FromFolderClient(pid_t sender) const {
    if (folderClient_ <= 0) {
        return false;
    }
    pid_t process = sender;
    // If the started client is 500 and its child 510 sends the answer, the first round compares
    // 510, ParentOf gives 500, and the second round matches. The walk stops at process 1, at an
    // unreadable parent (0) or after kMaxAncestors steps.
    for (int i = 0; i < kMaxAncestors && process > 1; ++i) {
        if (process == folderClient_) {
            return true;
        }
        process = ParentOf(process);
    }
    return false;
}

std::int64_t ServerHandOff::OnCopyData(const platform::ReceivedMessage& message) {
    if (!message.copyData) {
        return 0;
    }
    // Parsing comes before the sender check, but nothing acts on the answer until the sender has
    // been accepted.
    const FolderClientAnswer answer = ParseFolderClientAnswer(message.copyData->bytes);
    if (!FromFolderClient(message.senderPid)) {
        Log("a folder-client answer from a process this binder did not start", message.senderPid);
        return 1;
    }
    SaveLocation& location = app_.saveLocation;
    if (answer.kind == FolderClientAnswer::Kind::Window) {
        // Only a window of the sender's own is taken.
        const auto window = platform::findWindow(answer.window);
        if (!window || window->pid != message.senderPid) {
            Log("a folder-client window that is not the sender's", message.senderPid);
            return 1;
        }
        // The wait goes on: a window answer leaves m_waiting alone, and a location or cancel still
        // has to follow.
        location.folderClientWindow = answer.window;
        return 0;
    }
    // The answer came after the wait had ended. It is refused even though the sender is the right
    // process, so a given-up save or open cannot happen later.
    if (waitDialog_.m_waiting == 0) {
        frame_.showNormal();
        ShowMessageByKind(&frame_, MessageKind::Exclamation,
                          platform::sjis("ファイル検索はキャンセルされています。"));
        FailSave();
        return 1;
    }
    // Cleared before any work, because message boxes further down run the event loop and the end
    // watch must find the wait already over.
    waitDialog_.m_waiting = 0;
    waitDialog_.EndDialog(1);
    frame_.showNormal();
    if (answer.kind == FolderClientAnswer::Kind::Canceled) {
        FailSave();
        return 0;
    }
    if (location.serverSave) {
        SaveToLocation(answer.location, answer.templateFlag);
    } else {
        OpenFromLocation(answer.location);
    }
    // 0 means the answer was accepted, even when the save or open that followed failed.
    return 0;
}

bool ServerHandOff::LoginValues(std::string& serverUrl, std::string& authId, std::string& authPass,
                                std::string& userName) const {
    if (!app_.startCommand) {
        return false;
    }
    const auto& values = app_.startCommand->values;
    const auto take = [&values](const char* key, std::string& out) {
        const auto found = values.find(key);
        if (found == values.end()) {
            return false;
        }
        out = found->second;
        return true;
    };
    // The chain stops at the first missing key, so earlier outputs may already be filled when this
    // returns false. A key that is present with an empty value counts as found.
    return take("ServerURL", serverUrl) && take("AuthID", authId) && take("AuthPass", authPass) &&
           take("UserName", userName);
}

bool ServerHandOff::SaveLocalCopy(const std::string& location, std::string& local) {
    // The location is CP932, while local paths are UTF-8, so the name is cut out first and
    // converted afterwards.
    const std::string name = platform::cp932ToUtf8(FileNamePart(location));
    if (!IsPlainFileName(name)) {
        ShowMessageByKind(&frame_, MessageKind::Exclamation,
                          platform::sjis("保存に失敗しました(1)"));
        FailSave();
        return false;
    }
    local = app_.places.workFolder + name;
    int status = 0;
    {
        // The inner block ends the wait cursor before a message box can appear.
        const platform::ScopedWaitCursor wait;
        status = document_.Save(local);
    }
    if (status != 0) {
        ShowMessageByKind(&frame_, MessageKind::Exclamation, XFILE::GetStatusText(status));
        FailSave();
        return false;
    }
    return true;
}

void ServerHandOff::SaveToLocation(const std::string& location, bool templateFlag) {
    std::string serverUrl, authId, authPass, userName;
    if (!LoginValues(serverUrl, authId, authPass, userName)) {
        FailSave();
        return;
    }
    std::string local;
    if (!SaveLocalCopy(location, local)) {
        return;
    }
    const char* failure = nullptr;
    {
        const platform::ScopedWaitCursor wait;
        // The library calls return 0 on failure. The number in the message names the step: 1
        // upload, 2 author, 3 template mark. A failure at step 2 or 3 comes after the file has
        // been uploaded.
        if (library_.Upload(serverUrl, location, authId, authPass, local) == 0) {
            failure = "保存に失敗しました(1)";
        } else if (library_.SetAuther(serverUrl, location, authId, authPass, userName) == 0) {
            failure = "保存に失敗しました(2)";
        } else if (library_.SetTemplate(serverUrl, location, authId, authPass,
                                        templateFlag ? 1 : 0) == 0) {
            failure = "保存に失敗しました(3)";
        }
    }
    if (failure != nullptr) {
        // Not saved there: an overwrite still goes where the binder was.
        ShowMessageByKind(&frame_, MessageKind::Exclamation, platform::sjis(failure));
        FailSave();
        return;
    }
    SaveLocation& saved = app_.saveLocation;
    // The binder takes its new place only after all three steps succeeded, so later overwrites go
    // there.
    saved.documentPath.SetServerLocation(location);
    saved.hasSaveLocation = true;
    HideSavingFolderClient();
    ShowMessageByKind(&frame_, MessageKind::Information, platform::sjis("ほぞんしました"));
    document_.SetModified(false);
}

void ServerHandOff::HideSavingFolderClient() {
    // The folder client waits for this answer meanwhile, and answers what
    // is sent to its window while it waits.
    WindowSearch search{0, platform::sjis("サーバーへほぞん")};
    // Looked up by the title of the save mode, not through the stored folderClientWindow.
    const platform::WindowHandle client = FindWindowByTitle(search);
    platform::WindowMessage hide;
    hide.message = platform::kWmShowWindow;
    hide.wParam = 0;
    // A wParam of 0 asks the window to hide. A missing window or no reply within kHideTimeout is
    // only reported; the save still counts as done.
    if (client == 0 || !platform::sendWindowMessage(client, hide, kHideTimeout).ok()) {
        ShowMessageByKind(&frame_, MessageKind::Plain, platform::sjis("失敗"));
    }
}

void ServerHandOff::OpenFromLocation(const std::string& location) {
    std::string serverUrl, authId, authPass, userName;
    if (!LoginValues(serverUrl, authId, authPass, userName)) {
        return;
    }
    const std::string name = platform::cp932ToUtf8(FileNamePart(location));
    const std::string local = app_.places.workFolder + name;
    // The name is checked before Download runs, so a name that would leave the work folder never
    // becomes a download target.
    if (!IsPlainFileName(name) ||
        library_.Download(serverUrl, location, authId, authPass, local) == 0) {
        // The open document stays, and so does where it belongs.
        ShowMessageByKind(&frame_, MessageKind::Exclamation,
                          platform::sjis("ダウンロードに失敗しました"));
        return;
    }
    CChildView& view = frame_.View();
    view.RefreshAll();
    int status = 0;
    {
        const platform::ScopedWaitCursor wait;
        status = document_.Open(local, FileCommands::ListWidth());
    }
    SaveLocation& opened = app_.saveLocation;
    // From here on the old document is gone, so the new location is recorded even if the open
    // failed; hasSaveLocation then tells whether it may be written to.
    opened.documentPath.SetServerLocation(location);
    if (status != 0) {
        ShowMessageByKind(&frame_, MessageKind::Exclamation, XFILE::GetStatusText(status));
    }
    // What was read of a file that failed is never uploaded over it.
    opened.hasSaveLocation = status == 0;
    document_.SetModified(true);
    view.LayoutChildren(view.width(), view.height(), true);
    view.ShowPage(0);
    frame_.StartThumbnailPreparation();
}

void ServerHandOff::Overwrite() {
    std::string serverUrl, authId, authPass, userName;
    if (!LoginValues(serverUrl, authId, authPass, userName)) {
        FailSave();
        return;
    }
    const std::string location = app_.saveLocation.documentPath.Cp932();
    const std::string fileName = FileNamePart(location);
    std::string local;
    // The local copy is written before the template questions. Refusing there leaves the server's
    // file untouched, though the work folder already holds the new copy.
    if (!SaveLocalCopy(location, local)) {
        return;
    }
    int templateFlag = 0;
    // The return value tells whether the query worked, and templateFlag carries the mark: a return
    // of 0 is a failure, while a flag of 0 is an ordinary binder.
    if (library_.GetTemplate(serverUrl, location, authId, authPass, templateFlag) == 0) {
        ShowMessageByKind(&frame_, MessageKind::Exclamation,
                          platform::sjis("保存に失敗しました(3)"));
        FailSave();
        return;
    }
    if (templateFlag != 0) {
        if (!app_.teacherMode) {
            ShowMessageByKind(&frame_, MessageKind::Exclamation,
                              fileName + platform::sjis("はひな型です、生徒は上書きできません"));
            FailSave();
            return;
        }
        // Anything but an explicit Yes gives up the overwrite.
        if (ShowMessageByKind(&frame_, MessageKind::YesNo,
                              fileName + platform::sjis("はひな型です、上書きしてよいですか？")) !=
            platform::BoxYes) {
            FailSave();
            return;
        }
    }
    int uploaded = 0;
    {
        const platform::ScopedWaitCursor wait;
        // Only the content is sent; unlike SaveToLocation, this sets neither the author nor the
        // template mark.
        uploaded = library_.Upload(serverUrl, location, authId, authPass, local);
    }
    if (uploaded == 0) {
        ShowMessageByKind(&frame_, MessageKind::Exclamation,
                          platform::sjis("保存に失敗しました(1)"));
        FailSave();
        return;
    }
    ShowMessageByKind(&frame_, MessageKind::Information, platform::sjis("ほぞんしました"));
    document_.SetModified(false);
}

} // namespace folvane
