#pragma once
// The update and installation client of the utility object: an installer
// fetched from an update server into the install folder's "Download"
// folder and, once its signature checks, started as the program it signs
// (copied without the signature into "Download/run"), a patch file copied from
// one update server to another, and the installation report posted to the
// report server over HTTPS.
//
// Texts are code page 932; local paths UTF-8. Update servers are
// "host[:port]" (port 80 by default), asked only when the settings allow
// them, with the settings' login. Each text of a request (header and body
// texts, paths) and the report's result hold at most 259 characters: an
// input that would make one longer is refused.

#include "support/utility/utility_settings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace support::utility {

inline constexpr std::size_t kMaxTextLength = 259;
// Bounds of what a server may send.
inline constexpr std::uint64_t kMaxUpdateFileBytes = 512ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxReplyBytes = 1024 * 1024;

// A file name as a page may give it: no drive, no separator, no control
// character, not "." or "..".
bool IsPlainFileName(std::string_view name);

// The download of the patch path into the file descriptor.
bool UpdateServerGet(const UtilitySettings& settings, std::string_view server,
                     std::string_view patchPath, int fd);
// The upload of the file descriptor's first `size` bytes under the patch path.
bool UpdateServerPost(const UtilitySettings& settings, std::string_view server,
                      std::string_view patchPath, int fd, std::uint64_t size);
// A form POST over HTTPS ("host[:port]", port 443 by default); the reply.
std::optional<std::string> PostHttpsForm(std::string_view hostPort, const std::string& path,
                                         const std::string& body);

// The local path (UTF-8) of the saved installer, or empty.
std::string DownloadInstaller(const UtilitySettings& settings, std::string_view server,
                              std::string_view fileName);
// 1 when the installer was started, else 0. The download keeps its
// signature; what starts is its program alone, in "Download/run".
int KickInstaller(const UtilitySettings& settings, std::string_view fileName,
                  std::string_view showUrl);
// 1 when the source's file was accepted by the destination, else 0.
int GetPatchFile(const UtilitySettings& settings, std::string_view source,
                 std::string_view destination, std::string_view patchPath);
// The report server's return code, or empty.
std::string PostSetupReport(const UtilitySettings& settings, std::string_view schoolCode);
// The text between the first two single quotes after "returncode"; empty
// when any of the three is missing or the text is too long.
std::string ReturnCodeOf(std::string_view reply);

} // namespace support::utility
