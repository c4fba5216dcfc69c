/*
 * Checks how a profile takes its start parameters, how a script address text is split, and what
 * the two folder kind tables hold. The first test runs one table of cases against a fresh profile
 * per row; the second reuses a single profile to see what survives a refused call. The remaining
 * tests compare fixed inputs and table rows with literal values.
 */
#include "dokubox/shell/profile/folder_kind_tables.h"
#include "dokubox/shell/profile/user_profile.h"

#include <gtest/gtest.h>

namespace dokubox {
namespace {

// The last three fields are expectations: the return value, then the type and class number read
// back afterwards, which are 0 and 0 in the refused rows.
struct ProfileCase {
    const char* name;
    const char* userType;
    const char* loginId;
    const char* classId;
    bool ok;
    int type;
    int classNumber;
};

TEST(UserProfile, StartParametersFollowTheRoleRules) {
    const ProfileCase cases[] = {
        {"pupil keeps class", "2", "p01", "5", true, 2, 5},
        {"teacher drops class", "1", "t01", "5", true, 1, 0},
        {"type 3", "3", "x", "5", false, 0, 0},
        {"type 0", "0", "x", "5", false, 0, 0},
        {"empty type", "", "x", "5", false, 0, 0},
        {"trailing letter", "1a", "x", "5", false, 0, 0},
        {"leading blank", " 1", "x", "5", false, 0, 0},
        {"empty login", "2", "", "5", false, 0, 0},
        {"empty class", "2", "p01", "", true, 2, 0},
    };
    // Each row gets a new profile, so no state passes from one case to the next, and the trace
    // names the row that fails.
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(c.name);
        CUserProfile profile;
        EXPECT_EQ(
            profile.SetFromStartParameters(c.userType, c.loginId, "pw", "Name", "3", c.classId),
            c.ok);
        EXPECT_EQ(profile.GetUserType(), c.type);
        EXPECT_EQ(profile.GetClassId(), c.classNumber);
        EXPECT_EQ(profile.IsTeacher(), c.type == 1);
        EXPECT_EQ(profile.IsStudent(), c.type == 2);
        if (c.ok) {
            EXPECT_EQ(profile.GetLoginCredentials().userName, c.loginId);
            EXPECT_EQ(profile.GetLoginCredentials().password, "pw");
            EXPECT_EQ(profile.GetGrade(), 3);
        } else {
            EXPECT_EQ(profile.GetUserName(), "");
        }
    }
}

TEST(UserProfile, ResetKeepsGradeAndCredentials) {
    CUserProfile profile;
    ASSERT_TRUE(profile.SetFromStartParameters("2", "p", "pw", "N", "4", "2"));
    profile.SetAuthCredentials("dav", "davpw");
    // User type "9" is refused after a good call: the type falls back to 0, while grade 4 and both
    // sets of credentials stay from before.
    EXPECT_FALSE(profile.SetFromStartParameters("9", "p", "pw", "N", "4", "2"));
    EXPECT_EQ(profile.GetUserType(), 0);
    EXPECT_EQ(profile.GetGrade(), 4);
    EXPECT_EQ(profile.GetAuthCredentials().userName, "dav");
    EXPECT_EQ(profile.GetLoginCredentials().userName, "p");
    EXPECT_FALSE(profile.HasKadai());
    EXPECT_FALSE(profile.IsAnonymous());
}

TEST(UserProfile, CgiUrlSplitsIntoScriptAddresses) {
    // Commas separate the fields, yet the one inside the study value belongs to it: "S1,S2" must
    // come back whole.
    ScriptUrls all = SplitCgiUrl("dr=D,user=U,retrv=R,study=S1,S2");
    EXPECT_EQ(all.resourceRoom, "D");
    EXPECT_EQ(all.userDirectory, "U");
    EXPECT_EQ(all.retrieve, "R");
    EXPECT_EQ(all.study, "S1,S2");

    ScriptUrls one = SplitCgiUrl("user=U");
    EXPECT_EQ(one.userDirectory, "U");
    EXPECT_EQ(one.resourceRoom, "");
    EXPECT_EQ(one.retrieve, "");
    EXPECT_EQ(one.study, "");
}

TEST(FolderKindTables, EndWithTheEndRecordAndBinderTableHasOnlyBinderPlaces) {
    const auto normal = FolderKindTable();
    ASSERT_EQ(normal.size(), 14u);
    EXPECT_EQ(normal.back().parentKind, 0);
    const auto binder = BinderKindTable();
    ASSERT_EQ(binder.size(), 7u);
    // Row i of the table must match entry i of both arrays, so order counts too; the closing zeros
    // are the end record.
    const int kinds[] = {17, 9, 19, 10, 18, 11, 0};
    const int masks[] = {7, 7, 4, 6, 5, 2, 0};
    for (std::size_t i = 0; i < binder.size(); ++i) {
        EXPECT_EQ(binder[i].kind, kinds[i]) << i;
        EXPECT_EQ(binder[i].visibility, masks[i]) << i;
    }
    // The bound i + 1 leaves out the end record: with 7 rows, only 0 to 5 are checked.
    for (std::size_t i = 0; i + 1 < binder.size(); ++i) {
        EXPECT_NE(binder[i].kind, 2);
        EXPECT_NE(binder[i].kind, 14);
        EXPECT_NE(binder[i].kind, 27);
        EXPECT_TRUE(binder[i].param.empty());
    }
    EXPECT_EQ(binder.back().parentKind, 0);
}

} // namespace
} // namespace dokubox
