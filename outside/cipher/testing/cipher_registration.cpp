/*
 * Both registration calls hand the module path fixed at build time to the platform's COM
 * registration and reduce the status it returns to true or false.
 */
#include "outside/cipher/testing/cipher_registration.h"

#include "platform/com/registration.h"

namespace outside::test_support {

std::string cipherComponentPath() {
    return VALTO_CIPHER_COMPONENT;
}

bool registerCipherComponentForTests() {
    return platform::com::succeeded(platform::com::registerModule(cipherComponentPath()));
}

bool unregisterCipherComponentForTests() {
    return platform::com::succeeded(platform::com::unregisterModule(cipherComponentPath()));
}

} // namespace outside::test_support
