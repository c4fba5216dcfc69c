#pragma once
// The utility's class as the school server's pages create it:
// "ValtoUtility.FileUtility" (version "ValtoUtility.FileUtility.1"),
// interface IFileUtility, also reachable by name through IDispatch (the
// methods' ids 1 to 11 in the order below). Every method returns S_OK (or
// E_POINTER for a null result) and reports its outcome in the result.

#include "platform/com/unknown.h"

#include <cstdint>
#include <string>

namespace support::utility {

inline constexpr platform::com::Guid kFileUtilityClsid =
    platform::com::guid("{0E341B41-A691-4714-A106-8C83E00BA7B5}");
inline constexpr char kFileUtilityProgId[] = "ValtoUtility.FileUtility.1";
inline constexpr char kFileUtilityVersionIndependentProgId[] = "ValtoUtility.FileUtility";

class IFileUtility : public platform::com::IUnknown {
public:
    using HResult = platform::com::HResult;
    using Text = std::u16string;

    static constexpr platform::com::Guid iid =
        platform::com::guid("{88DD33DA-22A2-4FA1-BD04-8F7D692DA33F}");

    // 0 saved, 1 cancelled, 2 failed.
    virtual HResult SaveTextFile(const Text& strFileName, const Text& strOutput,
                                 std::int32_t* result) = 0;
    // Always empty.
    virtual HResult ReadTextFile(Text* result) = 0;
    virtual HResult SaveCSVFile(const Text& strFileName, const Text& strOutput,
                                std::int32_t* result) = 0;
    // "0" and the rows, or "1", "2", "3", "5".
    virtual HResult ReadCSVFile(Text* result) = 0;
    // The set-up version or "-1".
    virtual HResult GetClientVersion(Text* result) = 0;
    // The local path of the saved installer, or empty.
    virtual HResult DownloadInstaller(const Text& strServerAddress, const Text& strFileName,
                                      Text* result) = 0;
    // 1 started, 0 not.
    virtual HResult KickInstaller(const Text& strFileName, const Text& strShowURL,
                                  std::int32_t* result) = 0;
    // 1 copied, 0 not.
    virtual HResult GetPatchFile(const Text& strServerSrc, const Text& strServerDest,
                                 const Text& strPatchPath, std::int32_t* result) = 0;
    // The pressed button's id, 0 when no box could be shown.
    virtual HResult ShowMsgBox(const Text& strMessage, const Text& strCaption, const Text& strType,
                               std::int32_t* result) = 0;
    virtual HResult GetModuleVersion(Text* result) = 0;
    // The report server's return code, or empty.
    virtual HResult PostSetupReport(const Text& strSchoolCode, Text* result) = 0;

protected:
    ~IFileUtility() = default;
};

} // namespace support::utility
