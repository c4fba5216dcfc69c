// A library opened at its first call: its functions work as linked ones do,
// and a missing library or function ends the program with its name.

#include "platform/lazy_library.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform {
namespace {

TEST(LazyLibrary, ItsFunctionsAreTheLibrarysOwn) {
    LazyLibrary math("libm.so.6");
    EXPECT_TRUE(math.Available());
    const auto cosine = reinterpret_cast<double (*)(double)>(math.Function("cos"));
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
}

TEST(LazyLibraryDeathTest, WhatIsMissingEndsTheProgramWithItsName) {
    LazyLibrary missing("libvalto-missing.so.0");
    EXPECT_FALSE(missing.Available());
    EXPECT_DEATH(missing.Function("anything"), "cannot open libvalto-missing.so.0");
    LazyLibrary math("libm.so.6");
    EXPECT_DEATH(math.Function("valto_no_such_function"),
                 "libm.so.6 has no valto_no_such_function");
}

// A thread the exit waits for may call into a library after the exit has
// begun: the handles outlive the static objects of the exit.
TEST(LazyLibraryDeathTest, ItsFunctionsAreCalledWhileTheProcessExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Runs after the objects made later are gone.
            std::atexit([] {
                LazyLibrary math("libm.so.6");
                const auto sine = reinterpret_cast<double (*)(double)>(math.Function("sin"));
                std::_Exit(sine(0.0) == 0.0 ? 7 : 8);
            });
            LazyLibrary("libm.so.6").Function("cos");
            std::exit(0);
        },
        testing::ExitedWithCode(7), "");
}

} // namespace
} // namespace platform
