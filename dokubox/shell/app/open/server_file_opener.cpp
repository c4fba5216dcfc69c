#include "dokubox/shell/app/open/server_file_opener.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/server/crypt/valto_crypt.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/wait/job_progress.h"
#include "dokubox/shell/app/open/open_or_save_dialog.h"
#include "dokubox/shell/app/open/program_start.h"
#include "platform/ascii.h"
#include "platform/file_dialog.h"
#include "platform/file_replace.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "service/dav/dav_url.h"
#include "service/handoff/handoff_texts.h"
#include "service/text/path_util.h"

#include <QApplication>
#include <QFileDialog>
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>

namespace dokubox {

namespace {

struct OfficeKind {
    const char* extension;
    const char* filter; // the save dialog's first row
};

constexpr std::array<OfficeKind, 6> kOfficeKinds = {{
    {".ppt", "pptファイル (*.ppt)"},
    {".xls", "xlsファイル (*.xls)"},
    {".doc", "docファイル (*.doc)"},
    {".pptx", "pptxファイル (*.pptx)"},
    {".xlsx", "xlsxファイル (*.xlsx)"},
    {".docx", "docxファイル (*.docx)"},
}};

// A box without owner, with an empty caption and an OK button.
void Tell(const std::string& text) {
    platform::MessageBoxRequest box;
    box.text = text;
    platform::showMessageBox(box);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() &&
           platform::equalsIgnoringAsciiCase(text.substr(text.size() - tail.size()), tail);
}

const OfficeKind* KindOf(std::string_view extension) {
    for (const OfficeKind& kind : kOfficeKinds) {
        if (platform::equalsIgnoringAsciiCase(extension, kind.extension)) {
            return &kind;
        }
    }
    return nullptr;
}

// The registry store's association first, then the desktop's.
bool HasProgram(std::string_view extension) {
    return FindAssociatedCommand(extension).has_value() || DesktopHasProgramFor(extension);
}

// The last element of the server URL's path as a local file name (UTF-8):
// empty when it is none that stays inside a folder.
std::string LocalFileName(const std::string& url) {
    const std::optional<service::DavUrl> parsed = service::ParseDavUrl(url);
    if (!parsed) {
        return {};
    }
    std::string folder, name;
    service::SplitLocalPath(parsed->path, folder, name);
    std::string utf8;
    if (!service::IsSafePathElement(name) || !platform::tryCp932ToUtf8(name, utf8)) {
        return {};
    }
    return utf8;
}

// Fetches url into target through a temporary file beside it, behind the
// transfer's progress dialog: the target holds the whole file or stays as it
// was. The user's キャンセル stops the transfer in flight, and so does the
// program's end (a termination signal ends the dialog's loop): a stopped
// fetch is no failure and is told nothing; a failure is told to the user.
bool Fetch(CFolderController& controller, const std::string& url, const std::string& target) {
    platform::ReplaceOptions options;
    options.noteTemporary = true; // a killed client's half download goes at its next start
    platform::FileReplacement replacement(target, options);
    const std::string name =
        platform::utf8ToCp932(std::filesystem::path(target).filename().string());
    bool got = false;
    bool stopped = false;
    const auto job = [&](IJobProgress& progress) {
        progress.SetText(name);
        // The bar in thousandths of the file's listed size, stepped as its
        // bytes arrive: a large file moves it all the way.
        constexpr std::uint64_t kSteps = 1000;
        progress.SetRange(0, kSteps);
        std::uint64_t shown = 0;
        const auto received = [&](std::uint64_t bytes, std::uint64_t size) {
            const std::uint64_t reached = size == 0 ? 0 : std::min(bytes, size) * kSteps / size;
            for (; shown < reached; ++shown) {
                progress.StepIt();
            }
        };
        got = controller.GetDavSession().GetFile(replacement.path(), url, received) == 0;
        // Read last: a stop that came while the file was on its way is seen.
        stopped = progress.IsCancelled();
        return got ? 1 : 0;
    };
    const int ran =
        replacement.error()
            ? 2
            : controller.RunJob(platform::sjis("ダウンロードしています・・・"), 211, job);
    // A job that got the file but no success from its dialog ran into the
    // program's end.
    if (stopped || (got && ran != 1)) {
        return false;
    }
    const bool fetched = ran == 1 && !replacement.commit();
    if (!fetched) {
        Tell(platform::sjis("ファイルのダウンロードに失敗しました"));
    }
    return fetched;
}

void OpenOfficeFile(CFolderController& controller, const std::string& url,
                    const ServerFileRoute& route) {
    const std::string name = LocalFileName(url);
    if (name.empty()) {
        return;
    }
    COpenOrSaveDialog dialog(platform::sjis("ファイル名：「 ") + platform::utf8ToCp932(name) +
                             platform::sjis(" 」"));
    const int choice = dialog.DoModal(QApplication::activeWindow());
    if (choice == COpenOrSaveDialog::Open) {
        const std::string& folder = controller.GetInstanceTempFolder();
        if (folder.empty()) {
            return;
        }
        const std::string local = folder + "/" + name;
        if (!Fetch(controller, url, local)) {
            return;
        }
        if (const auto command = FindAssociatedCommand(route.officeExtension)) {
            StartProgram(platform::cp932ToUtf8(ProgramOfCommand(*command)),
                         {QString::fromStdString(local)});
        } else {
            OpenWithDesktop(local);
        }
    } else if (choice == COpenOrSaveDialog::Save) {
        const std::string extension = std::filesystem::path(name).extension().string();
        const OfficeKind* kind = KindOf(extension);
        if (kind == nullptr) {
            return;
        }
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        platform::fitFileDialog(dialog);
        dialog.setNameFilters(
            {QString::fromUtf8(kind->filter), QString::fromUtf8("すべてのファイル (*.*)")});
        dialog.setDefaultSuffix(QString::fromStdString(extension.substr(1)));
        dialog.selectFile(QString::fromStdString(name));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            return;
        }
        Fetch(controller, url, dialog.selectedFiles().front().toStdString());
    }
}

} // namespace

