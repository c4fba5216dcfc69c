#pragma once
// A WebDAV session set up for the test's school server, logged in as the
// teacher.

#include "dokubox/server/dav/dav_session.h"
#include "dokubox/server/util/debug_log.h"
#include "outside/school-server/school_server.h"
#include "platform/text.h"
#include "service/dav/client_properties.h"

#include <ne_request.h>

#include <string>
#include <vector>

namespace dav_test {

using outside::SchoolServer;

class DavServerTest : public outside::SharedSchoolServerTest {
protected:
    void SetUp() override {
        outside::SharedSchoolServerTest::SetUp();
        session.SetServerHost(Server().HostPort());
        session.SetCredentials(SchoolServer::kTeacher, SchoolServer::kTeacherPassword);
    }

    // A code page 932 URL below /dav/ from a UTF-8 path.
    std::string Url(std::string_view utf8Path) {
        return Server().DavUrl(platform::utf8ToCp932(utf8Path));
    }

    std::vector<std::string> Names(const dokubox::DavEntryList& list) {
        std::vector<std::string> names;
        for (const auto& e : list) {
            names.push_back(platform::cp932ToUtf8(e.name));
        }
        return names;
    }

    // Sets a property of the client's namespace to a raw value.
    int SetRawProperty(const std::string& url, const std::string& name, const std::string& value) {
        const std::string body = service::ClientPropertyUpdate(name, &value);
        return session.SendRequest(url, "PROPPATCH", {}, "[test]", [&](ne_request* r) {
            ne_set_request_body_buffer(r, body.data(), body.size());
            return true;
        });
    }

    dokubox::CDebugLog log{"dokubox dav test"};
    dokubox::CDavSession session{&log};
};

} // namespace dav_test
