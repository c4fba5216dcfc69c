// The script stand-ins inside the test server, spoken to by plain HTTP: the
// login check, requests that must be refused rather than half done, and a
// fresh database for each test of a suite sharing the server.

#include "outside/school-scripts/school_db.h"
#include "outside/school-scripts/testing/school_scripts_fixture.h"
#include "platform/text.h"
#include "service/dav/http_session.h"
#include "support/vcrypt/vcrypt.h"

#include <ne_request.h>
#include <ne_utils.h>

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace outside {
namespace {

struct Login {
    const char* user;
    const char* password;
};

// Posts a body; the HTTP status and the reply.
int Post(const SchoolServer& server, const std::string& url, const std::string& body,
         std::string& reply,
         Login login = {SchoolServer::kTeacher, SchoolServer::kTeacherPassword}) {
    service::ServerLogin answered;
    answered.SetServer(server.HostPort());
    answered.SetCredentials(login.user, login.password);
    answered.SetChallengesAnswered(1);
    service::SessionOptions options;
    options.login = &answered;
    const service::NeSessionPtr session =
        service::OpenHttpSession({"http", "127.0.0.1", server.Port(), "/"}, options);
    // The session already holds host and port, so only the path from "/scripts/" on goes into the
    // request line.
    const std::string path = url.substr(url.find("/scripts/"));
    ne_request* request = ne_request_create(session.get(), "POST", path.c_str());
    // neon keeps the pointer and does not copy the bytes, so body has to live until the dispatch
    // is over.
    ne_set_request_body_buffer(request, body.data(), body.size());
    ne_add_request_header(request, "Content-type", "application/x-www-form-urlencoded");
    reply.clear();
    // Only the body of a 2xx answer is collected. After a 400 or 401 the reply is empty, so tests
    // of those can check the status alone.
    ne_add_response_body_reader(
        request, ne_accept_2xx,
        [](void* out, const char* block, size_t len) {
            // The lambda captures nothing, as neon wants a plain function pointer; the string
            // comes in as the user data. Returning 0 tells neon to go on reading.
            static_cast<std::string*>(out)->append(block, len);
            return 0;
        },
        &reply);
    int status = 0;
    // neon reports an error for some answers that did arrive, such as a 401 after the login was
    // tried. The status code is therefore taken whenever there is one, and 0 is left to mean that
    // no answer came.
    if (ne_request_dispatch(request) == NE_OK || ne_get_status(request)->code)
        status = ne_get_status(request)->code;
    ne_request_destroy(request);
    return status;
}

// Builds the form body of a request: the fields are encrypted, then each byte that is not a letter
// or digit is written as %XX. A cipher byte 0x2B becomes "%2B", since a bare "+" would be decoded
// as a space. The bytes are taken as unsigned, which isalnum requires and which keeps a high byte
// at two hex digits.
std::string Body(const std::string& plain) {
    std::string out = "crypt=";
    for (const unsigned char c : support::vcrypt::encrypt(plain)) {
        if (std::isalnum(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for the percent sign, two digits and the closing zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

using SchoolScripts = SharedSchoolScriptsTest;

// The literal is cut after \x0C because a hex escape takes in every hex digit that follows:
// "\x0C0" would be read as one character. The other request texts here are cut for the same
// reason.
const char kYearsOfSchool12[] = "func\x0C"
                                "0\x09sid\x0C"
                                "12\x09";

// Uses a server of its own instead of the shared fixture, because the test itself calls Reset and
// counts the requests before and after it.
TEST(SchoolScriptsReset, DropsTheDatabaseWhichTheNextRequestSeedsAgain) {
    SchoolServer server(WithSchoolScripts());
    const std::string url = SchoolScriptUrl(server, SchoolScript::UserDirectory);
    std::string first;
    ASSERT_EQ(Post(server, url, Body(kYearsOfSchool12), first), 200) << server.ErrorLogTail();
    ASSERT_EQ(ReceivedRequests(server).size(), 1u);

    // The missing file has to be checked before the next Post, since that request creates the
    // database again. An equal second reply shows that the new seed matches the first, and a count
    // of 1 rather than 2 shows that the request list was emptied too.
    server.Reset();
    EXPECT_FALSE(std::filesystem::exists(SchoolDatabasePath(server)));
    EXPECT_TRUE(ReceivedRequests(server).empty());
    std::string again;
    ASSERT_EQ(Post(server, url, Body(kYearsOfSchool12), again), 200) << server.ErrorLogTail();
    EXPECT_EQ(again, first);
    EXPECT_EQ(ReceivedRequests(server).size(), 1u);
}

// The right password gets the list of years, a wrong one a 401. The count of received requests
// stays at 1 afterwards, so the refused request never reached the scripts' record.
TEST_F(SchoolScripts, AnswerTheLoggedInUserOnly) {
    std::string reply;
    const std::string url = SchoolScriptUrl(Server(), SchoolScript::UserDirectory);
    ASSERT_EQ(Post(Server(), url, Body(kYearsOfSchool12), reply), 200) << Server().ErrorLogTail();
    // The magic line, OK and the data, then END. The year names are compared in code page 932, the
    // encoding on the wire.
    EXPECT_EQ(reply, "DX2_USER\nOK\n0\n2009\t" + platform::sjis("平成21年度") + "\n2010\t" +
                         platform::sjis("平成22年度") + "\nEND\n");
    EXPECT_EQ(Post(Server(), url, Body(kYearsOfSchool12), reply, {SchoolServer::kTeacher, "wrong"}),
              401);
    ASSERT_EQ(ReceivedRequests(Server()).size(), 1u);
    EXPECT_EQ(ReceivedRequests(Server())[0].login, SchoolServer::kTeacher);
}

// Two kinds of refusal are told apart. A body that cannot be read as fields (no cipher text, no
// crypt field, a key given twice) gets a 400; a readable request with values that are not allowed
// gets a 200 whose reply says NG.
TEST_F(SchoolScripts, RefuseBrokenAndHostileRequests) {
    std::string reply;
    const std::string dr = SchoolScriptUrl(Server(), SchoolScript::ResourceRoom);
    Server().MakeFolder("12/typ/school");
    const std::string room = Server().DavUrl("12/typ/school/");
    EXPECT_EQ(Post(Server(), dr, "crypt=not-a-cipher", reply), 400);
    EXPECT_EQ(Post(Server(), dr, "nocrypt", reply), 400);
    EXPECT_EQ(Post(Server(), dr,
                   Body("func\x0C"
                        "0\x09"
                        "func\x0C"
                        "5\x09path\x0C" +
                        room),
                   reply),
              400);

    // In order: a path that climbs out of the room, a folder name that climbs, a name with the
    // ".!" that marks hidden folders, ".." as the folder for func 4, and func 9 without a sid. The
    // last pair of each is left unclosed, which SplitFields accepts, so that is not the cause of
    // the NG.
    struct Case {
        std::string plain;
    } cases[] = {
        {"func\x0C"
         "5\x09sid\x0C"
         "12\x09path\x0C" +
         room +
         "../../\x09"
         "folder\x0C"
         "x"},
        {"func\x0C"
         "5\x09sid\x0C"
         "12\x09path\x0C" +
         room +
         "\x09"
         "folder\x0C"
         "../x"},
        {"func\x0C"
         "5\x09sid\x0C"
         "12\x09path\x0C" +
         room +
         "\x09"
         "folder\x0C"
         ".!x"},
        {"func\x0C"
         "4\x09sid\x0C"
         "12\x09path\x0C" +
         room +
         "\x09"
         "folder\x0C"
         ".."},
        {"func\x0C"
         "9\x09path\x0C" +
         room},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Post(Server(), dr, Body(c.plain), reply), 200);
        // The line breaks on both sides make NG match only as a whole line behind the magic, not
        // as part of some other text.
        EXPECT_NE(reply.find("\nNG\n"), std::string::npos) << reply;
    }
    // An NG does not prove that nothing was done, so the disk is looked at as well: no folder was
    // made, and the room itself is still there after the ".." request.
    EXPECT_FALSE(Server().Exists("../x"));
    EXPECT_FALSE(Server().Exists("12/typ/school/.!x"));
    EXPECT_TRUE(Server().Exists("12/typ/school"));
}

// One complete request must leave a row behind. Then a request without a RequestID and one whose
// RequestID is "x1" are answered with NG, still under status 200.
TEST_F(SchoolScripts, RetrieveRecordsTheChosenMaterial) {
    std::string reply;
    const std::string retrv = SchoolScriptUrl(Server(), SchoolScript::Retrieve);
    const std::string path = Server().DavUrl("12/typ/school/a.qvx");
    ASSERT_EQ(Post(Server(), retrv,
                   Body("func\x0C"
                        "0\x09UserType\x0C"
                        "1\x09UserID\x0C"
                        "t01\x09RequestID\x0C"
                        "77\x09PathName\x0C" +
                        path +
                        "\x09"
                        "FileName\x0C"
                        "a.qvx\x09"),
                   reply),
              200);
    EXPECT_EQ(reply, "DX2_RETRV\nOK\n");
    {
        // Read and let go: an open read would hold up the next request.
        school::SchoolDb db(SchoolDatabasePath(Server()), "");
        school::Statement row = db.Prepare(
            "SELECT login, user_type, user_id, request_id, path_name, file_name FROM retrievals");
        ASSERT_TRUE(row.Step());
        // The login column holds the HTTP login, not the "t01" that the request gives as UserID.
        EXPECT_EQ(row.Text(0), SchoolServer::kTeacher);
        EXPECT_EQ(row.Text(3), "77");
        EXPECT_EQ(row.Text(4), path);
        EXPECT_EQ(row.Text(5), "a.qvx");
    }
    ASSERT_EQ(Post(Server(), retrv,
                   Body("func\x0C"
                        "0\x09"),
                   reply),
              200);
    EXPECT_EQ(reply, "DX2_RETRV\nNG\nbad request\n");
    ASSERT_EQ(Post(Server(), retrv,
                   Body("func\x0C"
                        "0\x09RequestID\x0C"
                        "x1\x09"),
                   reply),
              200);
    EXPECT_EQ(reply, "DX2_RETRV\nNG\nbad request\n") << "request numbers are digits";
}

// Stores one good record as the pupil, then sends copies of it with one thing broken in each.
TEST_F(SchoolScripts, StudyScriptKeepsRecordsOfTheBindersFormOnly) {
    const std::string study = SchoolScriptUrl(Server(), SchoolScript::Study);
    // The eight keys stand in the order the study script demands; the refused records below are
    // all derived from this text.
    const std::string record = "SchoolID\x0C"
                               "12\x09UserType\x0C"
                               "2\x09UserID\x0C"
                               "s0401\x09"
                               "ExID\x0C"
                               "5\x09KyozaiID\x0C"
                               "k1\x09Results\x0C"
                               "67,3,3,41\x09ResultID\x0C"
                               "r9\x09Status\x0C"
                               "1\x09";
    std::string reply;
    ASSERT_EQ(Post(Server(), study, Body(record), reply,
                   {SchoolServer::kPupil, SchoolServer::kPupilPassword}),
              200)
        << reply;
    EXPECT_EQ(reply, "OK\n");
    struct Refused {
        std::string plain;
        const char* why;
    };
    // Each case edits a temporary copy, so record stays whole. The 9 is the length of "67,3,3,41",
    // and size() - 2 is the status digit, as the last byte is the closing 0x09.
    const Refused refused[] = {
        {record.substr(0, record.size() - 1), "the last pair unclosed"},
        {"UserType\x0C"
         "2\x09" +
             record,
         "a key out of its place"},
        {std::string(record).replace(record.find("67,3,3,41"), 9, "67,3,3"), "three numbers"},
        {std::string(record).replace(record.find("67,3,3,41"), 9, "67,3,x,41"), "not a number"},
        {std::string(record).replace(record.size() - 2, 1, "2"), "status 2"},
    };
    for (const Refused& r : refused) {
        // A refused study record is a 400, unlike the resource room's 200 with NG.
        EXPECT_EQ(Post(Server(), study, Body(r.plain), reply), 400) << r.why;
    }
    // Exactly one row shows that the good record was kept and that none of the refused ones left a
    // trace.
    const std::vector<StudyResultRow> rows = StudyResultRows(Server());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].login, SchoolServer::kPupil);
    EXPECT_EQ(rows[0].userId, "s0401");
    EXPECT_EQ(rows[0].results, "67,3,3,41");
    EXPECT_EQ(rows[0].resultId, "r9");
    EXPECT_EQ(rows[0].status, 1);
}

} // namespace
} // namespace outside
