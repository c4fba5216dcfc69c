#pragma once
// Key paths of class registrations in the registry store (local-machine hive).

#include "platform/com/guid.h"

#include <string>
#include <string_view>

namespace platform::com::detail {

inline constexpr std::string_view kClassesRoot = "Software\\Classes";

inline std::string classKeyPath(const Guid& clsid) {
    return std::string(kClassesRoot) + "\\CLSID\\" + clsid.toString();
}

inline std::string progIdKeyPath(std::string_view progId) {
    return std::string(kClassesRoot) + "\\" + std::string(progId);
}

} // namespace platform::com::detail
