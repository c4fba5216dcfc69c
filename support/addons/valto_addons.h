#pragma once
// ValtoAddons00: prepares the current user's browser and media player
// settings in the registry store for the school server of an installation,
// in one run without a window. It acts only where the service and the cipher
// component are installed, reads the local machine's part of the registry
// and writes the current user's.

#include <string>
#include <string_view>

namespace support::addons {

// The switches beside the program.
inline constexpr std::string_view kIniName = "ValtoAddonCtrl.ini";

// The leading decimal number of the browser's "Version"; 0 when it cannot be
// read.
int ReadIEMajorVersion();
// The current user's "ProxyEnable"; 0 when it cannot be read.
int ReadProxyEnable();

class CValtoAddons00App {
public:
    // The switches are read from iniPath (by default kIniName in the
    // program's folder).
    explicit CValtoAddons00App(std::string iniPath = defaultIniPath());

    // Does all the work; returns false, so the program ends without a window.
    bool InitInstance();

    static std::string defaultIniPath();

private:
    void updateProxyBypassList(const std::string& address) const;
    void updateMediaPlayer() const;

    std::string iniPath;
};

} // namespace support::addons
