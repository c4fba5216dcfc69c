#pragma once
// For state a process reads once (an OpenSSL configuration, say): the test
// runs again in a fresh copy of this test program with the environment
// variables set, and only there goes on.
//
//   TEST(Suite, Name) {
//       if (!platform::test_support::inFreshProcess({{"OPENSSL_CONF", path}}))
//           return; // the copy ran the body; its failures are this test's
//       ... the body, in the copy
//   }

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::test_support {

using Environment = std::vector<std::pair<std::string, std::string>>;

// True in the copy. In the calling process: starts the copy with only the
// current test selected, waits for it, fails the test when the copy failed
// or died, and returns false.
bool inFreshProcess(const Environment& environment);

// Whether this process has a file mapped whose path holds `part` (a
// library it loaded, say "/imageformats/").
bool isMapped(std::string_view part);

// A file of an OpenSSL configuration whose default properties ask for a
// FIPS provider that is not there, so that fetching MD5 fails; made once in
// the test process's private folder.
std::string opensslConfigWithoutMd5();

} // namespace platform::test_support
