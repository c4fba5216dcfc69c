/*
 * Turns font keys into shared fonts: a key's style and face are normalised first, so that equal
 * fonts compare equal as whole keys, and a hash index then finds the one font stored for them. The
 * fonts sit in a deque, whose elements keep their address as it grows at the end, so the index and
 * the callers can hold plain pointers.
 */
#include "folvane/document/objects/rich_text_font.h"

#include "platform/text.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace folvane {

std::string_view FontKey::Face() const {
    return {face.data(), strnlen(face.data(), face.size())};
}

void FontKey::SetFace(std::string_view cp932) {
    cp932 = cp932.substr(0, cp932.find('\0'));
    const std::size_t n = platform::safeCutLength(cp932, kFaceLength - 1);
    std::array<char, kFaceLength> cut{}; // cp932 may be this key's own face
    std::memcpy(cut.data(), cp932.data(), n);
    face = cut;
}

const FontKey& DefaultFontKey() {
    static const FontKey key = [] {
        FontKey k;
        k.height = 24;
        k.SetFace(platform::sjis("ＭＳ ゴシック"));
        return k;
    }();
    return key;
}

int32_t WholePoints(float points) {
    if (!(points > 0)) { // also a NaN
        return 0;
    }
    if (points >= static_cast<float>(kMaxFontPoints)) {
        return kMaxFontPoints;
    }
    return static_cast<int32_t>(points);
}

std::size_t CSharedFontManager::KeyHash::operator()(const FontKey& key) const {
    const std::size_t face = std::hash<std::string_view>()(key.Face());
    return face ^ (static_cast<std::size_t>(static_cast<uint32_t>(key.height)) * 31u) ^
           (static_cast<std::size_t>(key.style) << 20);
}

const CSharedFont* CSharedFontManager::FindOrCreate(const FontKey& key) {
    FontKey interned = key;
    interned.style &= kFontStyleBits;
    // Copying the face once more zeroes the bytes behind its terminator. Equality compares all 32
    // bytes, so leftovers there would make a second font of the same name.
    interned.SetFace(key.Face());
    if (const auto found = index_.find(interned); found != index_.end()) {
        return found->second;
    }
    const CSharedFont* font = &fonts_.emplace_back(interned);
    index_.emplace(interned, font);
    return font;
}

CSharedFontManager& SharedFonts() {
    static CSharedFontManager manager;
    return manager;
}

} // namespace folvane
