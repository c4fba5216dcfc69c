#pragma once
// Tests of permissions (a read-only folder, a file that cannot be replaced)
// prove nothing under root, which ignores them, and CI runs as root. These
// run such a test body as an ordinary user.

#include <functional>
#include <string>

namespace platform::test_support {

bool runsAsRoot();

// Runs body with a fresh, empty folder that the user running it owns, removed
// afterwards. Under root, body runs in a forked child that has dropped to the
// user "nobody", with its own TMPDIR, XDG_RUNTIME_DIR, HOME, registry, data
// folder and window directory inside that folder; the child's failures are
// reported in the test at their own file and line, a skip in the child skips
// the test, and a child that dies fails it. Otherwise body runs here and now.
// Keep the body to work on files: the child has none of the parent's threads.
void runUnprivileged(const std::function<void(const std::string& folder)>& body);

} // namespace platform::test_support
