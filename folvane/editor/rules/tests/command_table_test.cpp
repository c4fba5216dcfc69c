// The command table against the tool bars' tables and the keys: each
// command is listed once, every button a bar shows sends a command of the
// view, and the names stand for the commands whose menu texts they are named
// after, where the user meets them.

#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/editor_commands.h"
#include "folvane/editor/rules/tool_bar_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace folvane {
namespace {

TEST(CommandTableTest, EachCommandIsListedOnceAndEveryButtonSendsOneOfTheView) {
    std::set<int> ids;
    for (const EditorCommand& command : EditorCommands()) {
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
    }
    for (const ToolBarTable table :
         {kFileBarTable, kObjectBarTable, kPageBarTable, kTeacherPageBarTable, kTextBarTable,
          kRichTextBarTable, kPeelSealBarTable, kShapeBarTable, kStickyNoteBarTable,
          kQuestionBarTable, kPictureBarTable, kArrangeBarTable}) {
        for (const ToolButtonSpec& button : table) {
            const EditorCommand* command = FindEditorCommand(button.command);
            ASSERT_NE(command, nullptr) << button.command;
            EXPECT_EQ(command->window, CommandWindow::View) << button.command;
        }
    }
}

// The commands of a menu text, found by the text, and where the user meets
// each: the same text on four bars is four commands, each sent by its own
// bar's button; the page list's and the page edit window's "コピー" are their
// windows'; the view's copy is the one Ctrl+C sends; the preview is the file
// bar's.
TEST(CommandTableTest, EachNameIsTheCommandOfItsMenuTextWhereTheUserMeetsIt) {
    using Commands = std::map<int, CommandWindow>;
    const auto commandsOf = [](std::string_view text) {
        Commands found;
        for (const EditorCommand& command : EditorCommands()) {
            if (command.text == text) {
                found.emplace(command.id, command.window);
            }
        }
        return found;
    };
    constexpr CommandWindow kView = CommandWindow::View;
    const struct {
        const char* text;
        Commands commands;
    } texts[] = {
        {"イタリック",
         {{kCmdItalic, kView},
          {kCmdSealItalic, kView},
          {kCmdStickyNoteItalic, kView},
          {kCmdQuestionItalic, kView}}},
        {"コピー",
         {{kCmdPageListCopy, CommandWindow::PageList}, {kCmdObjectCopy, CommandWindow::PageEdit}}},
        {"ｺﾋﾟｰ(&C)\tCtrl+C", {{kCmdCopy, kView}}},
        {"プレビュー", {{kCmdPreview, kView}}},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(commandsOf(t.text), t.commands) << t.text;
    }

    const auto sends = [](ToolBarTable bar, int command) {
        return std::any_of(bar.begin(), bar.end(),
                           [command](const ToolButtonSpec& b) { return b.command == command; });
    };
    const struct {
        const char* name;
        ToolBarTable bar;
        int italic;
    } bars[] = {
        {"text", kTextBarTable, kCmdItalic},
        {"rich text", kRichTextBarTable, kCmdItalic},
        {"peel seal", kPeelSealBarTable, kCmdSealItalic},
        {"sticky note", kStickyNoteBarTable, kCmdStickyNoteItalic},
        {"question", kQuestionBarTable, kCmdQuestionItalic},
    };
    for (const auto& b : bars) {
        for (const int italic :
             {kCmdItalic, kCmdSealItalic, kCmdStickyNoteItalic, kCmdQuestionItalic}) {
            EXPECT_EQ(sends(b.bar, italic), italic == b.italic) << b.name << " " << italic;
        }
    }
    EXPECT_TRUE(sends(kFileBarTable, kCmdPreview));
    EXPECT_EQ(AcceleratorCommand(Qt::Key_C, Qt::ControlModifier), kCmdCopy);
}

} // namespace
} // namespace folvane
