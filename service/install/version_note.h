#pragma once
// The version record of a deliverable's file. An ELF file has no version
// resource, so each deliverable carries its file and product version in a
// note of its own (version_stamp.h), read here.

#include "service/install/version_stamp.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace service::install {

using ModuleVersion = std::array<std::uint16_t, 4>;

struct VersionInfo {
    ModuleVersion file{};
    ModuleVersion product{};
};

// "a.b.c.d".
std::string FormatVersion(const ModuleVersion& version);

// The version note of an ELF file; nullopt when the file cannot be read, is
// no ELF file or has no such note. Only bounded reads: a hostile file gives
// nullopt, never a crash.
std::optional<VersionInfo> ReadVersionNote(const std::string& path);

} // namespace service::install
