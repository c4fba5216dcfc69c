// Running a test body as an ordinary user, as CI runs as root.

#include "platform/testing/sanitizers.h"
#include "platform/testing/unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::test_support {
namespace {

namespace fs = std::filesystem;

TEST(RunUnprivileged, PermissionsHoldForTheBodyInAFolderItOwns) {
    runUnprivileged([](const std::string& folder) {
        EXPECT_NE(::geteuid(), 0u);
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_TRUE(fs::is_empty(folder));

        const std::string locked = folder + "/locked";
        // Mode 0500 lets the owner list and enter the folder but not create anything in it. Root
        // would pass over that, so the failing open below shows that the body really runs with
        // ordinary rights.
        ASSERT_EQ(::mkdir(locked.c_str(), 0500), 0);
        // Cleared so that the EACCES checked below can only come from the open.
        errno = 0;
        EXPECT_LT(::open((locked + "/new").c_str(), O_CREAT | O_WRONLY, 0600), 0);
        EXPECT_EQ(errno, EACCES);

        // Its temporary folder is its own as well.
        const char* tmp = std::getenv("TMPDIR");
        // Making a folder needs write permission on its parent, so the mkdir tests TMPDIR, or /tmp
        // when the variable is unset.
        const std::string scratch = std::string(tmp ? tmp : "/tmp") + "/scratch";
        EXPECT_EQ(::mkdir(scratch.c_str(), 0700), 0);
    });
}

// The results a call of runUnprivileged reported, caught before they fail
// this test.
std::vector<::testing::TestPartResult>
resultsOf(const std::function<void(const std::string&)>& body) {
    ::testing::TestPartResultArray array;
    {
        // While the spy lives, failures on this thread go into the array and not to the running
        // test. Its block ends before the results are read, so later failures count as usual.
        const ::testing::ScopedFakeTestPartResultReporter spy(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &array);
        runUnprivileged(body);
    }
    std::vector<::testing::TestPartResult> results;
    // Copied out because the array itself ends with this function.
    for (int i = 0; i < array.size(); ++i)
        results.push_back(array.GetTestPartResult(i));
    return results;
}

TEST(RunUnprivileged, FailuresOfTheBodyFailTheTestAtTheirOwnLine) {
    // Must stay directly above the call: the +1 is the distance to the line holding ADD_FAILURE.
    const int line = __LINE__ + 1;
    const auto results = resultsOf([](const std::string&) { ADD_FAILURE() << "seen by the test"; });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].failed());
    EXPECT_EQ(results[0].line_number(), line);
    EXPECT_STREQ(results[0].file_name(), __FILE__);
    EXPECT_THAT(results[0].message(), ::testing::HasSubstr("seen by the test"));
}

TEST(RunUnprivileged, AFatalFailureOrAnExceptionInTheBodyFailsTheTest) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> body;
        const char* message;
    } cases[] = {
        {"assertion", [](const std::string&) { ASSERT_TRUE(false) << "fatal inside"; },
         "fatal inside"},
        {"exception", [](const std::string&) { throw std::runtime_error("thrown"); },
         "uncaught exception: thrown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!runsAsRoot() && std::string(c.name) == "exception")
            continue; // in this process the exception is the test's own
        const auto results = resultsOf(c.body);
        // Exactly one result: the failure has to arrive, and must not be joined by a second one
        // about how the body ended.
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].failed());
        EXPECT_THAT(results[0].message(), ::testing::HasSubstr(c.message));
    }
}

TEST(RunUnprivileged, ABodyThatDiesFailsTheTest) {
    // Without root the signal or the _exit below would end the test program itself.
    if (!runsAsRoot())
        GTEST_SKIP() << "the body runs in this process";
    // SIGKILL cannot be caught, so the body has no chance to report anything; the failure has to
    // come from looking at how its process ended.
    EXPECT_NONFATAL_FAILURE(runUnprivileged([](const std::string&) { std::raise(SIGKILL); }),
                            "died of signal 9");
    // No signal and no recorded failure here, only a process that left before the body returned.
    // That must not pass for success.
    EXPECT_NONFATAL_FAILURE(runUnprivileged([](const std::string&) { ::_exit(3); }),
                            "did not end normally");
}

TEST(Sanitizers, DetectionAgreesWithTheBuild) {
#ifdef VALTO_EXPECT_ASAN
    // The macro is independent of the constant, so the detection is compared with what the build
    // says and not with itself.
    EXPECT_TRUE(kAddressSanitizer);
#else
    EXPECT_FALSE(kAddressSanitizer);
#endif
}

} // namespace
} // namespace platform::test_support
