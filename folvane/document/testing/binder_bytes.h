#pragma once
// Binder-file bytes composed by hand from the documented layout, without the
// stream writer under test: little-endian integers, zero-terminated UTF-16
// and 8-bit texts, bare tags. Tests build fixtures with it that the reader
// must read and the writer must reproduce.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace folvane {

class BinderBytes {
public:
    BinderBytes& tag(std::string_view t) {
        bytes_.append(t);
        return *this;
    }
    BinderBytes& byte(uint8_t b) {
        bytes_.push_back(static_cast<char>(b));
        return *this;
    }
    BinderBytes& zeros(std::size_t n) {
        bytes_.append(n, '\0');
        return *this;
    }
    BinderBytes& i16(int16_t v) {
        const auto u = static_cast<uint16_t>(v);
        return byte(static_cast<uint8_t>(u & 0xFF)).byte(static_cast<uint8_t>(u >> 8));
    }
    BinderBytes& i32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) {
            byte(static_cast<uint8_t>((u >> shift) & 0xFF));
        }
        return *this;
    }
    BinderBytes& f32(float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        return i32(static_cast<int32_t>(u));
    }
    // UTF-16 units, low byte first, then a zero unit.
    BinderBytes& wide(std::u16string_view s) {
        for (const char16_t c : s) {
            i16(static_cast<int16_t>(c));
        }
        return i16(0);
    }
    // 8-bit text and its zero byte.
    BinderBytes& text(std::string_view s) {
        bytes_.append(s);
        return byte(0);
    }
    BinderBytes& raw(std::string_view s) {
        bytes_.append(s);
        return *this;
    }
    BinderBytes& end() { return tag("_e_"); }
    // A transform: its flag byte and six singles.
    BinderBytes& matrix(bool set, float m11, float m12, float m21, float m22, float dx, float dy) {
        byte(set ? 1 : 0);
        for (const float f : {m11, m12, m21, m22, dx, dy}) {
            f32(f);
        }
        return *this;
    }
    BinderBytes& identity() { return matrix(false, 1, 0, 0, 1, 0, 0); }

    const std::string& str() const { return bytes_; }
    std::vector<char> vec() const { return {bytes_.begin(), bytes_.end()}; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::string bytes_;
};

// Record "e_prim" of a header in use.
inline BinderBytes& primRecord(BinderBytes& b, uint16_t lock, int32_t zOrder, int32_t cx,
                               int32_t cy, int32_t width, int32_t height, int32_t groupId,
                               int32_t soundIndex, int32_t fileIndex, std::u16string_view link) {
    return b.tag("e_prim")
        .i16(static_cast<int16_t>(lock))
        .i32(zOrder)
        .i32(cx)
        .i32(cy)
        .i32(width)
        .i32(height)
        .i32(groupId)
        .i32(soundIndex)
        .i32(fileIndex)
        .wide(link)
        .end();
}

// A page record with no question material and no object; captions[k] for
// the ten flashcard captions.
inline BinderBytes& emptyPageRecord(BinderBytes& b, std::u16string_view name,
                                    const std::u16string_view (&captions)[10]) {
    b.tag("e_page__0015").wide(name).byte(0);
    b.tag("e_kyozai").wide(u"").i32(0).end();
    b.tag("e_flashcard");
    for (const std::u16string_view caption : captions) {
        b.wide(caption);
    }
    b.end();
    // 51 text frames, 11 pictures, 101 seals, 21 link units, 101 balloons,
    // the question panel and 101 shapes, all empty.
    b.zeros(51 + 11 + 101 + 21 + 101 + 1 + 101);
    return b.tag("e_page__9015");
}

// A page record without question material whose only objects are the
// record sealRecord in peel-seal slot sealSlot and unitRecord in link-unit
// slot unitSlot.
inline BinderBytes& objectPageRecord(BinderBytes& b, std::u16string_view name, int sealSlot,
                                     const std::string& sealRecord, int unitSlot,
                                     const std::string& unitRecord) {
    b.tag("e_page__0015").wide(name).byte(0);
    b.tag("e_kyozai").wide(u"").i32(0).end();
    b.tag("e_flashcard").zeros(20).end();
    b.zeros(51 + 11);
    b.zeros(static_cast<std::size_t>(sealSlot)).raw(sealRecord);
    b.zeros(static_cast<std::size_t>(100 - sealSlot));
    b.zeros(static_cast<std::size_t>(unitSlot)).raw(unitRecord);
    b.zeros(static_cast<std::size_t>(20 - unitSlot));
    b.zeros(101 + 1 + 101);
    return b.tag("e_page__9015");
}

// "" when equal; otherwise where the two first differ, for a short failure
// message instead of two whole files.
inline std::string firstDifference(const std::string& actual, const std::string& expected) {
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) {
        ++at;
    }
    if (at == actual.size() && at == expected.size()) {
        return {};
    }
    const auto around = [at](const std::string& s) {
        const std::size_t from = at < 16 ? 0 : at - 16;
        return s.substr(from, 40);
    };
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at " + std::to_string(at) + ": [" + around(actual) + "] vs [" +
           around(expected) + "]";
}

} // namespace folvane
