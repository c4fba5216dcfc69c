#pragma once
// The service's own dead properties of a server file, in the namespace
// "QIMB:": "template" is "1" while the file is a template (absent when it is
// not) and "auther" holds the name of its author, code page 932 in Base64.
// The folder client lists both (its author and template columns); the
// folder client and the folder-dialog library set them.

#include <string>
#include <string_view>

namespace service {

inline constexpr const char* kClientPropertyNamespace = "QIMB:";
inline constexpr const char* kTemplateProperty = "template";
inline constexpr const char* kAuthorProperty = "auther";

// The PROPPATCH body that sets the property to the value, or removes it
// when there is none. The value goes in as it is: "1" or Base64.
std::string ClientPropertyUpdate(std::string_view name, const std::string* value);

// The body that marks a file as a template (on) or not.
std::string TemplatePropertyUpdate(bool on);
// The body that records the author; an empty name removes the property.
std::string AuthorPropertyUpdate(std::string_view author);

} // namespace service
