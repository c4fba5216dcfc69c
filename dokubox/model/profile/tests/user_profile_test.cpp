/*
 * Checks how the profile takes its start values and how the script addresses are cut out of one
 * string. A table runs accepted and refused values through a fresh profile each. A second test
 * reuses one profile to show what survives a refused call, and the last covers a full address
 * string and one with a single key.
 */
#include "dokubox/model/profile/user_profile.h"

#include <gtest/gtest.h>

namespace dokubox {
namespace {

// The last three fields are what is expected after the call; a refused row expects type 0 and
// class 0, as Reset leaves them.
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
    for (const ProfileCase& c : cases) {
        // The trace adds the row's name to a failure message, since all rows share the same
        // expectations.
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
    // "9" passes the digit check but is neither role, so the call is refused before the grade or
    // the credentials are touched.
    EXPECT_FALSE(profile.SetFromStartParameters("9", "p", "pw", "N", "4", "2"));
    EXPECT_EQ(profile.GetUserType(), 0);
    EXPECT_EQ(profile.GetGrade(), 4);
    EXPECT_EQ(profile.GetAuthCredentials().userName, "dav");
    EXPECT_EQ(profile.GetLoginCredentials().userName, "p");
    EXPECT_FALSE(profile.HasKadai());
    EXPECT_FALSE(profile.IsAnonymous());
}

TEST(UserProfile, CgiUrlSplitsIntoScriptAddresses) {
    // The study value contains a comma itself, which shows that it runs to the end and not to the
    // next comma.
    ScriptUrls all = SplitCgiUrl("dr=D,user=U,retrv=R,home=H,study=S1,S2");
    EXPECT_EQ(all.resourceRoom, "D");
    EXPECT_EQ(all.userDirectory, "U");
    EXPECT_EQ(all.retrieve, "R");
    EXPECT_EQ(all.home, "H");
    EXPECT_EQ(all.study, "S1,S2");

    // Keys that are absent give empty addresses and do not disturb the one present.
    ScriptUrls one = SplitCgiUrl("user=U");
    EXPECT_EQ(one.userDirectory, "U");
    EXPECT_EQ(one.resourceRoom, "");
    EXPECT_EQ(one.retrieve, "");
    EXPECT_EQ(one.home, "");
    EXPECT_EQ(one.study, "");
}

} // namespace
} // namespace dokubox
