#pragma once
// What the folder client and the binder hand each other: the magic texts of
// their enciphered start files, the keys the receiving side reads, and the
// texts of the window messages (WM_COPYDATA) they answer with.

#include <cstdint>
#include <string_view>

namespace service {

// Magic texts of the enciphered parameter files.
inline constexpr std::string_view kFolderClientStartMagic = "kSR3kdb"; // FolderClientStartFile
inline constexpr std::string_view kBinderViewerStartMagic = "kSR3fvw"; // BinderViewerStartFile
inline constexpr std::string_view kBinderEditorStartMagic = "kSR3fvt"; // BinderEditorStartFile

// Keys of a FolderClientStartFile written by the binder.
inline constexpr std::string_view kStartKeyMode = "Mode";         // "3": started by the binder
inline constexpr std::string_view kStartKeySaveLoad = "SaveLoad"; // "Save" or "Load"
inline constexpr std::string_view kStartKeyOriginalPath = "OriginalPath";
inline constexpr std::string_view kStartKeyWindow = "HWND"; // the binder's window, decimal
inline constexpr std::string_view kModeStartedByBinder = "3";
inline constexpr std::string_view kSaveLoadSave = "Save";
inline constexpr std::string_view kSaveLoadLoad = "Load";

// WM_COPYDATA texts from the folder client to the binder (each a NUL-ended
// code page 932 text, dwData 0); the first three are followed by a value.
inline constexpr std::string_view kReplyWindow = "+HWND+";           // the client's frame, decimal
inline constexpr std::string_view kReplyTemplateOn = "TEMPLATE=ON;"; // then the chosen location
inline constexpr std::string_view kReplyTemplateOff = "TEMPLATE=OFF;";
inline constexpr std::string_view kReplyCanceled = "+CANCELED+";

// The wParam of a WM_CLOSE the binder posts when the user gave up waiting:
// the folder client closes at once, without asking and without an answer.
inline constexpr std::uint32_t kCloseWithoutAsking = 0xFFFFFFFFu;

} // namespace service
