// The main of every plain test executable: private folders, then the tests.

#include "platform/testing/test_home.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const platform::test_support::PrivateTestHome home;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
