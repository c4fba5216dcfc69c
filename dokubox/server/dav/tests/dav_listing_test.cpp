// Folder listings against the real school server: order, flags, names in
// code page 932, authentication and the status of failed requests.

#include "dav_test_support.h"

#include "outside/school-server/loopback_proxy.h"
#include "platform/testing/temp_dir.h"
#include "service/dav/folder_dialog_library.h"

#include <gmock/gmock.h>

#include <cstring>
#include <dlfcn.h>
#include <fstream>

namespace dav_test {
namespace {

using ::testing::ElementsAre;

// Prepares files on a running test server through the fixture's Server(), addresses them with
// Url(), and checks what the session's listings and look-ups make of them. Credentials and proxy
// are state of the session: a test that changes them does so before the request they are meant
// for. Names and authors are compared as raw bytes, mostly against platform::sjis() texts, because
// the records hold code page 932. A listing's order is fixed, so the tests index the list
// directly.
TEST_F(DavServerTest, ListsFoldersFirstThenNamesIgnoringAsciiCase) {
    Server().PutFile("list/b.txt", "bbb");
    Server().PutFile("list/A", "a");
    Server().PutFile("list/a.doc", "12345");
    Server().MakeFolder("list/Z");
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(Url("list/"), list), dokubox::kDavOk);
    // Z would come last by name, so its first place shows that folders go before files. A comes
    // before a.doc because, case aside, it is the shorter beginning of the same text.
    EXPECT_THAT(Names(list), ElementsAre("Z", "A", "a.doc", "b.txt"));
    EXPECT_EQ(list[0].IsCollection(), 1);
    EXPECT_EQ(list[1].IsCollection(), 0);
    EXPECT_EQ(list[2].size, 5);
    // Listed times are UTC plus 32400 seconds (nine hours), so a date of zero could give 32400 at
    // most; a larger value needs a real date.
    EXPECT_GT(list[2].modifiedTime, 32400u);
    EXPECT_GT(list[2].creationTime, 32400u);
    EXPECT_EQ(list[2].author[0], '\0');
}

TEST_F(DavServerTest, EachListingOfASessionGivesOnlyItsOwnFolder) {
    // The names are stored in reverse, so the sorted result cannot come from the order of
    // creation.
    for (const char* name : {"big/e.txt", "big/d.txt", "big/c.txt", "big/b.txt", "big/a.txt"}) {
        Server().PutFile(name, "x");
    }
    Server().PutFile("small/y.txt", "y");
    Server().PutFile("small/x.txt", "x");
    // One list for all three, as a caller that keeps its list passes it.
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(Url("big/"), list), dokubox::kDavOk);
    EXPECT_THAT(Names(list), ElementsAre("a.txt", "b.txt", "c.txt", "d.txt", "e.txt"));
    // The list still holds the five entries of big/. Finding just two afterwards shows that
    // ListFolder replaces the contents and does not append.
    ASSERT_EQ(session.ListFolder(Url("small/"), list), dokubox::kDavOk);
    EXPECT_THAT(Names(list), ElementsAre("x.txt", "y.txt"));
    // A failed listing must clear the list as well, or a caller would show small/'s entries as
    // those of gone/. The listing after it shows that the session is still usable.
    EXPECT_EQ(session.ListFolder(Url("gone/"), list), dokubox::kDavNotFound);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(session.ListFolder(Url("small/"), list), dokubox::kDavOk);
    EXPECT_THAT(Names(list), ElementsAre("x.txt", "y.txt"));
}

TEST_F(DavServerTest, TemplateFlagOnlyForTheValueOne) {
    Server().PutFile("t/one.txt", "1");
    Server().PutFile("t/true.txt", "t");
    Server().PutFile("t/zero.txt", "0");
    ASSERT_EQ(SetRawProperty(Url("t/one.txt"), "template", "1"), 0);
    ASSERT_EQ(SetRawProperty(Url("t/true.txt"), "template", "true"), 0);
    ASSERT_EQ(SetRawProperty(Url("t/zero.txt"), "template", "0"), 0);
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(Url("t/"), list), 0);
    ASSERT_THAT(Names(list), ElementsAre("one.txt", "true.txt", "zero.txt"));
    EXPECT_EQ(list[0].IsTemplate(), 1);
    // The property must hold the text "1" to set the flag; "true" leaves it as unset as "0" does.
    EXPECT_EQ(list[1].IsTemplate(), 0);
    EXPECT_EQ(list[2].IsTemplate(), 0);
}

