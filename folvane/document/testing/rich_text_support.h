#pragma once
// Text frames for the tests: texts written in UTF-8, typing attributes in
// one call, and the characters of a frame read back as UTF-8.

#include "folvane/document/objects/rich_text.h"
#include "platform/text.h"

#include <string>
#include <string_view>
#include <vector>

namespace folvane {

inline TypingAttributes Attrs(int points, int style = 0, uint32_t color = 0,
                              std::string_view faceUtf8 = "ＭＳ ゴシック") {
    TypingAttributes a;
    a.key.height = points;
    a.key.style = style;
    a.key.SetFace(platform::sjis(faceUtf8));
    a.color = color;
    return a;
}

inline void Type(PRIM_RichTEXT& frame, std::string_view utf8, const TypingAttributes& attrs) {
    frame.AppendText(platform::utf8ToCp932(utf8), &attrs);
}

// The frame's text as UTF-8.
inline std::string TextOf(const PRIM_RichTEXT& frame) {
    return platform::cp932ToUtf8(frame.Text());
}

// The text of characters first .. last as UTF-8.
inline std::string TextOf(const PRIM_RichTEXT& frame, int first, int last) {
    std::string bytes;
    for (int i = first; i <= last && i < frame.count(); ++i) {
        bytes += frame.chars[static_cast<std::size_t>(i)].Bytes();
    }
    return platform::cp932ToUtf8(bytes);
}

// Every line of the last layout as UTF-8 (line feeds and the end mark
// dropped).
inline std::vector<std::string> LinesOf(const PRIM_RichTEXT& frame) {
    std::vector<std::string> lines;
    for (int l = 0; l < frame.lineTable.count(); ++l) {
        const LineData& line = frame.lineTable.GetLine(l);
        std::string text = TextOf(frame, line.firstChar, line.lastChar);
        if (!text.empty() && text.back() == '\n') {
            text.pop_back();
        }
        lines.push_back(text);
    }
    return lines;
}

// Each character's attributes compared, as a short failure text ("" when
// all are equal).
inline std::string CharDifferences(const PRIM_RichTEXT& a, const PRIM_RichTEXT& b) {
    if (a.count() != b.count()) {
        return "counts " + std::to_string(a.count()) + " and " + std::to_string(b.count());
    }
    for (int i = 0; i + 1 < a.count(); ++i) {
        const CChar& x = a.chars[static_cast<std::size_t>(i)];
        const CChar& y = b.chars[static_cast<std::size_t>(i)];
        if (x.bytes != y.bytes || x.color != y.color || !(x.Key() == y.Key())) {
            return "character " + std::to_string(i);
        }
    }
    return {};
}

} // namespace folvane
