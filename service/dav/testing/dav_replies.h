#pragma once
// Replies of a WebDAV server, for tests that script a peer with them.

#include "platform/testing/fake_http_peer.h"

#include <cstdint>
#include <string>

namespace service::test_support {

// A whole reply of that status with an XML body.
inline std::string XmlReply(int code, const std::string& body, const std::string& extra = {}) {
    return platform::test_support::httpResponse(code, body,
                                                "Content-Type: application/xml\r\n" + extra);
}

inline std::string Multistatus(const std::string& responses) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<D:multistatus xmlns:D=\"DAV:\">" +
           responses + "</D:multistatus>";
}

// A member that reports only its status (as a COPY or MOVE does).
inline std::string MemberStatus(const std::string& href, int code) {
    return "<D:response><D:href>" + href + "</D:href><D:status>HTTP/1.1 " + std::to_string(code) +
           " X</D:status></D:response>";
}

// A file member with the properties of a listing: created and modified
// 2026-01-02 03:04:05 GMT, `length` bytes long.
inline std::string Member(const std::string& href, std::uint64_t length = 7) {
    return "<D:response><D:href>" + href +
           "</D:href><D:propstat><D:prop>"
           "<D:creationdate>2026-01-02T03:04:05Z</D:creationdate>"
           "<D:getlastmodified>Fri, 02 Jan 2026 03:04:05 GMT</D:getlastmodified>"
           "<D:getcontentlength>" +
           std::to_string(length) +
           "</D:getcontentlength><D:resourcetype/>"
           "</D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
}

} // namespace service::test_support
