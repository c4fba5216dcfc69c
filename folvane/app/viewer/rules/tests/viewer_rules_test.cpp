// The viewer's layout arithmetic, its wheel and the keys of a viewer start
// file.

#include "folvane/app/viewer/rules/viewer_parameters.h"
#include "folvane/app/viewer/rules/viewer_rules.h"
#include "platform/text.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace folvane {
namespace {

// A start that passes with 0. It has no ResultType, so ExID, KyozaiID and ResultID may be absent,
// and the optional Grade and ClassID are left out too.
std::map<std::string, std::string> FullStart() {
    return {{"CgiURL", "http://school/cgi?a=1&study=/cgi-bin/study.cgi"},
            {"ServerURL", "http://school/"},
            {"AuthID", "auth"},
            {"AuthPass", "secret"},
            {"KyozaiPath", "http://school/dav/12/a.qvx"},
            {"SchoolID", "12"},
            {"UserType", "2"},
            {"UserID", "5"},
            {"LoginID", "pupil"},
            {"LoginPass", "pw"},
            {"GroupID", "g"},
            {"ServerType", "1"},
            {"SchoolName", "s"},
            {"UserName", "u"}};
}

TEST(ViewerParametersTest, MissingKeysGiveTheirNumbers) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> edit; // "" value: removed
        int message;
    };
    // With ServerURL (3) and LoginID (13) both gone the answer is 3, since ServerURL is checked
    // earlier. The two script cases sit on either side of the limit: 4096 characters pass, 4097
    // give 2.
    const Case cases[] = {
        {"complete, no ResultType", {}, 0},
        {"ResultType 0 needs no exercise keys", {{"ResultType", "0"}}, 0},
        {"ResultType 2 without ExID", {{"ResultType", "2"}}, 10},
        {"no CgiURL", {{"CgiURL", ""}}, 1},
        {"CgiURL without study=", {{"CgiURL", "http://school/cgi-bin/x.cgi"}}, 1},
        {"no UserID", {{"UserID", ""}}, 9},
        {"no UserName", {{"UserName", ""}}, 18},
        {"first missing wins", {{"ServerURL", ""}, {"LoginID", ""}}, 3},
        {"too long a script", {{"CgiURL", "x?study=" + std::string(4097, 'a')}}, 2},
        {"longest script", {{"CgiURL", "x?study=" + std::string(4096, 'a')}}, 0},
    };
    for (const Case& c : cases) {
        // Each case edits its own copy, so no removed key carries over to the next one.
        std::map<std::string, std::string> values = FullStart();
        for (const auto& [key, value] : c.edit) {
            if (value.empty()) {
                // The key has to go altogether: the reader's key tables test only whether a key is
                // present, so an empty value would count as given.
                values.erase(key);
            } else {
                values[key] = value;
            }
        }
        SessionParameters session;
        EXPECT_EQ(ReadViewerParameters(values, session), c.message) << c.name;
    }
}

TEST(ViewerParametersTest, ValuesLandInTheSession) {
    std::map<std::string, std::string> values = FullStart();
    // A number other than 0 makes the three exercise keys required, so they are set here as well.
    values["ResultType"] = "2";
    values["ExID"] = "7";
    values["KyozaiID"] = "8";
    values["ResultID"] = "9";
    values["Grade"] = "3";
    SessionParameters session;
    ASSERT_EQ(ReadViewerParameters(values, session), 0);
    EXPECT_EQ(session.StudyCgi, "/cgi-bin/study.cgi");
    EXPECT_EQ(session.ResultType, 2);
    EXPECT_EQ(session.ExID, "7");
    EXPECT_EQ(session.ResultID, "9");
    EXPECT_EQ(session.Grade, "3");
    // ClassID is optional and was not given, so the member keeps its empty default.
    EXPECT_EQ(session.ClassID, "");
    EXPECT_EQ(session.AuthPass, "secret");
}

TEST(ViewerParametersTest, MessageTexts) {
    // One digit is padded with a space to two places, which is why a blank follows the comma.
    EXPECT_EQ(platform::cp932ToUtf8(ViewerParameterMessage(1)), "パラメータが不正です(起動時, 1)");
    EXPECT_EQ(platform::cp932ToUtf8(ViewerParameterMessage(10)), "パラメータが不正です(起動時,10)");
}

