/*
 * Holds the main toolbar as a table of 16-bit words and turns it into button entries, with the
 * tips and names kept beside it. LoadToolbarResource passes the table to ParseToolbarResource,
 * which checks the header and copies the items; BuildToolbarEntries then reads those items in
 * order, taking markers as style changes and numbering the pictures. The order of the items
 * therefore decides which picture a button gets, and the picture row has to follow it.
 */
#include "dokubox/shell/app/frame/toolbar_resource.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/shell/app/views/shell_commands.h"
#include "platform/text.h"

#include <array>

namespace dokubox {

namespace {

// Four header words (a leading 1, picture width, picture height, item count), then the items.
// Adding an item means raising both the count of 11 and the array size of 15, or parsing refuses
// the table.
constexpr std::array<std::uint16_t, 15> kResource217 = {
    1,
    55,
    55,
    11,
    TOOLBAR_MARK_BUTTON,
    ID_HOME,
    ID_PARENT_FOLDER,
    ID_TOGGLE_VIEW_STYLE,
    TOOLBAR_MARK_CHECK,
    ID_TOGGLE_TREE,
    TOOLBAR_MARK_BUTTON,
    ID_COPY,
    ID_PASTE,
    ID_DELETE,
    ID_SAVE_HERE,
};

} // namespace

std::optional<ToolbarResource> ParseToolbarResource(std::span<const std::uint16_t> words) {
    // The size test comes first: it guards the indexing and keeps the unsigned subtraction from
    // wrapping round. For resource 217, 15 - 4 matches the count of 11.
    if (words.size() < 4 || words[0] != 1 || words.size() - 4 != words[3])
        return std::nullopt;
    ToolbarResource resource;
    resource.pictureWidth = words[1];
    resource.pictureHeight = words[2];
    resource.items.assign(words.begin() + 4, words.end());
    return resource;
}

std::optional<ToolbarResource> LoadToolbarResource(int id) {
    if (id != kFolderToolbarResource)
        return std::nullopt;
    return ParseToolbarResource(kResource217);
}

std::vector<ToolbarEntry> BuildToolbarEntries(std::span<const std::uint16_t> items) {
    std::vector<ToolbarEntry> entries;
    // Holds for items ahead of the first marker.
    ToolbarStyle style = ToolbarStyle::CheckGroup;
    int picture = 0;
    int lastPicture = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::uint16_t item = items[i];
        switch (item) {
        case TOOLBAR_MARK_CHECK:
        case TOOLBAR_MARK_BUTTON:
        case TOOLBAR_MARK_CHECKGROUP:
        case TOOLBAR_MARK_DROPDOWN:
            style = item == TOOLBAR_MARK_CHECK      ? ToolbarStyle::Check
                    : item == TOOLBAR_MARK_BUTTON   ? ToolbarStyle::Button
                    : item == TOOLBAR_MARK_DROPDOWN ? ToolbarStyle::DropDown
                                                    : ToolbarStyle::CheckGroup;
            // A marker has a picture in the row too, so the count moves on though no entry is
            // made.
            ++picture;
            continue;
        case TOOLBAR_MARK_WRAP:
            ++picture; // a wrap marker that follows no button
            continue;
        case 0:
            // A separator uses up no picture; it repeats the number of the last button, or 0 if
            // there was none.
            entries.push_back({0, ToolbarStyle::Separator, lastPicture, false});
            continue;
        default:
            break;
        }
        ToolbarEntry entry{item, style, picture, false};
        lastPicture = picture++;
        // A wrap right after a button belongs to that button. It is skipped here, with its picture
        // counted, so that the loop does not meet it again: with button 100 on picture 1, the next
        // button gets 3.
        if (i + 1 < items.size() && items[i + 1] == TOOLBAR_MARK_WRAP) {
            entry.wrap = true;
            ++picture;
            ++i;
        }
        entries.push_back(entry);
    }
    return entries;
}

// Takes tip ids, which match the command ids except for Home with its two texts. ID_HOME and
// ID_SAVE_HERE end in the default and give an empty string.
std::string ToolbarTipString(int id) {
    switch (id) {
    case kHomeTipPupil:
        return platform::sjis("先生の指定した場所に移動します");
    case kHomeTipTeacher:
        return platform::sjis("生徒に開かせたい場所を設定します\n生徒側ではホームボタンを押して\n"
                              "指定したフォルダに移動します");
    case ID_PARENT_FOLDER:
        return platform::sjis("親のフォルダへ移動します");
    case ID_TOGGLE_VIEW_STYLE:
        return platform::sjis("ファイルリストの表示形式を変更します");
    case ID_TOGGLE_TREE:
        return platform::sjis("フォルダーツリーを表示します");
    case ID_COPY:
        return platform::sjis("ファイルをコピーします");
    case ID_PASTE:
        return platform::sjis("ファイルを貼り付けます");
    case ID_DELETE:
        return platform::sjis("ファイルを削除します");
    default:
        return {};
    }
}

// Goes by command id alone, so Home has a single name here, and ID_SAVE_HERE has one although it
// has no tip.
std::string ToolbarButtonName(int command) {
    switch (command) {
    case ID_HOME:
        return platform::sjis("ホーム");
    case ID_PARENT_FOLDER:
        return platform::sjis("親のフォルダへ");
    case ID_TOGGLE_VIEW_STYLE:
        return platform::sjis("表示形式");
    case ID_TOGGLE_TREE:
        return platform::sjis("フォルダーツリー");
    case ID_COPY:
        return platform::sjis("コピー");
    case ID_PASTE:
        return platform::sjis("貼り付け");
    case ID_DELETE:
        return platform::sjis("削除");
    case ID_SAVE_HERE:
        return platform::sjis("ここへ保存");
    default:
        return {};
    }
}

} // namespace dokubox
