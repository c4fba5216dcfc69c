/*
 * Reruns the current gtest test in a new process image, so that settings a process reads only once
 * can differ per test. The parent merges its environment with the caller's, adds a marker holding
 * the test's full name, then forks, executes its own binary filtered to that test and turns the
 * exit status into a test result. The copy reaches the same call, finds its own name in the marker
 * and goes on with the body. The other functions look for a mapped file and write an OpenSSL
 * configuration to hand over.
 */
#include "platform/testing/fresh_process.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace platform::test_support {
namespace {

constexpr const char* kMarker = "VALTO_TEST_FRESH_PROCESS";

} // namespace

bool isMapped(std::string_view part) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find(part) != std::string::npos;
}

bool inFreshProcess(const Environment& environment) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // The name is compared, not just the marker's presence: a marker naming another test does not
    // count as being in the copy.
    if (const char* marker = std::getenv(kMarker); marker != nullptr && name == marker) {
        return true;
    }
    // The copy's environment is made here: between fork and exec a threaded
    // process may not allocate.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Split at the first equals sign, so "A=b=c" gives A the value "b=c".
        const std::size_t equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [variable, value] : environment) {
        variables[variable] = value;
    }
    // Set after the caller's variables, so none of them can replace it; without it the copy would
    // start a copy again.
    variables[kMarker] = name;
    // A copy that talks to an X server: the X keyboard library's strndup over
    // its keymap reply trips AddressSanitizer's strict string checks.
    if (environment.end() != std::find_if(environment.begin(), environment.end(),
                                          [](const auto& v) { return v.first == "DISPLAY"; }) &&
        variables.count("ASAN_OPTIONS") != 0) {
        variables["ASAN_OPTIONS"] += ":strict_string_checks=0";
    }
    std::vector<std::string> texts;
    for (const auto& [variable, value] : variables) {
        texts.push_back(variable + "=" + value);
    }
    // These pointers lead into the strings of texts, which must not change or grow from here until
    // the exec.
    std::vector<char*> envp;
    for (std::string& text : texts) {
        envp.push_back(text.data());
    }
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=" + name;
    std::string program = "test";
    char* argv[] = {program.data(), filter.data(), nullptr};

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execve("/proc/self/exe", argv, envp.data());
        ::_exit(127);
    }
    // If waitpid fails, -1 stays and does not count as a normal exit, so the second check fails
    // too. A failed exec arrives as exit code 127.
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
    // A file already there is used as it stands, so a change to the text below needs a new folder
    // or name.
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
