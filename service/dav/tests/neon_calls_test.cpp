// neon's variadic functions, which the sessions library defines by hand:
// they must leave in neon what neon's own would.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <ne_session.h>
#include <ne_string.h>

#include <string>

namespace {

// The file that defines what this program calls by the name.
std::string DefinedIn(void* function) {
    Dl_info info{};
    return ::dladdr(function, &info) != 0 && info.dli_fname != nullptr ? info.dli_fname : "";
}

TEST(NeonCallsTest, AreTheSessionLibrarys) {
    for (void* function :
         {reinterpret_cast<void*>(&ne_set_error), reinterpret_cast<void*>(&ne_buffer_concat)})
        EXPECT_NE(DefinedIn(function).find("libservice_sessions.so"), std::string::npos)
            << DefinedIn(function);
}

TEST(NeonCallsTest, SetErrorFormatsAsNeon) {
    ne_session* session = ne_session_create("http", "127.0.0.1", 9);
    ASSERT_NE(session, nullptr);
    const std::string longText(700, 'x');

    ne_set_error(session, "%s: %d (%c)", "Could not connect", -3, 'z');
    EXPECT_STREQ(ne_get_error(session), "Could not connect: -3 (z)");
    // A percent sign in an argument is text, not a format.
    ne_set_error(session, "%s", "100%s done");
    EXPECT_STREQ(ne_get_error(session), "100%s done");
    // Cut to the session's error text, 511 characters and the end.
    ne_set_error(session, "[%s]", longText.c_str());
    EXPECT_EQ(ne_get_error(session), "[" + longText.substr(0, 510));
    ne_set_error(session, "%s", "");
    EXPECT_STREQ(ne_get_error(session), "");

    ne_session_destroy(session);
}

TEST(NeonCallsTest, BufferConcatAppendsEachTextInTurn) {
    const struct {
        const char* start;
        const char* a;
        const char* b;
        const char* c;
        const char* whole;
    } cases[] = {
        {"", "Basic ", "dXNlcjpwYXNz", nullptr, "Basic dXNlcjpwYXNz"},
        {"GET ", "/dav/", "", "a b", "GET /dav/a b"},
        {"x", nullptr, "ignored", "ignored", "x"},
    };
    for (const auto& c : cases) {
        ne_buffer* buffer = ne_buffer_create();
        ne_buffer_zappend(buffer, c.start);
        ne_buffer_concat(buffer, c.a, c.b, c.c, nullptr);
        EXPECT_STREQ(buffer->data, c.whole);
        EXPECT_EQ(ne_buffer_size(buffer), std::string(c.whole).size());
        ne_buffer_destroy(buffer);
    }
    // More texts than the buffer holds at first.
    const std::string part(300, 'p');
    ne_buffer* buffer = ne_buffer_create();
    ne_buffer_concat(buffer, part.c_str(), part.c_str(), part.c_str(), nullptr);
    EXPECT_EQ(std::string(buffer->data), part + part + part);
    ne_buffer_destroy(buffer);
}

} // namespace
