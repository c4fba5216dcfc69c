#pragma once
// A session bus of the tests' own (dbus-daemon), on a configuration written
// for it: it listens in a folder of the test's, allows every local peer, and
// starts no service, so that nothing installed on the machine (a desktop
// portal, an input method, the accessibility bus) ever answers on it in the
// place of the stand-in a test starts itself. Library platform_testing_bus.

#include "platform/testing/temp_dir.h"

#include <QProcess>

#include <string>
#include <vector>

namespace platform::test_support {

class PrivateSessionBus {
public:
    // Starts the bus with its socket in `folder` (made by the caller, kept
    // while the bus runs) and waits for its address. Services are started
    // only from the given folders of the tests' own, none when empty.
    explicit PrivateSessionBus(const std::string& folder,
                               const std::vector<std::string>& serviceFolders = {});
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // The bus's address for DBUS_SESSION_BUS_ADDRESS; empty when it did not
    // start (error() says why).
    const std::string& address() const { return address_; }
    const std::string& error() const { return error_; }

    // The configuration file the bus runs on.
    static std::string configuration(const std::string& socket,
                                     const std::vector<std::string>& serviceFolders);

private:
    QProcess daemon_;
    std::string address_;
    std::string error_;
};

} // namespace platform::test_support
