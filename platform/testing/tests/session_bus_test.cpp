// The tests' own session bus starts none of the services installed on the
// machine (a desktop's portal, input method and accessibility bus among
// them), only those of the service folders a test gives it.

#include "platform/testing/session_bus.h"
#include "platform/testing/temp_dir.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusReply>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace platform::test_support {
namespace {

TEST(PrivateSessionBus, StartsOnlyTheServicesOfTheTestsFolders) {
    const TempDir folder("session-bus");
    const std::string services = folder.file("services");
    std::filesystem::create_directory(services);
    std::ofstream(services + "/org.valto.TestService.service")
        << "[D-BUS Service]\nName=org.valto.TestService\nExec=/bin/true\n";
    const PrivateSessionBus bus(folder.path(), {services});
    ASSERT_EQ(bus.error(), "");
    {
        QDBusConnection connection = QDBusConnection::connectToBus(
            QString::fromStdString(bus.address()), QStringLiteral("session-bus-test"));
        ASSERT_TRUE(connection.isConnected()) << connection.lastError().message().toStdString();
        QDBusConnectionInterface* daemon = connection.interface();
        QStringList names = daemon->activatableServiceNames().value();
        names.sort();
        EXPECT_EQ(names, QStringList({QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("org.valto.TestService")}));
        for (const char* machines : {"org.freedesktop.portal.Desktop", "org.freedesktop.IBus",
                                     "org.a11y.Bus", "org.freedesktop.Notifications"}) {
            const QDBusReply<void> started = daemon->startService(QString::fromLatin1(machines));
            EXPECT_EQ(started.error().type(), QDBusError::ServiceUnknown) << machines;
        }
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("session-bus-test"));
}

} // namespace
} // namespace platform::test_support
