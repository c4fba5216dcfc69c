#include "platform/com/testing/scoped_registry.h"

#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace platform::com::test_support {

ScopedPrivateRegistry::ScopedPrivateRegistry() {
    std::string pattern = platform::tempDir() + "/valto-registry-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        throw std::runtime_error("cannot create a private registry folder");
    dir_ = buf.data();
    if (const char* const old = std::getenv("VALTO_REGISTRY_DIR")) {
        previous_ = old;
        hadPrevious_ = true;
    }
    setenv("VALTO_REGISTRY_DIR", dir_.c_str(), 1);
}

ScopedPrivateRegistry::~ScopedPrivateRegistry() {
    if (hadPrevious_)
        setenv("VALTO_REGISTRY_DIR", previous_.c_str(), 1);
    else
        unsetenv("VALTO_REGISTRY_DIR");
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

} // namespace platform::com::test_support
