#pragma once
// The ten flashcard captions of a page and their record "e_flashcard".

#include <array>
#include <string_view>

namespace folvane {

class XFILE;

struct FlashcardCaptions {
    static constexpr int kCount = 10;
    static constexpr std::size_t kLength = 64; // units with the terminator
    static constexpr std::string_view kTag = "e_flashcard";

    std::array<std::array<char16_t, kLength>, kCount> captions{};

    void Clear();
    void Set(int k, std::u16string_view text);
    std::u16string_view Get(int k) const;

    // Mode 2 (a blank page) writes ten empty captions.
    bool Write(XFILE& stream, int mode) const;
    bool Read(XFILE& stream);
    // Reads a record and keeps nothing (a page pasted into the current one).
    static bool Skip(XFILE& stream);
};

} // namespace folvane
