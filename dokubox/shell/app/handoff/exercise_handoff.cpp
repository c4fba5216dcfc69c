/*
 * Checks an opened file by its extension and by the area it lies in, then sends it to the retrieve
 * script. HandOverForExercise drives the rest: ExerciseAreaKind climbs the tree, ExerciseRefusal
 * turns the kind found into a text or a pass, and a file that passes goes out as one request. Only
 * after the script has taken it is the reply recorded and the owner told to close.
 */
#include "dokubox/shell/app/handoff/exercise_handoff.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/server/scripts/retrieve_request.h"
#include "platform/message_box.h"
#include "platform/text.h"
#include "service/dav/dav_url.h"

#include <QWidget>

namespace dokubox {

namespace {

void ShowBox(QWidget* owner, const std::string& text, platform::BoxIcon icon) {
    platform::MessageBoxRequest box;
    box.owner = owner;
    box.caption = platform::sjis("ﾄﾞｸﾎﾞｯｸｽ");
    box.text = text;
    box.icon = icon;
    platform::showMessageBox(box);
}

// The extension of a server URL's path with its dot, "" when its last
// element has none.
std::string PathExtension(const std::string& url) {
    const std::optional<service::DavUrl> parsed = service::ParseDavUrl(url);
    if (!parsed)
        return {};
    const std::string& path = parsed->path;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a folder: for "/a.b/c" the dot is at 2 and the slash
    // at 4, so the result is empty.
    return dot == std::string::npos || (slash != std::string::npos && dot < slash)
               ? std::string()
               : path.substr(dot);
}

} // namespace

int ExerciseAreaKind(const CFolderNode& file) {
    int area = 0;
    // The last kind stored wins. For a file in a subfolder of the school-shared folder, area holds
    // the subfolder's kind first, then NODE_SCHOOL_SHARED, and the folder area above ends the walk
    // before it is stored.
    for (const CFolderNode* node = file.GetParent(); node != nullptr; node = node->GetParent()) {
        const int kind = node->GetKind();
        if (kind == NODE_ROOT || kind == NODE_FOLDER_AREA || kind == NODE_BINDER_AREA)
            break;
        area = kind;
    }
    return area;
}

std::optional<std::string> ExerciseRefusal(int areaKind) {
    const char* name = nullptr;
    switch (areaKind) {
    case NODE_SCHOOL_SHARED:
    case NODE_CLASS_BINDER:
    case NODE_RESOURCE_ROOM:
    case NODE_RESOURCE_FOLDER:
    case NODE_RESOURCE_ITEM:
    case NODE_CLASS_BINDER_LIST:
        return std::nullopt;
    case NODE_PERSONAL_FOLDER:
        name = "個人のフォルダ";
        break;
    case NODE_TEACHER_SHARED:
        name = "先生共有のフォルダ";
        break;
    case NODE_PERSONAL_BINDER:
        name = "個人のフォルヴァン";
        break;
    case NODE_BINDER_SUBFOLDER:
        name = "学級のフォルヴァン";
        break;
    case NODE_STUDENT_BINDER_LIST:
    case NODE_STUDENT_BINDER_YEAR:
    case NODE_STUDENT_BINDER_GRADE:
    case NODE_STUDENT_BINDER_CLASS:
    case NODE_STUDENT_BINDER:
        name = "生徒の個人フォルヴァン";
        break;
    case NODE_STUDENT_FOLDER_LIST:
    case NODE_STUDENT_FOLDER_YEAR:
    case NODE_STUDENT_FOLDER_GRADE:
    case NODE_STUDENT_FOLDER_CLASS:
    case NODE_STUDENT_FOLDER:
        name = "生徒の個人フォルダ";
        break;
    case NODE_MUNICIPALITY_SHARED:
        name = "自治体共有のフォルダ";
        break;
    // The 0 that ExerciseAreaKind gives for a file without an area is refused here too, under the
    // name of the home place.
    case NODE_NONE:
    case NODE_YEAR_TEACHER_SHARED:
    case NODE_DAV_SUBFOLDER:
    case NODE_DAV_FILE:
    case NODE_BINDER_DOCUMENT:
    case NODE_HOME:
    case NODE_CLASS_BINDER_YEAR:
    case NODE_CLASS_BINDER_GRADE:
    case NODE_CLASS_BINDER_OF_CLASS:
    case 32:
        name = "ホーム";
        break;
    default:
        // An empty text is still a refusal, because the optional holds a value; nullopt alone lets
        // the material through.
        return std::string();
    }
    return platform::sjis(std::string("[") + name +
                          "]にある教材は出題できません。\n\n出題したい教材を、\n"
                          "[校内共有のフォルダ][学級のフォルヴァン][資料室]などに\n"
                          "コピーしてから出題してください。");
}

bool HandOverForExercise(CFolderController& controller, CFolderNode& file, QWidget* owner) {
    const std::string path = file.GetPath();
    // Letter case counts here, so "a.QVX" is turned away without a box, although the save-here
    // rules accept that ending.
    if (PathExtension(path) != ".qvx")
        return false;
    // The area is checked before a request exists, so refused material never reaches the script.
    if (const auto refusal = ExerciseRefusal(ExerciseAreaKind(file))) {
        ShowBox(owner, *refusal, platform::BoxIcon::None);
        return false;
    }
    const StartValues& start = controller.GetStartValues();
    RetrieveChoice choice;
    choice.userType = controller.GetProfile().GetUserType();
    choice.userId = start.userId;
    choice.requestId = start.requestId;
    choice.pathName = path;
    choice.fileName = file.GetName();
    CRetrieveRequest request(controller, start.scripts.retrieve);
    if (!request.Send(choice)) {
        // The teacher must not believe the exercise was set.
        ShowBox(owner, platform::sjis("検索結果の送信に失敗しました。"),
                platform::BoxIcon::Warning);
        return false;
    }
    // Set before the close is queued, so the reply already counts as sent when the close is
    // handled.
    controller.SetReplySent();
    if (owner != nullptr)
        QMetaObject::invokeMethod(owner, &QWidget::close, Qt::QueuedConnection);
    return true;
}

} // namespace dokubox
