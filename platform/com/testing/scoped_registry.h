#pragma once
// For tests: points VALTO_REGISTRY_DIR at a new empty folder for the life of
// the object and restores the previous value afterwards, so a test can change
// class registrations without disturbing the tests that run beside it.
// Library `platform_com_testing`.

#include <string>

namespace platform::com::test_support {

class ScopedPrivateRegistry {
public:
    ScopedPrivateRegistry();
    ~ScopedPrivateRegistry();
    ScopedPrivateRegistry(const ScopedPrivateRegistry&) = delete;
    ScopedPrivateRegistry& operator=(const ScopedPrivateRegistry&) = delete;

    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::string previous_;
    bool hadPrevious_ = false;
};

} // namespace platform::com::test_support
