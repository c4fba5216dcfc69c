#pragma once
// A user name and password that a server login uses (code page 932).

#include <string>

namespace dokubox {

struct UserCredentials {
    std::string userName;
    std::string password;
};

} // namespace dokubox
