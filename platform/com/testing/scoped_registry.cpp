/*
 * Gives a test its own registry folder; members are destroyed in reverse order, so the environment
 * is restored before the folder object goes.
 */
#include "platform/com/testing/scoped_registry.h"

#include "platform/paths.h"

#include <stdexcept>

namespace platform::com::test_support {

ScopedPrivateRegistry::ScopedPrivateRegistry()
    : dir_("valto-registry", platform::tempDir()), env_("VALTO_REGISTRY_DIR", dir_.path()) {
    if (dir_.path().empty())
        throw std::runtime_error("cannot create a private registry folder");
}

ScopedPrivateRegistry::~ScopedPrivateRegistry() = default;

} // namespace platform::com::test_support
