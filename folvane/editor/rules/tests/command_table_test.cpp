// The command table against the tool bars' tables and the numbers the
// commands carry: each command is listed once, every button a bar shows
// sends a command of the view, and the names stand for the commands whose
// menu texts they are named after.

#include "folvane/editor/rules/command_ids.h"
#include "folvane/editor/rules/editor_commands.h"
#include "folvane/editor/rules/tool_bar_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

// The numbers themselves: the same text on four bars, the three copies of
// three windows, and the preview.
TEST(CommandTableTest, TheNamesStandForTheNumbersOfTheirMenuTexts) {
    const struct {
        int id;
        int number;
        const char* text;
        CommandWindow window;
    } cases[] = {
        {kCmdPreview, 32771, "プレビュー", CommandWindow::View},
        {kCmdItalic, 32789, "イタリック", CommandWindow::View},
        {kCmdSealItalic, 32811, "イタリック", CommandWindow::View},
        {kCmdStickyNoteItalic, 32842, "イタリック", CommandWindow::View},
        {kCmdQuestionItalic, 32881, "イタリック", CommandWindow::View},
        {kCmdCopy, 57634, "ｺﾋﾟｰ(&C)\tCtrl+C", CommandWindow::View},
        {kCmdPageListCopy, 32994, "コピー", CommandWindow::PageList},
        {kCmdObjectCopy, 32871, "コピー", CommandWindow::PageEdit},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.id, c.number) << c.text;
        const EditorCommand* command = FindEditorCommand(c.number);
        ASSERT_NE(command, nullptr) << c.number;
        EXPECT_EQ(std::string(command->text), c.text) << c.number;
        EXPECT_EQ(command->window, c.window) << c.number;
    }
}

} // namespace
} // namespace folvane
