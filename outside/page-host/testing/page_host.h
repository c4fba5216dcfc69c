#pragma once
// For tests: runs the page host (valto-callobj) as a page would use it, from
// a folder of the test's choosing, since the host's folder is where the
// classes look for files kept beside their host ("pellio.ini"). Library
// `page_host_testing`.

#include <string>
#include <vector>

namespace outside::test_support {

// A copy of the host program in the folder; its path.
std::string CopyPageHost(const std::string& folder);

struct HostCall {
    int exitCode = -1;  // -1 when the host could not be run or was killed
    std::string output; // standard output, as written
};

// Runs the host (the copy's path, or the built one when empty) with the
// ProgID, the method and its arguments; the environment is this process's.
HostCall CallThroughPageHost(const std::string& host, const std::string& progId,
                             const std::string& method, const std::vector<std::string>& arguments);

} // namespace outside::test_support
