#pragma once
// Test set-up for code that uses the text cipher component: registers the
// component built in this tree into the registry store the test process uses
// (VALTO_REGISTRY_DIR). Link the library `cipher_test_support`.
//
//   TEST(..) { ASSERT_TRUE(outside::test_support::registerCipherComponentForTests()); ... }
//
// A test that needs the component absent takes a registry of its own:
//   const outside::test_support::ScopedPrivateRegistry registry;  // nothing registered in it

#include "platform/com/testing/scoped_registry.h"

#include <string>

namespace outside::test_support {

using platform::com::test_support::ScopedPrivateRegistry;

// Registers the built component; true on success. Idempotent, so every test
// (or a test environment) may call it.
bool registerCipherComponentForTests();
// Removes the registration again; true when it is gone.
bool unregisterCipherComponentForTests();
// The absolute path of the built component library.
std::string cipherComponentPath();

} // namespace outside::test_support
