/*
 * Checks whether a label may be edited and turns the text typed into it into a name for the node.
 */
#include "dokubox/shell/app/views/label_rules.h"

#include "platform/qt_text.h"
#include "platform/text.h"

namespace dokubox {

bool AllowRename(CFolderController& controller, const CNodeRef& node) {
    if (node.IsNull()) {
        return false;
    }
    if ((node.GetFlags() & NODE_FLAG_CAN_RENAME) != 0 && !controller.GetProfile().IsTeacher() &&
        node.IsStudentRestricted()) {
        controller.ShowInfo(
            "%s", platform::sjis("この場所では、生徒が名前を変更することはできません。").c_str());
        return false;
    }
    return node.CanRename();
}

std::optional<std::string> NewLabelName(const CNodeRef& node, const QString& text) {
    constexpr std::size_t kMaxLabelBytes = 259;
    std::string name = platform::fromQString(text);
    // The editor limits characters, not bytes: 200 two-byte kana pass it but make 400 bytes, cut
    // here to 258 because byte 259 would split one.
    name.resize(platform::safeCutLength(name, kMaxLabelBytes));
    if (name == node.GetPathPart()) {
        return std::nullopt;
    }
    return name;
}

} // namespace dokubox
