/*
 * Builds the XML bodies that set or remove one property. Both wrappers end in
 * ClientPropertyUpdate, where a null value pointer picks removal over setting.
 */
#include "service/dav/client_properties.h"

#include "platform/base64.h"

namespace service {

std::string ClientPropertyUpdate(std::string_view name, const std::string* value) {
    const std::string element(name);
    // The Q namespace is spelled out here and must stay equal to kClientPropertyNamespace.
    std::string body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                       "<D:propertyupdate xmlns:D=\"DAV:\" xmlns:Q=\"QIMB:\">";
    if (value != nullptr) {
        body +=
            "<D:set><D:prop><Q:" + element + ">" + *value + "</Q:" + element + "></D:prop></D:set>";
    } else {
        body += "<D:remove><D:prop><Q:" + element + "/></D:prop></D:remove>";
    }
    return body + "</D:propertyupdate>\n";
}

std::string TemplatePropertyUpdate(bool on) {
    // A named string, because its address must stay valid until the body is built.
    const std::string one = "1";
    return ClientPropertyUpdate(kTemplateProperty, on ? &one : nullptr);
}

std::string AuthorPropertyUpdate(std::string_view author) {
    const std::string encoded = platform::base64Encode(author);
    return ClientPropertyUpdate(kAuthorProperty, author.empty() ? nullptr : &encoded);
}

} // namespace service
