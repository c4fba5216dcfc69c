#pragma once
// One place of the folder tree that exists only in the client: under which
// kind of node it is shown, who may see it and what it is called.

#include <cstdint>
#include <string>

namespace dokubox {

// Visibility bits of a folder-kind record.
inline constexpr std::int32_t KIND_VISIBLE_ANONYMOUS = 1;
inline constexpr std::int32_t KIND_VISIBLE_PUPIL = 2;
inline constexpr std::int32_t KIND_VISIBLE_TEACHER = 4;

struct FolderKindInfo {
    FolderKindInfo() = default;
    FolderKindInfo(std::int32_t visibility, std::int32_t parentKind, std::int32_t kind,
                   std::string name, std::string param)
        : visibility(visibility), parentKind(parentKind), kind(kind), name(std::move(name)),
          param(std::move(param)) {}

    std::int32_t visibility = 0; // KIND_VISIBLE_* bits
    std::int32_t parentKind = 0; // NODE_KIND of the virtual node that shows it; 0 ends a table
    std::int32_t kind = 0;       // NODE_KIND the node factory builds
    std::string name;            // display name and key (CP932)
    std::string param;           // a server path or id for nodes that build their own records

    bool operator==(const FolderKindInfo&) const = default;
};

} // namespace dokubox
