// The application's style: a tool bar made without asking the image plugins.

#include "platform/application_style.h"

#include "platform/testing/fresh_process.h"

#include <QApplication>
#include <QProxyStyle>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ApplicationStyle, AToolBarIsMadeWithItsArrowsAndNoImagePlugin) {
    if (!test_support::inFreshProcess({}))
        return;
    const QString desktopStyle = QApplication::style()->name();
    installApplicationStyle();
    installApplicationStyle(); // a second call keeps the one style
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->baseStyle()->name(), desktopStyle);
    EXPECT_EQ(qobject_cast<QProxyStyle*>(style->baseStyle()), nullptr);

    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        QToolBar bar;
        bar.setOrientation(orientation);
        auto* extension = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        ASSERT_NE(extension, nullptr);
        const QList<QSize> sizes = extension->icon().availableSizes();
        ASSERT_EQ(sizes.size(), 3) << orientation;
        // The arrow points along the bar: wider than high for a horizontal one.
        EXPECT_EQ(sizes.front().width() > sizes.front().height(), orientation == Qt::Horizontal);
        EXPECT_FALSE(extension->icon().pixmap(sizes.back()).isNull());
    }
    EXPECT_FALSE(test_support::isMapped("/imageformats/"));
}

} // namespace
} // namespace platform
