// Main of the shell's GUI tests: one QApplication for the whole run.

#include "platform/fonts.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // also when tests are only listed
    }
    // A private registry and data folder, whoever starts the tests.
    if (qEnvironmentVariableIsEmpty("VALTO_REGISTRY_DIR")) {
        qputenv("VALTO_REGISTRY_DIR", DOKUBOX_TEST_HOME "/registry");
    }
    if (qEnvironmentVariableIsEmpty("VALTO_DATA_DIR")) {
        qputenv("VALTO_DATA_DIR", DOKUBOX_TEST_HOME "/data");
    }
    QApplication app(argc, argv);
    platform::installFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
