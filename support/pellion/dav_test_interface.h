#pragma once
// The self-test's class as the school server's pages create it:
// "Pellion.DavTest" (version "Pellion.DavTest.1"), interface IDavTest, also
// reachable by name through IDispatch (method "Pellion", id 1).

#include "platform/com/unknown.h"

#include <string>

namespace support::pellion {

inline constexpr platform::com::Guid kDavTestClsid =
    platform::com::guid("{5AAD4D1A-24B6-4C81-9B7A-095303212396}");
inline constexpr char kDavTestProgId[] = "Pellion.DavTest.1";
inline constexpr char kDavTestVersionIndependentProgId[] = "Pellion.DavTest";

class IDavTest : public platform::com::IUnknown {
public:
    static constexpr platform::com::Guid iid =
        platform::com::guid("{111A1B1C-6752-4530-B326-4890AD0822F7}");

    // Runs one self-test against the server (empty arguments: the INI value,
    // else the default) and gives its log, one row per step, each ended by
    // CR LF. Always S_OK unless log is null (E_POINTER).
    virtual platform::com::HResult Pellion(const std::u16string& strAddr,
                                           const std::u16string& strUserName,
                                           const std::u16string& strPassword,
                                           std::u16string* log) = 0;

protected:
    ~IDavTest() = default;
};

} // namespace support::pellion
