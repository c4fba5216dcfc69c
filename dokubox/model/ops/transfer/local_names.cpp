/*
 * Maps names between the server's code page 932 and the UTF-8 of the local disk: towards the disk
 * a name is repaired until it can be used, towards the server a name that does not fit is refused.
 */
#include "dokubox/model/ops/transfer/local_names.h"

#include "platform/text.h"
#include "service/text/path_util.h"

namespace dokubox {
namespace {

constexpr std::size_t kMaxComponentBytes = 255;

// The length of the UTF-8 text cut to at most `limit` bytes, never inside a
// character.
std::size_t Utf8CutLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text.size();
    }
    std::size_t cut = limit;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to that character's
    // first byte: 254 ASCII letters and one three-byte character make 257 bytes, byte 255 is a
    // continuation, and 254 bytes remain.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return cut;
}

} // namespace

std::string SafeLocalName(std::string_view cp932Name) {
    std::string name = platform::cp932ToUtf8(cp932Name);
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F) {
            c = '_';
        }
    }
    name.resize(Utf8CutLength(name, kMaxComponentBytes));
    if (name.empty() || name == "." || name == "..") {
        return "_";
    }
    return name;
}

std::optional<std::string> ServerNameOf(std::string_view localName) {
    std::string cp932;
    if (!platform::tryUtf8ToCp932WithLookAlikes(localName, cp932) ||
        !service::IsSafePathElement(cp932)) {
        return std::nullopt;
    }
    return cp932;
}

} // namespace dokubox
