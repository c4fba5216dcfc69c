// The binder's path by its kind: each reader gets the encoding it asks for,
// whichever writer wrote it, and a later writer replaces kind and path.

#include "folvane/app/start/document_path.h"

#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace folvane {
namespace {

using platform::sjis;

// Crosses the two writers with the two readers. A local file is written in UTF-8 and a server
// location in code page 932, so for a path with Japanese letters one reader returns the text as
// written and the other must convert it.
TEST(DocumentPathTest, EachReaderGetsItsEncodingFromEitherWriter) {
    const std::string local = "/home/sensei/算数/単元1.qvx";
    const std::string server = sjis("http://school.example/sys/1/usr/teacher/単元1.qvx");
    const struct {
        const char* what;
        bool onServer;
        // What the writer is given, in that writer's own encoding; the ASCII case has the same
        // bytes in both.
        std::string written;
        std::string utf8;
        std::string cp932;
    } cases[] = {
        {"local file", false, local, local, sjis("/home/sensei/算数/単元1.qvx")},
        {"server location", true, server, "http://school.example/sys/1/usr/teacher/単元1.qvx",
         server},
        {"ASCII local file", false, "/tmp/a.qvx", "/tmp/a.qvx", "/tmp/a.qvx"},
    };
    for (const auto& c : cases) {
        DocumentPath path;
        if (c.onServer) {
            path.SetServerLocation(c.written);
        } else {
            path.SetLocalFile(c.written);
        }
        EXPECT_EQ(path.IsServerLocation(), c.onServer) << c.what;
        EXPECT_EQ(path.Utf8(), c.utf8) << c.what;
        EXPECT_EQ(path.Cp932(), c.cp932) << c.what;
    }
}

// Goes server, local, server, so that neither kind can stick. An unwritten path is empty and does
// not count as a server location, and the readers must follow the latest writer's encoding, not
// the first one's.
TEST(DocumentPathTest, ALaterWriterReplacesKindAndPath) {
    DocumentPath path;
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(path.IsServerLocation());
    path.SetServerLocation(sjis("/dav/teacher/国語.qvx"));
    path.SetLocalFile("/home/sensei/国語.qvx");
    EXPECT_FALSE(path.IsServerLocation());
    EXPECT_EQ(path.Utf8(), "/home/sensei/国語.qvx");
    EXPECT_EQ(path.Cp932(), sjis("/home/sensei/国語.qvx"));
    path.SetServerLocation(sjis("/dav/teacher/国語.qvx"));
    EXPECT_TRUE(path.IsServerLocation());
    EXPECT_EQ(path.Utf8(), "/dav/teacher/国語.qvx");
}

} // namespace
} // namespace folvane
