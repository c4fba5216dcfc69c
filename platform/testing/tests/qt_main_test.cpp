// The QT main: an application on the offscreen platform, the programs' font
// substitutions and the private folders exist before the first test.

#include "platform/testing/test_home.h"

#include <QApplication>
#include <QFont>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace platform::test_support {
namespace {

TEST(QtTestMain, TestsRunInsideAnOffscreenApplication) {
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
    QWidget window;
    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_NE(QFont::substitute(QString::fromUtf8("ＭＳ ゴシック")),
              QString::fromUtf8("ＭＳ ゴシック"));
    EXPECT_NE(std::getenv(PrivateTestHome::kVariable), nullptr);
}

} // namespace
} // namespace platform::test_support
