#pragma once
// The blocks that carry items between the folder client, the binder and
// other programs, as the clipboard and drags hold them (little-endian
// integers; texts are code page 932 unless said otherwise).
//
//   "ValtoDokuboxHdropEx"    u32 offset of the first record (4), then per
//                            item u32 kind and its server path with a NUL,
//                            then two NULs. A reader stops at the first
//                            record whose first byte is 0.
//   "ValtoCopyFolvaneTitle"  u32 offset (4), the titles each with a NUL,
//                            then two NULs.
//   "ValtoCopyFromPath"      the source folder's server path and a NUL.
//   "text/uri-list"          local files as "file://" URLs, one a line (the
//                            platform's file list; paths are UTF-8).
//
// The readers take blocks from other processes: every read is bounded by
// the block's size, and a block that does not hold what its layout says is
// refused as a whole (nullopt), never read past its end.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace service {

struct TransferRecord {
    std::uint32_t kind = 0; // the folder client's node kind, never 0
    std::string path;       // the item's server URL

    bool operator==(const TransferRecord&) const = default;
};

std::string BuildHdropEx(const std::vector<TransferRecord>& records);
std::optional<std::vector<TransferRecord>> ParseHdropEx(std::string_view block);

std::string BuildTitleList(const std::vector<std::string>& titles);
std::optional<std::vector<std::string>> ParseTitleList(std::string_view block);

// The text and its NUL; the reader takes the text before the first NUL and
// refuses a block without one.
std::string BuildTextBlock(std::string_view text);
std::optional<std::string> ReadTextBlock(std::string_view block);

// "file://" URLs of the local paths (UTF-8, absolute), percent-escaped, each
// line ended by CR LF.
std::string BuildUriList(const std::vector<std::string>& localPaths);
// The local paths of a URI list: comment lines ("#") and blank lines are
// passed over; refused when a line is no "file:" URL of this machine (an
// empty host or "localhost"), its path is not absolute, it holds a control
// byte as it is, or an escape is broken or stands for a NUL byte.
std::optional<std::vector<std::string>> ParseUriList(std::string_view block);

} // namespace service
