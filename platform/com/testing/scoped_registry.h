#pragma once
// For tests: points VALTO_REGISTRY_DIR at a new empty folder for the life of
// the object and restores the previous value afterwards, so a test can change
// class registrations without disturbing the tests that run beside it.
// Library `platform_com_testing`.

#include "platform/testing/temp_dir.h"

#include <string>

namespace platform::com::test_support {

class ScopedPrivateRegistry {
public:
    ScopedPrivateRegistry();
    ~ScopedPrivateRegistry();
    ScopedPrivateRegistry(const ScopedPrivateRegistry&) = delete;
    ScopedPrivateRegistry& operator=(const ScopedPrivateRegistry&) = delete;

    const std::string& dir() const { return dir_.path(); }

private:
    platform::test_support::TempDir dir_;
    platform::test_support::ScopedEnv env_;
};

} // namespace platform::com::test_support
