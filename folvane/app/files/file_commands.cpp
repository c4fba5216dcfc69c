/*
 * Carries out the binder's file commands: starting anew, opening, importing, saving and printing.
 * Run is the way in for all of them; the load and save menus hand the chosen command back to it.
 * Opening or importing replaces the shared document, then lays out the window again and shows the
 * first page. The save location in the application state decides whether and where an overwrite
 * may write, so the steps that replace or save the document here keep it up to date. Server
 * transfers go to ServerHandOff, pictures and printing to PageOutput.
 */
#include "folvane/app/files/file_commands.h"

#include "folvane/app/dialogs/binder_file_save.h"
#include "folvane/app/files/page_output.h"
#include "folvane/app/files/rules/file_rules.h"
#include "folvane/app/files/server_handoff.h"
#include "folvane/app/frame/child_view.h"
#include "folvane/app/frame/main_frame.h"
#include "folvane/app/frame/page_pad_window.h"
#include "folvane/app/frame/rules/frame_rules.h"
#include "folvane/app/start/application_state.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/tool_bar.h"
#include "folvane/import/old_binder_import.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/qt_text.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QStyle>

#include <algorithm>
#include <span>

namespace folvane {

namespace {

// A file chosen in Qt's own dialog (UTF-8); empty when the user cancelled.
std::string ChooseFile(QWidget* owner, bool save, const QStringList& filters, const char* suffix,
                       const char* initialName) {
    QFileDialog dialog(owner);
    dialog.setObjectName(save ? "saveFileDialog" : "openFileDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    platform::fitFileDialog(dialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening accepts only a file that exists, while saving also takes a new name.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    // Added to a name typed without an extension: "lesson" becomes "lesson.qvx".
    dialog.setDefaultSuffix(QString::fromUtf8(suffix));
    dialog.selectFile(QString::fromUtf8(initialName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front().toStdString();
}

// The command number travels as the menu action's data and comes back to Run when the entry is
// chosen.
struct MenuEntry {
    int command;
    const char* text;
};
constexpr MenuEntry kLoadMenu[] = {
    {kCmdOpenLocal, "パソコンのデータをひらく"},
    {kCmdImportOld, "旧フォルヴァンデータをひらく"},
    {kCmdOpenServer, "サーバーのデータをひらく"},
};
constexpr MenuEntry kSaveMenuEntries[] = {
    {kCmdSaveLocal, "パソコンにほぞんする"},
    {kCmdSaveServer, "サーバーにほぞんする"},
    {kCmdOverwrite, "上書きでほぞんする"},
    {kCmdSavePictures, "パソコンに絵としてほぞんする"},
};

} // namespace

// Keeps references to the frame, document and state, so these must outlive it. The view learns of
// this object last, when the members it works with are built.
FileCommands::FileCommands(CMainFrame& frame, CPageDocument& document, ApplicationState& app,
                           const FolderDialogClient& library)
    : frame_(frame), document_(document), app_(app),
      handOff_(std::make_unique<ServerHandOff>(frame, document, app, library)),
      output_(std::make_unique<PageOutput>(frame, document, app)) {
    frame_.View().SetFileCommands(this);
}

// Takes the pointer back from the view before the members are destroyed, so the view is not left
// with a dangling one.
FileCommands::~FileCommands() {
    frame_.View().SetFileCommands(nullptr);
}

// The width left for the page list beside a vertical scroll bar of the current style; both ways of
// loading a document are given it.
int FileCommands::ListWidth() {
    return CChildView::kListWidth - QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Depends on the command number alone, not on the state of the document.
bool FileCommands::IsEnabled(int command) const {
    return IsFileCommand(command);
}

bool FileCommands::Run(int command) {
    CChildView& view = frame_.View();
    // Unfinished text or drawing is ended before a command that replaces or outputs the document.
    // Commands chosen from a menu need no entry of their own here, since opening the menu has
    // already ended the editing.
    switch (command) {
    case kCmdNew:
    case kCmdOpenMenu:
    case kCmdSaveMenu:
    case kCmdSavePictures:
    case kCmdPrint:
        view.EndTextEditing();
        view.EndDrawEditing();
        break;
    default:
        break;
    }
    switch (command) {
    case kCmdNew:
        NewDocument();
        break;
    case kCmdOpenMenu:
        view.RefreshAll();
        // Stand-alone, opening skips the menu and goes straight to the file dialog.
        if (app_.standAlone) {
            OpenLocal();
        } else {
            ShowMenu(false);
        }
        break;
    case kCmdSaveMenu:
        view.RefreshAll();
        ShowMenu(true);
        break;
    case kCmdOpenLocal:
        OpenLocal();
        break;
    case kCmdImportOld:
        ImportOld();
        break;
    case kCmdOpenServer:
        // Only opening from the server asks first; saving to it replaces nothing in the window.
        if (MayReplaceDocument()) {
            handOff_->Start(false);
        }
        break;
    case kCmdSaveLocal:
        SaveLocal();
        break;
    case kCmdSaveServer:
        handOff_->Start(true);
        break;
    case kCmdOverwrite:
        Overwrite();
        break;
    case kCmdSavePictures:
        output_->SavePictures();
        break;
    case kCmdPrint:
        output_->Print();
        break;
    default:
        // Tells the caller that the command is not one handled here.
        return false;
    }
    return true;
}

void FileCommands::NewDocument() {
    // Asks even when nothing was changed, unlike MayReplaceDocument.
    if (ShowMessageByKind(&frame_, MessageKind::YesNo,
                          platform::sjis("新しく作りなおしますか？")) != platform::BoxYes) {
        return;
    }
    CChildView& view = frame_.View();
    document_.Reset();
    view.LayoutChildren(view.width(), view.height(), true);
    view.RefreshAll();
    // The new document has no file yet; without this, an overwrite would put it over the binder
    // open before.
    app_.saveLocation.hasSaveLocation = false;
}

void FileCommands::ShowMenu(bool save) {
    QMenu menu(&frame_);
    menu.setObjectName(save ? "saveMenu" : "loadMenu");
    // The arrays have different lengths and so different types; spans give both branches one type.
    for (const MenuEntry& entry : save ? std::span<const MenuEntry>(kSaveMenuEntries)
                                       : std::span<const MenuEntry>(kLoadMenu)) {
        // Without the school server only the computer's entries are there.
        if (save && app_.standAlone &&
            (entry.command == kCmdSaveServer || entry.command == kCmdOverwrite)) {
            continue;
        }
        menu.addAction(QString::fromUtf8(entry.text))->setData(entry.command);
    }
    // exec waits for the choice and returns null when the menu is closed without one. No entry is
    // itself a menu command, so Run is re-entered only one level deep.
    if (const QAction* chosen = menu.exec(CabsToolBar::MenuPlace())) {
        Run(chosen->data().toInt());
    }
}

// An unchanged document may be replaced without a question; a changed one needs a Yes.
bool FileCommands::MayReplaceDocument() {
    return !document_.modified() ||
           ShowMessageByKind(
               &frame_, MessageKind::YesNo,
               platform::sjis("ひらくと、いまのデータがなくなります。よいですか？")) ==
               platform::BoxYes;
}

void FileCommands::ShowStatus(int status) {
    ShowMessageByKind(&frame_, MessageKind::Exclamation, XFILE::GetStatusText(status));
}

// Also called after a failed load, because the document may already have been altered and the
// window must match it.
void FileCommands::ShowOpenedBinder() {
    CChildView& view = frame_.View();
    view.LayoutChildren(view.width(), view.height(), true);
    view.ShowPage(0);
    frame_.StartThumbnailPreparation();
}

void FileCommands::OpenLocal() {
    if (!MayReplaceDocument()) {
        return;
    }
    const std::string path = ChooseFile(
        &frame_, false, {QString::fromUtf8("フォルヴァンデータ (*.qvx)")}, "qvx", "*.qvx");
    if (path.empty()) {
        return;
    }
    // Checked before the document is touched, so a wrong file leaves the open binder and its save
    // location as they were.
    if (!EndsWithExtension(path, ".qvx")) {
        ShowMessageByKind(&frame_, MessageKind::Exclamation,
                          platform::sjis("正しいフォルヴァンデータでないので開けません。"));
        return;
    }
    int status = 0;
    {
        // The inner block ends the wait cursor before a message can appear.
        const platform::ScopedWaitCursor wait;
        status = document_.Open(path, ListWidth());
    }
    SaveLocation& location = app_.saveLocation;
    if (status != 0) {
        ShowStatus(status);
        // What was read of a file that failed is never written over it.
        location.hasSaveLocation = false;
    } else {
        // Recorded only after a successful load, so a later overwrite goes to this very file.
        location.documentPath.SetLocalFile(path);
        location.hasSaveLocation = true;
    }
    ShowOpenedBinder();
}

void FileCommands::ImportOld() {
    if (!MayReplaceDocument()) {
        return;
    }
    const std::string path = ChooseFile(&frame_, false,
                                        {QString::fromUtf8("フォルヴァンデータ (folvane.html)"),
                                         QString::fromUtf8("HTML (*.html)")},
                                        "html", "folvane.html");
    if (path.empty()) {
        return;
    }
    if (!EndsWithExtension(path, ".html")) {
        ShowMessageByKind(&frame_, MessageKind::Exclamation,
                          platform::sjis("htmlファイルでないので開けません。"));
        return;
    }
    // Gives the import the values of the start command by name; nullopt stands for both no start
    // command and an unknown name.
    const StartParameterLookup parameters =
        [this](std::string_view name) -> std::optional<std::string> {
        if (!app_.startCommand) {
            return std::nullopt;
        }
        const auto& values = app_.startCommand->values;
        const auto found = values.find(std::string(name));
        return found == values.end() ? std::nullopt : std::optional<std::string>(found->second);
    };
    int status = 0;
    {
        const platform::ScopedWaitCursor wait;
        status = ImportOldFormat(document_, ListWidth(), path, parameters);
    }
    if (status != 0) {
        const auto& message = document_.page().importMessage;
        // The message sits in a fixed array and ends at its first NUL, or at the array's end when
        // it has none.
        const std::string text(message.data(),
                               std::find(message.begin(), message.end(), '\0') - message.begin());
        std::string shown = XFILE::GetStatusText(status) + "\n" + text;
        // Limits the text to about 1000 bytes. In code page 932 a character can take two bytes, so
        // the place to cut comes from safeCutLength.
        shown.resize(platform::safeCutLength(shown, 1000));
        ShowMessageByKind(&frame_, MessageKind::Exclamation, shown);
    }
    // Cleared even after success: the source is an HTML file of the old format, and an overwrite
    // must not write to it. The binder also counts as modified, so opening another asks first.
    app_.saveLocation.hasSaveLocation = false;
    document_.SetModified(true);
    ShowOpenedBinder();
}

// The local save paths come here when they are cancelled or fail, so that the request to close
// after saving does not stay set.
void FileCommands::FailSave() {
    frame_.m_closeAfterSave = false;
}

void FileCommands::SaveLocal() {
    const std::string path = ChooseFile(
        &frame_, true, {QString::fromUtf8("フォルヴァンデータ (*.qvx)")}, "qvx", "*.qvx");
    if (path.empty()) {
        FailSave();
        return;
    }
    if (!SaveBinderFile(&frame_, document_, path)) {
        FailSave();
        return;
    }
    // Changed only once the file is written; a cancelled or failed save keeps the earlier
    // location.
    SaveLocation& location = app_.saveLocation;
    location.documentPath.SetLocalFile(path);
    location.hasSaveLocation = true;
}

void FileCommands::Overwrite() {
    const SaveLocation& location = app_.saveLocation;
    if (!location.hasSaveLocation) {
        ShowMessageByKind(
            &frame_, MessageKind::Exclamation,
            platform::sjis("ほぞん場所が指定されていません。\n「データーをほぞんする」"
                           "か「サーバーへほぞん」を使ってください。"));
        FailSave();
        return;
    }
    // The server's overwrite is left wholly to the hand-off, so the refresh below serves local
    // files only.
    if (location.documentPath.IsServerLocation()) {
        handOff_->Overwrite();
        return;
    }
    if (!SaveBinderFile(&frame_, document_, location.documentPath.Utf8())) {
        FailSave();
    }
    // Runs after a failed save too, and the save location is kept, so the overwrite can be tried
    // again.
    frame_.View().RefreshAll();
}

} // namespace folvane
