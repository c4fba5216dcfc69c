// The study report: which records go out under a result type, the score
// they carry, and the records as the study script under the test server
// keeps them.

#include "folvane/app/start/session_parameters.h"
#include "folvane/app/study/study_result.h"
#include "folvane/document/testing/document_fixture.h"
#include "outside/cipher/testing/cipher_registration.h"
#include "outside/school-scripts/testing/school_scripts_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace folvane {
namespace {

// An empty text behind the key still counts as found: the call returns 0 and sets an empty
// address.
TEST(StudyResultRules, StudyScriptIsWhatFollowsStudyInCgiUrl) {
    struct Case {
        std::string cgiUrl;
        int result;
        std::string studyCgi; // after the call, which starts with "before"
    };
    const std::string script = "http://school.example/cgi/study.cgi";
    // The last two rows stand on either side of the limit: 4096 characters pass, 4097 give 2 and
    // leave the output alone.
    const Case cases[] = {
        {"dr=http://school.example/cgi/dr.cgi;study=" + script, 0, script},
        {"study=" + script + "?a=1", 0, script + "?a=1"},
        {"study=", 0, ""},
        // Without "study=" no address is made up from the text.
        {"dr=http://school.example/cgi/dr.cgi", 1, "before"},
        {"", 1, "before"},
        {"study=" + std::string(kMaxStudyCgi, 'x'), 0, std::string(kMaxStudyCgi, 'x')},
        {"study=" + std::string(kMaxStudyCgi + 1, 'x'), 2, "before"},
    };
    for (const Case& c : cases) {
        // The preset text tells an untouched output from the row whose address really is empty.
        std::string studyCgi = "before";
        // The message is cut to 60 characters because the two limit rows are over 4000 long.
        EXPECT_EQ(StudyCgiFromCgiUrl(c.cgiUrl, studyCgi), c.result) << c.cgiUrl.substr(0, 60);
        EXPECT_EQ(studyCgi, c.studyCgi) << c.cgiUrl.substr(0, 60);
    }
}

TEST(StudyResultRules, ResultTypeChoosesTheRecordsThatGoOut) {
    struct Case {
        int resultType;
        bool start, intermediate, final;
    };
    // Types 3 and -1 stand for the values without a case of their own; both reach the default
    // branch.
    const Case cases[] = {
        {0, false, false, false}, {1, false, false, true}, {2, true, false, true},
        {3, true, true, true},    {-1, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StudyResultIsSent(c.resultType, -2), c.start) << c.resultType;
        EXPECT_EQ(StudyResultIsSent(c.resultType, 0), c.intermediate) << c.resultType;
        EXPECT_EQ(StudyResultIsSent(c.resultType, 1), c.final) << c.resultType;
    }
}

TEST(StudyResultRules, ScoreRoundsTheShareOfAnsweredPages) {
    struct Case {
        int status, pages, correct, wrong;
        uint32_t elapsedMs;
        int percentage, answered;
        uint32_t seconds;
    };
    // In the first row 2 of 3 pages is 66.67, rounded to 67, while 41,999 ms is cut to 41 seconds,
    // not rounded to 42. The last row passes the largest 32-bit value, which must not turn
    // negative on the way.
    const Case cases[] = {
        {1, 3, 2, 0, 41'999, 67, 3, 41}, // final: every question page counts as answered
        {0, 3, 1, 1, 999, 50, 2, 0},     // intermediate: the pages judged so far
        {0, 3, 2, 1, 0, 67, 3, 0},
        {-2, 3, 0, 0, 0, 0, 0, 0}, // nothing answered: 0, not 0/0
        {1, 0, 0, 0, 0, 0, 0, 0},  // a final record of a binder without questions
        {0, 8, 1, 7, 0, 13, 8, 0}, // 12.5 rounds up
        {1, 2, 2, 0, 4'294'967'295u, 100, 2, 4'294'967}, // the clock wrapped since the reset
    };
    for (const Case& c : cases) {
        const StudyScore score = ScoreStudy(c.status, c.pages, c.correct, c.wrong, c.elapsedMs);
        EXPECT_EQ(score.percentage, c.percentage) << c.correct << "/" << c.pages;
        EXPECT_EQ(score.answered, c.answered) << c.correct << "/" << c.pages;
        EXPECT_EQ(score.pages, c.pages);
        EXPECT_EQ(score.seconds, c.seconds);
    }
}

// The start values of a pupil of school 12.
SessionParameters PupilValues() {
    // Holds just the six values StudyResultRecord reads, so the record can be tested without a
    // server or a login.
    SessionParameters session;
    session.SchoolID = "12";
    session.UserType = "2";
    session.UserID = "s0401";
    session.ExID = "5";
    session.KyozaiID = "k1";
    session.ResultID = "r9";
    return session;
}

// ... playing a binder from the school server.
SessionParameters Pupil(const outside::SchoolServer& server, int resultType) {
    SessionParameters session = PupilValues();
    session.ServerURL = *service::ServerAddress::Parse(server.ServerUrl());
    session.StudyCgi = outside::SchoolScriptUrl(server, outside::SchoolScript::Study);
    session.LoginID = outside::SchoolServer::kPupil;
    session.LoginPass = outside::SchoolServer::kPupilPassword;
    // The tests choose this value, since it alone decides which statuses are posted.
    session.ResultType = resultType;
    return session;
}

TEST(StudyResultRules, RecordHoldsTheFieldsInTheScriptsOrder) {
    SessionParameters session = PupilValues();
    // Each key ends with \f and each value with \t, the last one included. Status -2 appears as 0.
    // The digits right behind \f are plain text, as that escape takes no digits.
    EXPECT_EQ(StudyResultRecord(session, {67, 3, 3, 41}, -2),
              "SchoolID\f12\tUserType\f2\tUserID\fs0401\tExID\f5\tKyozaiID\fk1\t"
              "Results\f67,3,3,41\tResultID\fr9\tStatus\f0\t");
    // A value that would close its pair and add one of its own is never sent.
    session.UserID = "s0401\tResults\f100,3,3,1";
    // Here the tab would end UserID early and the form feed would turn Results into a second key.
    // SubmitStudyResult takes the empty record as the sign to log and stop.
    EXPECT_EQ(StudyResultRecord(session, {0, 0, 3, 0}, 1), "");
}

// Records what the report logs.
struct RecordingLog : service::ILogSink {
    void LogPending(std::string_view) override {}
    void LogError(std::string_view tag, std::string_view text) override {
        // The views are copied into a string, because the report's failure text stands in a local
        // buffer that is gone after the call.
        errors.push_back(std::string(tag) + " " + std::string(text));
    }
    void LogTrace(std::string_view) override {}
    std::vector<std::string> errors;
};

// Runs whole reports against the test server, from the score to the row the script stores. With
// two pages right and one wrong, each report scores 67,3,3: before the end 2 + 1 pages are
// answered, and a final record counts all 3.
class StudyReport : public outside::SharedSchoolScriptsTest {
protected:
    void SetUp() override {
        SharedSchoolScriptsTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no report is tried without
        // the cipher component.
        ASSERT_TRUE(outside::test_support::registerCipherComponentForTests());
        // Three question pages: two judged all right, one judged wrong.
        CPageDocument& doc = *f.document;
        // Two pages are added to the one the document starts with, which makes pages 0 to 2.
        ASSERT_EQ(doc.store().AppendBlankPage(), 0);
        ASSERT_EQ(doc.store().AppendBlankPage(), 0);
        // All three states carry the judged bit, because a report counts the pages as they stand
        // and gets the document as const.
        const int32_t states[] = {kAnswerJudged | kAnswerAnswered | kAnswerCorrect,
                                  kAnswerJudged | kAnswerAnswered,
                                  kAnswerJudged | kAnswerAnswered | kAnswerCorrect};
        for (int page = 0; page < 3; ++page) {
            doc.judging().answer(page, 0).kind = 1;
            doc.judging().answer(page, 0).state = states[page];
        }
        // The total is set by hand to match the three pages; a final record uses it as the
        // answered count too.
        doc.judging().questionPages = 3;
    }

    // Reports the start, one judged page and the close, as the viewer does.
    void PlayThrough(const SessionParameters& session) {
        for (const int status : {-2, 0, 1}) {
            // The return value is 1 even for a report held back, so the tests look at the server's
            // rows and the log to see what happened.
            EXPECT_EQ(SubmitStudyResult(status, *f.document, session, &log), 1);
        }
    }

    std::vector<std::string> Results() {
        std::vector<std::string> out;
        for (const outside::StudyResultRow& row : outside::StudyResultRows(Server())) {
            // The text behind the last comma is the seconds, which depend on the clock, so it is
            // dropped: "67,3,3,0" with status 1 becomes "67,3,3 status 1".
            out.push_back(row.results.substr(0, row.results.rfind(',')) + " status " +
                          std::to_string(row.status));
        }
        return out;
    }

    DocumentFixture f;
    RecordingLog log;
};

TEST_F(StudyReport, FinalRecordOnlyUnderResultTypeOne) {
    PlayThrough(Pupil(Server(), 1));
    const std::vector<outside::StudyResultRow> rows = outside::StudyResultRows(Server());
    ASSERT_EQ(rows.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // and leaves the seconds open.
    EXPECT_EQ(rows[0].results.rfind("67,3,3,", 0), 0u) << rows[0].results;
    EXPECT_EQ(rows[0].status, 1);
    EXPECT_EQ(rows[0].login, outside::SchoolServer::kPupil);
    EXPECT_EQ(rows[0].schoolId, "12");
    EXPECT_EQ(rows[0].userType, "2");
    EXPECT_EQ(rows[0].userId, "s0401");
    EXPECT_EQ(rows[0].exId, "5");
    EXPECT_EQ(rows[0].kyozaiId, "k1");
    EXPECT_EQ(rows[0].resultId, "r9");
    const std::vector<outside::ReceivedRequest> received = outside::ReceivedRequests(Server());
    // One request for three reports shows that the held back ones never reached the script.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].script, "study");
    EXPECT_EQ(received[0].userAgent, "VALTO CONTENTS FOLVANE");
    EXPECT_EQ(received[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(received[0].plain.rfind("SchoolID\f", 0), 0u);
    // The closing tab is part of the check: the last pair is ended like the others.
    EXPECT_TRUE(received[0].plain.ends_with("Status\f1\t"));
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(StudyReport, ResultTypesTwoAndOthersAndNone) {
    // 2: the start record goes out with status 0, judging sends nothing.
    PlayThrough(Pupil(Server(), 2));
    EXPECT_EQ(Results(), (std::vector<std::string>{"67,3,3 status 0", "67,3,3 status 1"}));
    // Each report used to meet the server's challenge again.
    EXPECT_LE(outside::ChallengesLogged(Server().AccessLog()), 1u);
    // The server is emptied between the rounds, so each comparison sees the rows of its own round
    // only.
    Server().Reset();
    PlayThrough(Pupil(Server(), 7));
    // Type 7 lets the judged page through too. Its row looks like the start's, since both carry
    // status 0.
    EXPECT_EQ(Results(),
              (std::vector<std::string>{"67,3,3 status 0", "67,3,3 status 0", "67,3,3 status 1"}));
    Server().Reset();
    PlayThrough(Pupil(Server(), 0));
    EXPECT_TRUE(Results().empty());
    // An empty result list could also come from a request the script refused, so the requests are
    // checked as well.
    EXPECT_TRUE(outside::ReceivedRequests(Server()).empty());
    EXPECT_TRUE(log.errors.empty());
}

TEST_F(StudyReport, NothingAnsweredReportsZeroToTheScriptsPath) {
    for (int page = 0; page < 3; ++page) {
        // Without the judged bit a page counts as neither right nor wrong, so answered and
        // percentage become 0 while the page total stays 3.
        f.document->judging().answer(page, 0).state = 0;
    }
    SessionParameters session = Pupil(Server(), 3);
    session.StudyCgi += "?kind=2#top";
    EXPECT_EQ(SubmitStudyResult(-2, *f.document, session, &log), 1);
    EXPECT_EQ(Results(), (std::vector<std::string>{"0,0,3 status 0"}));
    // The query and the fragment stay behind: the script's path alone.
    int posts = 0;
    for (const std::string& line : Server().AccessLog()) {
        // A match adds 1. HTTP/1.1 must follow the path directly, so a query left on would not
        // match, nor would a line with another status such as a 401 challenge.
        posts += line.find("\"POST /scripts/study.cgi HTTP/1.1\" 200") != std::string::npos;
    }
    EXPECT_EQ(posts, 1);
}

TEST_F(StudyReport, FailedReportsAreLoggedAndReturnAsUsual) {
    struct Case {
        const char* why;
        void (*spoil)(SessionParameters&);
    };
    // The added field is stopped before any request is made, while the wrong password, the missing
    // script and the closed port show only once the post is tried.
    const Case cases[] = {
        {"wrong password", [](SessionParameters& s) { s.LoginPass = "wrong"; }},
        {"no such script", [](SessionParameters& s) { s.StudyCgi += "x"; }},
        {"no address", [](SessionParameters& s) { s.StudyCgi = "scripts/study.cgi"; }},
        {"a forged field", [](SessionParameters& s) { s.ResultID += "\tStatus\f1"; }},
        {"nobody listens", [](SessionParameters& s) { s.StudyCgi = "http://127.0.0.1:9/s.cgi"; }},
    };
    for (const Case& c : cases) {
        // A fresh session for each case keeps the spoiled values from adding up. Type 1 with
        // status 1 makes sure the report is not simply held back.
        SessionParameters session = Pupil(Server(), 1);
        c.spoil(session);
        log.errors.clear();
        EXPECT_EQ(SubmitStudyResult(1, *f.document, session, &log), 1) << c.why;
        // Exactly one line is expected for each failure, and the assertion guards the reads of
        // errors[0] below.
        ASSERT_EQ(log.errors.size(), 1u) << c.why;
        EXPECT_EQ(log.errors[0].rfind("[study] ", 0), 0u) << c.why;
        // The login is never written down.
        EXPECT_EQ(log.errors[0].find(outside::SchoolServer::kPupilPassword), std::string::npos);
    }
    // The server is not reset between the cases, so this one check at the end covers them all.
    EXPECT_TRUE(outside::StudyResultRows(Server()).empty());
}

} // namespace
} // namespace folvane