TEST_F(DavServerTest, AuthorIsTheDecodedBase64) {
    Server().PutFile("au/raw.txt", "x");
    Server().PutFile("au/name.txt", "x");
    Server().PutFile("au/long.txt", "x");
    // Stored without SetAuthorProperty, so this file tests the decoding alone: four base64
    // characters become the three bytes expected below, with no change of character encoding.
    ASSERT_EQ(SetRawProperty(Url("au/raw.txt"), "auther", "5bGx"), 0);
    ASSERT_EQ(session.SetAuthorProperty(Url("au/name.txt"), platform::sjis("山田 先生")), 0);
    // 200 double-byte characters: 400 bytes, more than the record holds.
    std::string longAuthor;
    for (int i = 0; i < 200; ++i) {
        longAuthor += platform::sjis("表");
    }
    ASSERT_EQ(session.SetAuthorProperty(Url("au/long.txt"), longAuthor), 0);
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(Url("au/"), list), 0);
    ASSERT_THAT(Names(list), ElementsAre("long.txt", "name.txt", "raw.txt"));
    EXPECT_EQ(std::string(list[2].author), "\xE5\xB1\xB1");
    EXPECT_EQ(std::string(list[1].author), platform::sjis("山田 先生"));
    // Cut at a character boundary: 129 characters, 258 bytes.
    EXPECT_EQ(std::string(list[0].author), longAuthor.substr(0, 258));
    // Just the 400-byte author counts as cut; the two short ones leave the counter alone.
    EXPECT_EQ(session.CutTextCount(), 1);
}

// A binder saved through the service's folder-dialog library lists with the
// author and the template mark it was given.
TEST_F(DavServerTest, ListsTheMarksTheFolderDialogLibrarySet) {
    // RTLD_LOCAL keeps the library's symbols out of the lookups of libraries loaded later; its
    // functions are reached by name through dlsym.
    void* library = ::dlopen(VADURIVA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    const auto upload =
        reinterpret_cast<service::DXuploadFunction>(::dlsym(library, service::kDXuploadExport));
    const auto setAuther = reinterpret_cast<service::DXsetAutherFunction>(
        ::dlsym(library, service::kDXsetAutherExport));
    const auto setTemplate = reinterpret_cast<service::DXsetTemplateFunction>(
        ::dlsym(library, service::kDXsetTemplateExport));
    // dlsym gives null for a name it does not find, so the test stops here before it would call
    // through a null pointer.
    ASSERT_TRUE(upload && setAuther && setTemplate);

    const platform::test_support::TempDir local;
    std::ofstream(local.file("a.qvx"), std::ios::binary) << "binder";
    Server().MakeFolder("fd");
    const std::string server = Server().ServerUrl();
    for (const char* name : {"fd/a.qvx", "fd/b.qvx"}) {
        // These functions report success as 1, where the session's calls give 0. Each call is
        // passed the server and the login itself, so the session takes no part until the listing.
        ASSERT_EQ(upload(server.c_str(), Url(name).c_str(), SchoolServer::kTeacher,
                         SchoolServer::kTeacherPassword, local.file("a.qvx").c_str()),
                  1);
        ASSERT_EQ(setAuther(server.c_str(), Url(name).c_str(), SchoolServer::kTeacher,
                            SchoolServer::kTeacherPassword, platform::sjis("山田 先生").c_str()),
                  1);
    }
    // b.qvx stays unmarked, so the listing must tell the two files apart by their own property.
    ASSERT_EQ(setTemplate(server.c_str(), Url("fd/a.qvx").c_str(), SchoolServer::kTeacher,
                          SchoolServer::kTeacherPassword, 1),
              1);
    ::dlclose(library);

    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(Url("fd/"), list), 0);
    ASSERT_THAT(Names(list), ElementsAre("a.qvx", "b.qvx"));
    EXPECT_EQ(list[0].IsTemplate(), 1);
    EXPECT_EQ(list[1].IsTemplate(), 0);
    EXPECT_EQ(std::string(list[0].author), platform::sjis("山田 先生"));
    EXPECT_EQ(std::string(list[1].author), platform::sjis("山田 先生"));
    EXPECT_EQ(list[0].size, 6);
}

TEST_F(DavServerTest, JapaneseNamesComeBackAsTheSameBytes) {
    Server().PutFile("資料 1/a b.doc", "document body");
    // In code page 932 the first character of this name is 0x95 0x5C, and 0x5C alone is the ASCII
    // backslash. Code that looked at single bytes would take half a character for a path
    // separator.
    Server().PutFile("資料 1/表示.txt", "0x95 0x5C");
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(Url("資料 1/"), list), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(std::string(list[0].name), "a b.doc");
    EXPECT_EQ(std::string(list[1].name), platform::sjis("表示.txt"));

    dokubox::DavEntry entry;
    ASSERT_EQ(session.StatPath(Url("資料 1/表示.txt"), entry), 0);
    EXPECT_EQ(std::string(entry.name), platform::sjis("表示.txt"));
    // The URL names the folder itself, so its entry comes from the listing one level up, and the
    // name comes back without the closing slash.
    ASSERT_EQ(session.FindInParentListing(Url("資料 1/"), entry), 0);
    EXPECT_EQ(std::string(entry.name), platform::sjis("資料 1"));
}

// One row of the failure table. The name becomes part of the test's name, so it must be unique and
// made of letters and digits.
struct FailureCase {
    const char* name;
    const char* password;
    const char* url; // behind /dav/, or a whole text when it has no "/"
    int expected;
};