ServerFileRoute RouteOfServerFile(std::string_view path,
                                  const std::function<bool(std::string_view)>& hasProgram) {
    if (path.ends_with(".qvx")) {
        return {FileRoute::Binder, {}};
    }
    for (const std::string_view extension :
         {std::string_view(".pptx"), std::string_view(".docx"), std::string_view(".xlsx"),
          std::string_view(".ppt"), std::string_view(".doc"), std::string_view(".xls")}) {
        if (EndsWithIgnoringCase(path, extension)) {
            const std::string found(path.substr(path.size() - extension.size()));
            if (hasProgram(found)) {
                return {FileRoute::Office, found};
            }
        }
    }
    return {FileRoute::Browser, {}};
}

int OpenServerFile(CFolderController& controller, CFolderNode& node, int frameHandle) {
    if (node.IsFolder()) {
        return 1;
    }
    const std::string path = node.GetPath();
    if (!service::IsHttpUrl(path)) {
        return 0;
    }
    const ServerFileRoute route = RouteOfServerFile(path, HasProgram);
    switch (route.route) {
    case FileRoute::Binder:
        return OpenMaterialInBinder(controller, node, frameHandle);
    case FileRoute::Office:
        OpenOfficeFile(controller, path, route);
        return 0;
    case FileRoute::Browser:
        break;
    }
    // The node's own address as a URL, without any login: the browser asks
    // for it.
    const std::optional<std::string> url = service::EscapeDavUrl(path);
    return url && OpenInBrowser(*url) ? 1 : 0;
}

int OpenMaterialInBinder(CFolderController& controller, CFolderNode& node, int frameHandle) {
    const auto command = FindAssociatedCommand(".ksrfvw");
    if (!command) {
        Tell(platform::sjis("フォルヴァンがインストールされていません"));
        return 0;
    }
    const std::string program = platform::cp932ToUtf8(ProgramOfCommand(*command));
    CValtoCrypt handOff(service::kBinderViewerStartMagic);
    handOff.values = controller.GetStartValues().parameters;
    handOff.values.insert({"KyozaiPath", node.GetPath()});
    handOff.values.insert({std::string(service::kStartKeyWindow), std::to_string(frameHandle)});
    const std::string folder = controller.GetInstanceTempFolder();
    const std::string path = folder + "/" + kViewerHandOffName;
    // In the instance folder (0700), written 0600: it carries the login.
    if (folder.empty() || !handOff.Write(path) ||
        !StartProgram(program, {QString::fromStdString(path)})) {
        Tell(platform::sjis("フォルヴァン起動に失敗しました"));
    }
    return 0;
}

} // namespace dokubox
