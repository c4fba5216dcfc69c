#include "platform/testing/fresh_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platform::test_support {
namespace {

constexpr const char* kMarker = "VALTO_TEST_FRESH_PROCESS";

} // namespace

bool inFreshProcess(const Environment& environment) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    if (const char* marker = std::getenv(kMarker); marker != nullptr && name == marker) {
        return true;
    }
    const std::string filter = "--gtest_filter=" + name;
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const auto& [variable, value] : environment) {
            ::setenv(variable.c_str(), value.c_str(), 1);
        }
        ::setenv(kMarker, name.c_str(), 1);
        ::execl("/proc/self/exe", "test", filter.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the fresh copy of the test failed (status " << status << ")";
    return false;
}

std::string opensslConfigWithoutMd5() {
    const char* home = std::getenv("VALTO_TEST_HOME");
    const std::string folder = home != nullptr ? home : std::filesystem::temp_directory_path();
    const std::string path = folder + "/openssl-without-md5.cnf";
    if (!std::filesystem::exists(path)) {
        std::ofstream(path) << "openssl_conf = openssl_init\n"
                               "[openssl_init]\n"
                               "alg_section = evp_properties\n"
                               "[evp_properties]\n"
                               "default_properties = fips=yes\n";
    }
    return path;
}

} // namespace platform::test_support
