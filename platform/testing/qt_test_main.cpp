// The main of test executables that show real Qt windows: private folders,
// one QApplication on the offscreen platform (unless QT_QPA_PLATFORM names
// another), set up in Japanese as every program's main does it, then the
// tests. A window that shows a standard button in English, or a text its
// control cuts, fails the test that shows it (platform/testing/
// ui_text_checks.h). With VALTO_WINDOW_PICTURES naming a folder, a picture of
// each window is saved there as it appears.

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
    platform::prepareJapaneseUi();
    QApplication app(argc, argv);
    if (!platform::setUpJapaneseUi()) {
        std::fprintf(stderr, "tools/setup.sh installs Qt's translations (qt6-translations-l10n)\n");
        return 1;
    }
    using platform::test_support::ClippedTextsIntended;
    platform::test_support::ShownWindowWatch watch(
        [](const std::string& button) { ADD_FAILURE() << "English standard button: " << button; },
        [](const std::string& text) {
            if (!ClippedTextsIntended::active())
                ADD_FAILURE() << "Text cut by its control: " << text;
        });
    if (const QString folder = qEnvironmentVariable("VALTO_WINDOW_PICTURES"); !folder.isEmpty())
        watch.savePicturesTo(folder.toStdString());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
