/*
 * Gets a binder open for the viewer from one of three sources: a file the user picks, a binder
 * path given directly, or a start file whose binder has to be downloaded first.
 * RunViewerWithParameters resets the start command, the stand-alone flag and the session before it
 * looks at the path, and fills the session only as its last step, so a failing exit leaves it
 * empty. Start files lead to the folder client or to FetchViewerBinder, and both routes end in
 * OpenBinder. HandToOpenViewer instead passes the path to a viewer window that is already up.
 */
#include "folvane/app/viewer/viewer_start.h"

#include "folvane/app/dialogs/wait_box.h"
#include "folvane/app/server/folder_dialog_client.h"
#include "folvane/app/util/binder_utils.h"
#include "folvane/app/viewer/rules/viewer_parameters.h"
#include "folvane/app/viewer/viewer_dialog.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/page/document_context.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/file_dialog.h"
#include "platform/file_replace.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"
#include "platform/window_directory/window_messages.h"
#include "service/dav/http_exchange.h"
#include "service/dav/proxy_detect.h"
#include "service/dav/session_pool.h"
#include "service/handoff/handoff_texts.h"

#include <QApplication>
#include <QFileDialog>
#include <QStyle>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

namespace folvane {

namespace {

// The largest binder the viewer fetches.
constexpr std::uint64_t kMaxBinderBytes = 512ull * 1024ull * 1024ull;

// The length test comes first because size() - 4 would wrap around on a shorter path. Case is
// ignored, so "A.QVX" passes.
bool EndsWithQvx(const std::string& path) {
    return path.size() >= 4 && platform::equalsIgnoringAsciiCaseCp932(
                                   std::string_view(path).substr(path.size() - 4), ".qvx");
}

// Takes off at most one quotation mark at each end, each independently of the other. A path that
// is a single mark becomes empty, which is why the second test checks for emptiness again.
std::string Unquoted(std::string path) {
    if (!path.empty() && path.front() == '"') {
        path.erase(0, 1);
    }
    if (!path.empty() && path.back() == '"') {
        path.pop_back();
    }
    return path;
}

// The width left beside a vertical scroll bar of the current style: with a bar 16 pixels wide the
// result is 200. It asks the application's style, so the QApplication has to exist.
int ListWidth() {
    return 216 - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Opens the file under a wait cursor; the status.
int OpenBinder(CPageDocument& document, const std::string& path) {
    const platform::ScopedWaitCursor wait;
    return document.Open(path, ListWidth());
}

// Cuts after the last slash of either kind, so "a/b\c.qvx" gives "c.qvx"; a path without one comes
// back whole, and one ending in a slash gives an empty name.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Reads exactly as many bytes as the magic has. A missing file or one shorter than the magic fails
// the read and so counts as no start file.
bool IsViewerStartFile(const std::string& path) {
    std::ifstream in(Unquoted(path), std::ios::binary);
    const std::string_view magic = service::kBinderViewerStartMagic;
    std::string head(magic.size(), '\0');
    return in.read(head.data(), static_cast<std::streamsize>(head.size())) && head == magic;
}

bool HandToOpenViewer(const std::string& path) {
    WindowSearch search{0, ViewerWindowTitle()};
    const platform::WindowHandle viewer = FindWindowByTitle(search);
    if (viewer == 0) {
        return false;
    }
    // The viewer works in a folder of its own: the path goes whole.
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(Unquoted(path), error);
    if (error) {
        return false;
    }
    // Sent, not posted, because the answer matters: only 1 within ten seconds means that the
    // viewer took the path.
    const platform::SendResult taken = platform::sendWindowMessage(
        viewer, platform::copyDataText(whole.string(), kViewerStartPathData),
        std::chrono::seconds(10));
    if (!taken.ok() || taken.answer != 1) {
        return false;
    }
    // The restart goes out after the path was accepted, since it plays whatever start is pending
    // by then. Posting it means this process does not wait for the binder to load.
    platform::WindowMessage restart;
    restart.message = kWmViewerRestart;
    return platform::postWindowMessage(viewer, restart) == platform::MessageStatus::Delivered;
}

// Collects the whole body in memory and writes localPath only after a complete 200 answer, so a
// broken transfer never reaches the file. Addresses other than http and https are refused before
// any connection is set up.
bool FetchViewerBinder(const std::string& url, const service::ServerAddress& server,
                       const std::string& loginId, const std::string& loginPass,
                       const std::string& localPath) {
    const std::optional<service::DavUrl> parsed = service::ParseDavUrl(url);
    if (!parsed || (parsed->scheme != "http" && parsed->scheme != "https")) {
        return false;
    }
    const std::optional<std::string> target = service::EscapeDavPath(parsed->path);
    // Declared ahead of the session, whose options point to it, so that it is destroyed after the
    // lease.
    service::ServerLogin login;
    login.SetServer(server.Url());
    login.SetCredentials(loginId, loginPass);
    service::SessionOptions options;
    options.login = &login;
    service::DetectProxy(parsed->host, options.proxy, nullptr);
    const service::SessionPool::Lease session =
        service::SessionPool::Shared().Take(*parsed, options);
    // The credentials are dropped on this early exit just as on the normal one below; a new return
    // after SetCredentials needs the same call.
    if (!target || !session) {
        login.ForgetCredentials();
        return false;
    }
    service::HttpExchange::Request request;
    request.target = *target;
    service::RequestBounds bounds{
        service::RequestDeadline(service::RequestDeadline::kBaseAllowance)};
    bounds.maxBodyBytes = kMaxBinderBytes;
    std::string body;
    bool fetched = false;
    {
        // The inner block ends the exchange before the credentials are forgotten.
        service::HttpExchange exchange(session.get(), request, bounds);
        fetched = exchange.Begin() && exchange.Status() == 200 &&
                  exchange.ReadBody([&body](const char* block, std::size_t length) {
                      body.append(block, length);
                      return true;
                  });
    }
    login.ForgetCredentials();
    // replaceFile reports an error as a value that tests true, hence the negation.
    return fetched && !platform::replaceFile(localPath, body);
}

std::optional<std::string> AskBinderPath(QWidget* owner, bool save) {
    QFileDialog dialog(owner, QString(), QString(), platform::qsjis("フォルヴァンデータ (*.qvx)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    dialog.setDefaultSuffix("qvx");
    dialog.selectFile("*.qvx");
    platform::fitFileDialog(dialog);
    // The selection is tested even after an accepted dialog, because front() needs a non-empty
    // list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().front().toStdString();
}

// Writes path only on success; on cancel or a wrong suffix the caller's value stays as it was. The
// suffix is tested here because the dialog's filter alone does not decide which name comes back.
bool ChooseBinderFile(std::string& path, QWidget* owner) {
    const std::optional<std::string> picked = AskBinderPath(owner, false);
    if (!picked) {
        return false;
    }
    const std::string chosen = Unquoted(*picked);
    if (!EndsWithQvx(chosen)) {
        ShowMessageByKind(owner, MessageKind::Exclamation,
                          platform::sjis("正しいフォルヴァンデータでないので開けません。"));
        return false;
    }
    path = chosen;
    return true;
}

bool RunViewerWithParameters(const std::string& path, const ViewerStart& start) {
    ApplicationState& state = start.state;
    CWaitDlgBox wait;
    wait.Show(platform::sjis("フォルヴァン データをひらいています…"));
    // The previous map, with the login of the earlier start, is gone, and
    // so is its session: a start takes its pupil, material and result ids
    // only from the start file it is given, once its binder is open.
    state.startCommand.reset();
    state.startCommand.emplace(service::kBinderViewerStartMagic);
    // Holds for a picked or directly given binder; the start file route sets it to false further
    // down.
    state.standAlone = true;
    state.session = SessionParameters{};

    std::string direct;
    const std::string copy = Unquoted(path);
    if (copy.empty()) {
        wait.DestroyWindow();
        if (!ChooseBinderFile(direct, start.owner)) {
            return false;
        }
    } else if (EndsWithQvx(copy)) {
        direct = copy;
    }
    // Filled only by the file dialog or a ".qvx" path. Anything else is treated as a start file
    // below.
    if (!direct.empty()) {
        const int status = OpenBinder(start.document, direct);
        if (status != 0) {
            ShowMessageByKind(start.owner, MessageKind::Exclamation, XFILE::GetStatusText(status));
        }
        wait.DestroyWindow();
        start.document.context().outputFlag = 1;
        if (status == 0) {
            std::fprintf(stderr,
                         "folvane: %s is a plain binder: it is played without a study session "
                         "and reports nothing\n",
                         direct.c_str());
        }
        return status == 0;
    }

    std::string file = copy;
    state.startCommand->Read(file); // a file that does not read leaves every key missing
    state.standAlone = false;
    // Filled locally and moved into the state at the very end, so a missing key, failed download
    // or unreadable binder leaves state.session empty.
    SessionParameters session;
    // Zero means that the parameters are complete; another value selects the message for what is
    // missing.
    if (const int missing = ReadViewerParameters(state.startCommand->values, session)) {
        wait.DestroyWindow();
        ShowMessageByKind(start.owner, MessageKind::Stop, ViewerParameterMessage(missing));
        return false;
    }

    std::string local;
    bool urlDownload = false;
    // This path segment decides the transport: with it, KyozaiPath is used as a URL and fetched
    // directly; without it, the folder client downloads it, so "/x/b.qvx" lands in the work folder
    // as "b.qvx". No separator is added, so workFolder has to end in one.
    if (session.KyozaiPath.find("/sw/point_fvln/") == std::string::npos) {
        local = state.places.workFolder + FileNameOf(session.KyozaiPath);
        if (!start.folderDialog.Download(session.ServerURL.Text(), session.KyozaiPath,
                                         session.AuthID, session.AuthPass, local)) {
            wait.DestroyWindow();
            ShowMessageByKind(start.owner, MessageKind::Stop,
                              platform::sjis("ダウンロードに失敗しました"));
            return false;
        }
    } else {
        local = state.places.viewerDownloadFile;
        // Removes what an earlier fetch may have left under this fixed name before the new one
        // starts.
        std::remove(local.c_str());
        urlDownload = true;
        // The login goes in the request's authentication, not the address,
        // and only to the school server; the address keeps its port.
        if (!FetchViewerBinder(session.KyozaiPath, session.ServerURL, session.LoginID,
                               session.LoginPass, local)) {
            wait.DestroyWindow();
            ShowMessageByKind(start.owner, MessageKind::Exclamation,
                              platform::sjis("ダウンロードに失敗しました"));
            return false;
        }
    }
    const int status = OpenBinder(start.document, local);
    // The fetched file is deleted whether or not it opened, while a copy from the folder client
    // stays in the work folder.
    if (urlDownload) {
        std::remove(local.c_str());
    }
    wait.DestroyWindow();
    if (status != 0) {
        ShowMessageByKind(start.owner, MessageKind::Exclamation, XFILE::GetStatusText(status));
        return false;
    }
    start.document.context().outputFlag = 1;
    state.session = std::move(session);
    return true;
}

} // namespace folvane
