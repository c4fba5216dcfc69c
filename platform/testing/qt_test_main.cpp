// The main of test executables that show real Qt windows: private folders,
// one QApplication on the offscreen platform (unless QT_QPA_PLATFORM names
// another), the programs' font substitutions, then the tests.

#include "platform/fonts.h"
#include "platform/testing/test_home.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const platform::test_support::PrivateTestHome home;
    // Also when the tests are only listed, which runs without ctest's setting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
