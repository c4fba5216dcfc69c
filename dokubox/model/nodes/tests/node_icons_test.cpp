/*
 * Checks the node icons through a controller that has loaded them: both lists are full, yield a
 * pixmap for every index and give a null icon past the end of the larger one. It then asks for the
 * root node's icon once as the tree and once as the list would, and expects two different entries.
 */
#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/nodes/node_icons.h"
#include "dokubox/model/nodes/virtual_folder_node.h"
#include "dokubox/model/testing/fake_views.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace dokubox {
namespace {

// Qt keeps references to argc and argv, so they are static like the application itself. The test
// calls this first because a QPixmap needs a living QGuiApplication.
QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "dokubox_model_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

TEST(NodeIcons, BothListsHoldTheSamePicturesAtTheirSizes) {
    App();
    CFolderController controller;
    controller.LoadIcons();
    ASSERT_EQ(controller.GetNodeIcons(false).Count(), NODE_ICON_COUNT);
    ASSERT_EQ(controller.GetNodeIcons(true).Count(), NODE_ICON_COUNT);
    for (int i = 0; i < NODE_ICON_COUNT; ++i) {
        EXPECT_FALSE(controller.GetNodeIcons(false).Icon(i).pixmap(16).isNull()) << i;
        EXPECT_FALSE(controller.GetNodeIcons(true).Icon(i).pixmap(32).isNull()) << i;
    }
    EXPECT_TRUE(controller.GetNodeIcons(true).Icon(NODE_ICON_COUNT).isNull());

    test::FakeList list;
    controller.SetListView(&list);
    CRootNode root("r", &controller);
    const QImage fromTree = controller.GetNodeIcon(&root, false).pixmap(32).toImage();
    EXPECT_EQ(fromTree, controller.GetNodeIcons(true).Icon(ICON_ROOT).pixmap(32).toImage());
    // With this source the list side is expected to use GetIconIndex, a closed folder for the
    // root, instead of the tree's ICON_ROOT.
    list.SetImageSource(LIST_IMAGES_NODE_ICONS);
    const QImage fromList = controller.GetNodeIcon(&root, true).pixmap(32).toImage();
    EXPECT_EQ(fromList,
              controller.GetNodeIcons(true).Icon(ICON_FOLDER_CLOSED).pixmap(32).toImage());
}

} // namespace
} // namespace dokubox
