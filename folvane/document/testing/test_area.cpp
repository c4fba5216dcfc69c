/*
 * Roots the document tests' temporary folders at VALTO_BINARY_DIR, or at /tmp when it is unset.
 */
#include "folvane/document/testing/test_area.h"

#include <cstdlib>

namespace folvane {

namespace {

std::string TestArea() {
    const char* base = std::getenv("VALTO_BINARY_DIR");
    return base ? base : "/tmp";
}

} // namespace

TempDir::TempDir() : platform::test_support::TempDir("fvdoc", TestArea()) {}

} // namespace folvane
