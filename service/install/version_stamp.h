#pragma once
// The version note a deliverable carries (section ".note.valto.version",
// owner "Valto", type 1), which travels with the file wherever it is
// installed. Made once per deliverable, by valto_version_note() in its
// CMakeLists.txt (cmake/valto.cmake), which expands
//
//   VALTO_VERSION_NOTE(1, 0, 0, 4, 1, 0, 0, 4)
//
// in a source of its own. The descriptor is four 32-bit words in the file's
// byte order: the file version's most and least significant halves, then the
// product version's, each half a pair of 16-bit parts (high, low). Header
// only (library service_version_stamp), so a deliverable links nothing for it.

#include <cstdint>

namespace service::install {

namespace detail {

inline constexpr std::uint32_t kVersionNoteType = 1;

struct VersionNote {
    std::uint32_t nameSize;
    std::uint32_t descriptorSize;
    std::uint32_t type;
    char name[8]; // "Valto", padded to four bytes
    std::uint32_t descriptor[4];
};

constexpr std::uint32_t VersionHalf(unsigned high, unsigned low) {
    return static_cast<std::uint32_t>((high & 0xFFFFu) << 16 | (low & 0xFFFFu));
}

} // namespace detail
} // namespace service::install

// An assembler names a section that begins with ".note" a note section.
#define VALTO_VERSION_NOTE(fa, fb, fc, fd, pa, pb, pc, pd)                                         \
    namespace {                                                                                    \
    [[gnu::section(".note.valto.version"), gnu::used,                                              \
      gnu::aligned(4)]] const ::service::install::detail::VersionNote valtoVersionNote = {         \
        6,                                                                                         \
        16,                                                                                        \
        ::service::install::detail::kVersionNoteType,                                              \
        {'V', 'a', 'l', 't', 'o', 0, 0, 0},                                                        \
        {::service::install::detail::VersionHalf(fa, fb),                                          \
         ::service::install::detail::VersionHalf(fc, fd),                                          \
         ::service::install::detail::VersionHalf(pa, pb),                                          \
         ::service::install::detail::VersionHalf(pc, pd)}};                                        \
    }
