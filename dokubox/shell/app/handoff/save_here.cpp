/*
 * Turns the node the user points at into a server location and answers the binder with it. In save
 * mode the name passes through CSaveNameDialog and then MayOverwrite; in load mode the node must
 * already be a binder file and no dialog is shown. The binder's window is looked up last, after
 * the user's answers, and the reply is recorded before the frame is closed.
 */
#include "dokubox/shell/app/handoff/save_here.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/server/dav/dav_session.h"
#include "dokubox/shell/app/handoff/binder_answers.h"
#include "dokubox/shell/app/handoff/save_name_dialog.h"
#include "platform/ascii.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "service/dav/dav_url.h"
#include "service/handoff/handoff_texts.h"
#include "service/text/path_util.h"

#include <QApplication>
#include <QWidget>

namespace dokubox {

namespace {

constexpr std::string_view kBinderExtension = ".qvx";

// A box without owner, caption "ﾄﾞｸﾎﾞｯｸｽ" and an OK button.
void Refuse(const std::string& text) {
    platform::MessageBoxRequest box;
    box.caption = platform::sjis("ﾄﾞｸﾎﾞｯｸｽ");
    box.text = text;
    platform::showMessageBox(box);
}

bool HasBinderExtension(std::string_view name) {
    // The length is tested first because size() - 4 would wrap around for a shorter name.
    return name.size() >= kBinderExtension.size() &&
           platform::equalsIgnoringAsciiCase(name.substr(name.size() - kBinderExtension.size()),
                                             kBinderExtension);
}

// The last element of the location's server path.
std::string DisplayName(const std::string& location) {
    const std::optional<service::DavUrl> parsed = service::ParseDavUrl(location);
    std::string folder, name;
    // A location that does not parse as a server URL is split as it stands, so the questions still
    // have a name to show.
    service::SplitLocalPath(parsed ? parsed->path : location, folder, name);
    return name;
}

// The overwrite questions of a save over a place that exists (or could not be
// looked up); true when the save may go on.
bool MayOverwrite(CFolderController& controller, const CFolderNode& node,
                  const std::string& location, const std::string& fileName) {
    DavEntry entry;
    const int found = controller.GetDavSession().StatPath(location, entry);
    // 1 lets the save go on without a question. 0 means the entry was filled in; other results
    // still lead to the overwrite question, but say nothing about a template.
    if (found == 1)
        return true;
    if (!node.CanDelete()) {
        Refuse(fileName + platform::sjis("には上書きできません"));
        return false;
    }
    const std::string shown = DisplayName(location);
    const std::string caption = platform::sjis("上書き確認");
    // The text goes in as an argument of "%s", so a percent sign in a file name is not read as a
    // format.
    if (controller.Confirm(
            caption, platform::BoxYes, "%s",
            (shown + platform::sjis("はすでに存在しています。上書きしますか？")).c_str()) !=
        platform::BoxYes)
        return false;
    // The entry is trusted for the template flag only after a lookup that gave 0.
    if (found != 0 || !entry.IsTemplate())
        return true;
    if (!controller.GetProfile().IsTeacher()) {
        Refuse(shown + platform::sjis("はひな型です。生徒は上書きできません。"));
        return false;
    }
    // A teacher answers twice for a template: once for the existing file, once for its being a
    // template.
    return controller.Confirm(caption, platform::BoxYes, "%s",
                              (shown + platform::sjis("はひな型です。上書きしますか？")).c_str()) ==
           platform::BoxYes;
}

} // namespace

std::string WithBinderExtension(std::string_view name) {
    std::string result(name);
    if (!HasBinderExtension(name))
        result += kBinderExtension;
    return result;
}

void SaveHere(CFolderController& controller, QWidget* frame) {
    const bool saving = controller.GetStartValues().saveLoad == service::kSaveLoadSave;
    CFolderNode* node = controller.GetFocusedNode(false);
    if (node == nullptr)
        node = controller.GetFocusedNode(true);
    if (node == nullptr)
        node = controller.GetCurrentFolder();
    if (node == nullptr)
        return;
    CNodeRef held(node); // a refresh while a box is open may take the node

    CSaveNameDialog dialog;
    dialog.m_allowTemplate = controller.GetProfile().IsTeacher() ? 1 : 0;
    std::string location;
    if (node->IsFolder()) {
        location = node->GetPath();
    } else {
        // The dialog object carries the name in load mode too, where it is never shown. In save
        // mode this is the text the box starts with.
        dialog.m_name = node->GetPathPart();
        const CFolderNode* parent = node->GetParent();
        location = parent != nullptr ? parent->GetPath() : std::string();
    }
    if (location.empty())
        return;
    if (saving) {
        // The dialog runs its own event loop, so the node may be gone when it returns; held tells,
        // and node must not be used after that.
        if (dialog.DoModal(QApplication::activeWindow()) != 1 || held.IsNull())
            return;
    } else if (node->IsFolder() || !HasBinderExtension(dialog.m_name)) {
        // Opening: only a binder file can be opened, and the binder would be
        // sent a name that is not there.
        return;
    }
    const std::string fileName = WithBinderExtension(dialog.m_name);
    const std::string_view prefix =
        dialog.m_template != 0 ? service::kReplyTemplateOn : service::kReplyTemplateOff;
    // No separator is added: the folder's path has to end with its slash already.
    location += fileName;
    if (saving && !MayOverwrite(controller, *node, location, fileName))
        return;

    const platform::WindowHandle binder = LoggedBinderWindow(controller);
    if (binder == 0)
        return;
    // The result is not looked at; the reply counts as sent and the frame closes even when the
    // text could not be delivered.
    SendBinderAnswer(binder, std::string(prefix) + location);
    controller.SetReplySent();
    if (frame != nullptr)
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
}

} // namespace dokubox
