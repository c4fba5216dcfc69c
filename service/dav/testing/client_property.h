#pragma once
// One of the service's own properties of a server file ("QIMB:" template,
// auther), read by PROPFIND as the server holds it, for tests that check
// what a client left on the server.

#include "service/dav/client_properties.h"
#include "service/dav/dav_request.h"

#include <optional>
#include <string>

namespace service::test_support {

// The raw value; none when the file has no such property or the request
// fails. hostPort is the server's "host:port", url the file's WebDAV URL.
inline std::optional<std::string> ReadClientProperty(const std::string& hostPort,
                                                     const std::string& user,
                                                     const std::string& password,
                                                     const std::string& url, const char* name) {
    const auto parsed = ParseDavUrl(url);
    if (!parsed) {
        return std::nullopt;
    }
    ServerLogin login;
    login.SetServer(hostPort);
    login.SetCredentials(user, password);
    const NeSessionPtr session = OpenDavSession(*parsed, ProxySettings{}, &login);
    const PropertyName names[] = {{kClientPropertyNamespace, name}};
    std::optional<std::string> value;
    DispatchPropfind(session.get(), *EscapeDavPath(parsed->path), 0, names,
                     [&](const ne_uri&, const PropfindReader::Values& values) {
                         if (const char* text = values.Get(0)) {
                             value = text;
                         }
                     });
    return value;
}

} // namespace service::test_support
