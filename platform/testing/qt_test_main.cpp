// The main of test executables that show real Qt windows: private folders,
// one QApplication on the offscreen platform (unless QT_QPA_PLATFORM names
// another), set up in Japanese as every program's main does it, then the
// tests. A window that shows a standard button in English fails the test
// that shows it. With VALTO_REPORT_CLIPPED set, the texts cut by their
// controls in every window the tests showed are listed on standard error at
// the end (platform/testing/ui_text_checks.h checks them in a test); with
// VALTO_WINDOW_PICTURES naming a folder, a picture of each window is saved
// there as it appears.

#include "platform/japanese_ui.h"
#include "platform/testing/test_home.h"
#include "platform/testing/ui_text_checks.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    const platform::test_support::PrivateTestHome home;
    // Also when the tests are only listed, which runs without ctest's setting.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!platform::setUpJapaneseUi()) {
        std::fprintf(stderr, "tools/setup.sh installs Qt's translations (qt6-translations-l10n)\n");
        return 1;
    }
    platform::test_support::ShownWindowWatch watch(
        [](const std::string& button) { ADD_FAILURE() << "English standard button: " << button; });
    if (const QString folder = qEnvironmentVariable("VALTO_WINDOW_PICTURES"); !folder.isEmpty())
        watch.SavePicturesTo(folder.toStdString());
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!qEnvironmentVariableIsEmpty("VALTO_REPORT_CLIPPED"))
        for (const std::string& clipped : watch.Clipped())
            std::fprintf(stderr, "clipped: %s\n", clipped.c_str());
    return result;
}
