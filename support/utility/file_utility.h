#pragma once
// The utility object for the school server's pages: text and CSV files the
// user places or picks with a file dialog, the set-up and module versions, a
// message box from flag names, and the update and installation client. It
// holds no state of its own between calls.

#include "platform/com/dispatch.h"
#include "support/utility/file_dialogs.h"
#include "support/utility/file_utility_interface.h"

#include <string>

namespace support::utility {

class CFileUtility final : public platform::com::Object<IFileUtility, platform::com::IDispatch,
                                                        platform::com::ISupportErrorInfo> {
public:
    // The dialogs' stand-in for tests; by default the real ones.
    explicit CFileUtility(FileDialog dialog = &ShowFileDialog);

    HResult SaveTextFile(const Text& strFileName, const Text& strOutput,
                         std::int32_t* result) override;
    HResult ReadTextFile(Text* result) override;
    HResult SaveCSVFile(const Text& strFileName, const Text& strOutput,
                        std::int32_t* result) override;
    HResult ReadCSVFile(Text* result) override;
    HResult GetClientVersion(Text* result) override;
    HResult DownloadInstaller(const Text& strServerAddress, const Text& strFileName,
                              Text* result) override;
    HResult KickInstaller(const Text& strFileName, const Text& strShowURL,
                          std::int32_t* result) override;
    HResult GetPatchFile(const Text& strServerSrc, const Text& strServerDest,
                         const Text& strPatchPath, std::int32_t* result) override;
    HResult ShowMsgBox(const Text& strMessage, const Text& strCaption, const Text& strType,
                       std::int32_t* result) override;
    HResult GetModuleVersion(Text* result) override;
    HResult PostSetupReport(const Text& strSchoolCode, Text* result) override;

    HResult GetIDsOfNames(std::u16string_view name, platform::com::DispId* id) override;
    HResult Invoke(platform::com::DispId id, const std::vector<platform::com::Variant>& args,
                   platform::com::Variant* result) override;
    HResult InterfaceSupportsErrorInfo(const platform::com::Guid& iid) override;

private:
    std::int32_t SaveFile(const Text& fileName, const Text& output, bool csv);

    FileDialog dialog;
};

} // namespace support::utility