// DavServerTest already brings in the test base class, so the parameter comes through
// WithParamInterface; TestWithParam would add that base a second time.
class DavFailureTest : public DavServerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(DavFailureTest, GivesTheStatusAndAnEmptyList) {
    const FailureCase& c = GetParam();
    Server().PutFile("here/x.txt", "x");
    session.SetCredentials(SchoolServer::kTeacher, c.password);
    // "here/" and "gone/" hold a slash and go through Url(); "not a url" and "http:" hold none and
    // reach ListFolder unchanged.
    const std::string url =
        std::string_view(c.url).find('/') == std::string_view::npos ? c.url : Url(c.url);
    // The list starts with three entries, so it can be empty at the end only if the failed call
    // cleared it.
    dokubox::DavEntryList list(3);
    EXPECT_EQ(session.ListFolder(url, list), c.expected);
    EXPECT_TRUE(list.empty());
}

// The wrong password is tried on here/, which exists, so the refusal comes from the login and not
// from a missing folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, DavFailureTest,
    ::testing::Values(
        FailureCase{"WrongPassword", "wrong", "here/", dokubox::kDavAuthRefused},
        FailureCase{"MissingFolder", SchoolServer::kTeacherPassword, "gone/",
                    dokubox::kDavNotFound},
        FailureCase{"NotAUrl", SchoolServer::kTeacherPassword, "not a url", dokubox::kDavBadUrl},
        FailureCase{"NoPath", SchoolServer::kTeacherPassword, "http:", dokubox::kDavBadUrl}),
    [](const auto& info) { return std::string(info.param.name); });

// No server is started on the port, so there is no HTTP status to translate; the caller gets the
// same kDavFailed as for a reply of 500.
TEST(DavClosedPortTest, RefusedConnectionIsOtherFailure) {
    dokubox::CDavSession session(nullptr);
    const int port = outside::FreeLoopbackPort();
    dokubox::DavEntryList list;
    EXPECT_EQ(session.ListFolder("http://127.0.0.1:" + std::to_string(port) + "/dav/", list),
              dokubox::kDavFailed);
}

// Runs the fixture's server with digest login in place of its default.
class DavDigestTest : public DavServerTest {
protected:
    outside::SchoolServerOptions ServerOptions() const override {
        outside::SchoolServerOptions options;
        options.auth = outside::AuthKind::Digest;
        return options;
    }
};

TEST_F(DavDigestTest, ListsWithDigestAuthenticationAndRefusesAWrongPassword) {
    Server().PutFile("d/x.txt", "x");
    dokubox::DavEntryList list;
    EXPECT_EQ(session.ListFolder(Url("d/"), list), 0);
    EXPECT_EQ(list.size(), 1u);
    // The session has just listed this folder with a good login. Changing the credentials must
    // take effect on the next request, without falling back on the login that worked.
    session.SetCredentials(SchoolServer::kPupil, "wrong");
    EXPECT_EQ(session.ListFolder(Url("d/"), list), dokubox::kDavAuthRefused);
}

TEST_F(DavServerTest, RequestsPassThroughTheChosenProxy) {
    Server().PutFile("p/x.txt", "x");
    outside::LoopbackProxy proxy;
    service::ProxySettings settings;
    settings.enabled = 1;
    settings.port = proxy.Port();
    std::strcpy(settings.hostName, "127.0.0.1");
    session.SetProxy(settings);
    dokubox::DavEntryList list;
    ASSERT_EQ(session.ListFolder(Url("p/"), list), 0);
    EXPECT_THAT(Names(list), ElementsAre("x.txt"));
    // This check has to be fatal, because back() on an empty list of request lines is undefined.
    ASSERT_GE(proxy.RequestCount(), 1);
    // A request to a proxy names the whole URL in its first line, where a direct one gives just
    // the path; this form shows that the session knew it was talking to a proxy.
    EXPECT_EQ(proxy.RequestLines().back(),
              "PROPFIND http://" + Server().HostPort() + "/dav/p/ HTTP/1.1");
}

TEST_F(DavServerTest, ThroughAProxyAFailedRequestIsSentOnceMore) {
    Server().PutFile("p/x.txt", "x");
    service::ProxySettings settings;
    settings.enabled = 1;
    std::strcpy(settings.hostName, "127.0.0.1");
    // How many requests a listing takes can depend on the login exchange, so the count is measured
    // on a working proxy first and not assumed.
    int plain = 0;
    {
        outside::LoopbackProxy proxy;
        settings.port = proxy.Port();
        session.SetProxy(settings);
        dokubox::DavEntryList list;
        ASSERT_EQ(session.ListFolder(Url("p/"), list), 0);
        plain = proxy.RequestCount();
    }
    outside::LoopbackProxy failing(1);
    // The first proxy ended with its block, so the session needs the new port before it lists
    // again.
    settings.port = failing.Port();
    session.SetProxy(settings);
    dokubox::DavEntryList list;
    EXPECT_EQ(session.ListFolder(Url("p/"), list), 0);
    EXPECT_EQ(list.size(), 1u);
    // One more than the measured count means a single repeat, and the listing above still
    // succeeds, so the caller never sees the first failure.
    EXPECT_EQ(failing.RequestCount(), plain + 1);
}

} // namespace
} // namespace dav_test
