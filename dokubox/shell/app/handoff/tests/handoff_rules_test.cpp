// The rules behind the hand-offs to the binder and the exercise choice, without a window.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/node_kinds.h"
#include "dokubox/shell/app/handoff/binder_answers.h"
#include "dokubox/shell/app/handoff/exercise_handoff.h"
#include "dokubox/shell/app/handoff/save_here.h"
#include "dokubox/shell/app/handoff/save_name_dialog.h"
#include "platform/ascii.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace dokubox {
namespace {

// Covers the names where a looser check would go wrong: "qvx" has no dot and gets the ending,
// ".qvx" is nothing but the ending and stays, and "a.qvx.bak" has it in the middle and gets
// another.
TEST(SaveHereRules, TheBinderExtensionIsAddedUnlessThere) {
    const std::pair<const char*, const char*> cases[] = {
        {"abc", "abc.qvx"}, {"abc.QVX", "abc.QVX"},         {"abc.Qvx", "abc.Qvx"},
        {"qvx", "qvx.qvx"}, {"data.txt", "data.txt.qvx"},   {".qvx", ".qvx"},
        {" ", " .qvx"},     {"a.qvx.bak", "a.qvx.bak.qvx"},
    };
    for (const auto& [name, sent] : cases)
        EXPECT_EQ(WithBinderExtension(name), sent) << name;
}

// Pairs refused names with near neighbours that must pass, such as "..x" beside "x..y", so that a
// rule made too strict fails here as well as one made too loose.
TEST(SaveHereRules, ANameThatWouldLeaveItsFolderIsRefused) {
    const std::pair<std::string, bool> cases[] = {
        {"", false},
        {" ", true},
        {"x..y", true},
        {"..x", false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {"a\tb", false},
        {std::string("a\x7F"), false},
        {std::string("a\0b", 3), false},
        {platform::sjis("表"), true}, // 95 5C: its second byte is no backslash
        {platform::sjis("ソフト"), true},
    };
    // The names are printed as hex because some hold control characters, a zero byte or code page
    // 932 text.
    for (const auto& [name, accepted] : cases)
        EXPECT_EQ(IsAcceptableSaveName(name), accepted) << platform::hexText(name);
}

// Takes kinds straight to ExerciseRefusal, without a node tree, so the walk of ExerciseAreaKind is
// not part of this test.
TEST(ExerciseRules, AreasThatMaySetExercisesAndTheNamesOfTheRest) {
    for (const int kind : {NODE_SCHOOL_SHARED, NODE_CLASS_BINDER, NODE_RESOURCE_ROOM,
                           NODE_RESOURCE_FOLDER, NODE_RESOURCE_ITEM, NODE_CLASS_BINDER_LIST})
        EXPECT_FALSE(ExerciseRefusal(kind)) << kind;
    // Written out here once more rather than taken from the code, so a change to the wording has
    // to be made in both places.
    const std::string tail = platform::sjis(
        "]にある教材は出題できません。\n\n出題したい教材を、\n"
        "[校内共有のフォルダ][学級のフォルヴァン][資料室]などに\nコピーしてから出題してください。");
    // A sample with at least one kind for each area name, not the full list of refused kinds.
    const std::pair<int, const char*> refused[] = {
        {0, "ホーム"},
        {NODE_PERSONAL_FOLDER, "個人のフォルダ"},
        {NODE_TEACHER_SHARED, "先生共有のフォルダ"},
        {NODE_DAV_SUBFOLDER, "ホーム"},
        {NODE_PERSONAL_BINDER, "個人のフォルヴァン"},
        {NODE_BINDER_SUBFOLDER, "学級のフォルヴァン"},
        {NODE_STUDENT_BINDER_LIST, "生徒の個人フォルヴァン"},
        {NODE_STUDENT_FOLDER_CLASS, "生徒の個人フォルダ"},
        {32, "ホーム"},
        {NODE_MUNICIPALITY_SHARED, "自治体共有のフォルダ"},
    };
    for (const auto& [kind, name] : refused)
        EXPECT_EQ(ExerciseRefusal(kind), "[" + platform::sjis(name) + tail) << kind;
    // An unknown kind gives a present but empty text. Comparing with "" fails for nullopt, so the
    // two results stay apart.
    EXPECT_EQ(ExerciseRefusal(99), "");
}

// Checks the reading of "HWND" and both uses of a handle that need no window on the other side.
TEST(BinderAnswers, TheBindersWindowAndTheAnnouncement) {
    std::map<std::string, std::string> params;
    // Nothing is in the map yet, so this is the missing key; the last pair below is the key with
    // an empty value.
    EXPECT_EQ(BinderWindow(params), 0);
    for (const auto& [text, handle] : std::vector<std::pair<std::string, int>>{
             {"1312", 1312}, {"-5", -5}, {"12ab", 12}, {"x", 0}, {"", 0}}) {
        params["HWND"] = text;
        EXPECT_EQ(BinderWindow(params), handle) << text;
    }
    EXPECT_EQ(WindowAnswer(1312), "+HWND+1312");
    // Handle 0 is turned down before any message is sent, which is why no binder has to run for
    // this.
    EXPECT_FALSE(SendBinderAnswer(0, "+CANCELED+"));
}

} // namespace
} // namespace dokubox