TEST(ViewerRulesTest, Wheel) {
    // The largest positions are 0 for plain, 976 - 488 = 488 for tall and 0 for noRoom.
    const ViewerScroll plain{720, 540, 540, 0};
    const ViewerScroll tall{650, 488, 976, 0};
    const ViewerScroll noRoom{650, 488, 488, 0};
    ViewerScroll bottom = tall;
    bottom.position = tall.MaxPosition();
    struct Case {
        const char* name;
        ViewerScroll scroll;
        bool question;
        int delta, page, pages;
        WheelAction action;
        int position;
    };
    // A notch of 120 moves tall by 488 / 8 = 61. A delta of 240 moves it by the whole visible
    // height, 488, which is exactly its bottom. From the bottom, or without room, the same turn
    // changes the page instead.
    const Case cases[] = {
        {"plain page down", plain, false, -120, 0, 3, WheelAction::NextPage, 0},
        {"plain page up", plain, false, 120, 1, 3, WheelAction::PreviousPage, 0},
        {"plain last page down", plain, false, -120, 2, 3, WheelAction::Nothing, 0},
        {"one page", plain, false, -120, 0, 1, WheelAction::Nothing, 0},
        {"question line down", tall, true, -120, 0, 3, WheelAction::Scroll, 61},
        {"question page down", tall, true, -240, 0, 3, WheelAction::Scroll, 488},
        {"question top up", tall, true, 120, 1, 3, WheelAction::PreviousPage, 0},
        {"question bottom down", bottom, true, -120, 0, 3, WheelAction::NextPage, 488},
        {"no room down turns to the next page", noRoom, true, -120, 0, 3, WheelAction::NextPage, 0},
        {"no room up", noRoom, true, 120, 1, 3, WheelAction::PreviousPage, 0},
    };
    for (const Case& c : cases) {
        const WheelResult result = DecideWheel(c.scroll, c.question, c.delta, c.page, c.pages);
        EXPECT_EQ(result.action, c.action) << c.name;
        // Only a scroll carries a new position; the other actions hand back the old one.
        if (c.action == WheelAction::Scroll) {
            EXPECT_EQ(result.position, c.position) << c.name;
        }
    }
}

// The wide area would need a height of 0.75 * 1000 = 750, more than its 540, so the height is 540
// and the width 540 / 0.75 = 720. The narrow area needs only 488 of its 1000, so its full width is
// used.
TEST(ViewerRulesTest, CanvasFitsTheAreaByTheVisibleAspect) {
    // Wide area: as high as the area, centred across.
    EXPECT_EQ(FitViewerCanvas(QRect(10, 80, 1000, 540), {720, 540, 540, 0}),
              QRect(10 + (1000 - 720) / 2, 80, 720, 540));
    // Narrow area: as wide as the area, centred down.
    EXPECT_EQ(FitViewerCanvas(QRect(0, 0, 650, 1000), {650, 488, 976, 0}),
              QRect(0, (1000 - 488) / 2, 650, 488));
    // The usable area is 1268 by 1012. The page's 1.33 is wider than the area's 1.25, so the width
    // decides: 1268 * 540 / 720 = 951.
    EXPECT_EQ(FullScreenCanvas(QSize(1280, 1024), 720, 540), QRect(0, (1012 - 951) / 2, 1268, 951));
    // A question page counts as 976 high whatever its total height: 976 * 325 / 650 = 488, with
    // the 700 unused. The other page uses its own: 540 * 360 / 720 = 270.
    EXPECT_EQ(CachedPictureHeight({650, 488, 700, 0}, true, 325), 488);
    EXPECT_EQ(CachedPictureHeight({720, 540, 540, 0}, false, 360), 270);
}

TEST(ViewerRulesTest, ControlPlacesAndEdit) {
    const auto find = [](const std::vector<ViewerControlPlace>& places, int id) {
        for (const ViewerControlPlace& place : places) {
            if (place.id == id) {
                return place;
            }
        }
        // An unknown id gives a default place, which is shown, so the checks for hidden controls
        // fail if the id is not in the list.
        return ViewerControlPlace{};
    };
    const auto preview = ViewerControlPlaces(1, false);
    EXPECT_EQ(find(preview, 2).rect, QRect(810, 15, 60, 60));
    EXPECT_FALSE(find(preview, 1100).shown);
    EXPECT_FALSE(find(preview, 1107).shown);
    EXPECT_EQ(find(ViewerControlPlaces(0, true), 2).rect.x(), 935);
    EXPECT_EQ(find(ViewerControlPlaces(0, false), 2).rect.x(), 855);
    // In the preview the first shown button starts at x 20, the close button ends at 810 + 60 =
    // 870, and the buttons end at 15 + 60 = 75.
    EXPECT_EQ(ViewerMinimumClientSize(1, false), QSize(20 + 870, 75 + 100));

    EXPECT_TRUE(ViewerShowsEdit("http://s/sw/point_fvln/kyozai/a.qvx", false));
    // Differs only in the last of the 21 characters compared.
    EXPECT_FALSE(ViewerShowsEdit("http://s/sw/point_fvln/kyozaX/a.qvx", false));
    EXPECT_FALSE(ViewerShowsEdit("http://s/dav/a.qvx", false));
    EXPECT_TRUE(ViewerShowsEdit("http://s/dav/a.qvx", true));

    EXPECT_EQ(ScaleStrokePoint({100, 50}, {200, 100}, {300, 150}), QPoint(150, 75));
    // Ten twelfths of 1200 are 1000: a client of 500 fits in that, one of 1100 takes the whole
    // screen width from x 0.
    EXPECT_EQ(ViewerWindowPlace(QSize(1200, 960), 500), QRect(100, 80, 1000, 800));
    EXPECT_EQ(ViewerWindowPlace(QSize(1200, 960), 1100), QRect(0, 80, 1200, 800));
}

} // namespace
} // namespace folvane
