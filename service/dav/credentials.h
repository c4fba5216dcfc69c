#pragma once
// The login that the school server's authentication challenges are answered
// with.

#include <string>

namespace service {

struct Credentials {
    std::string userName;
    std::string password;
};

} // namespace service
