/*
 * Converts a text frame's characters to and from markup, in which marks such as "$FP=24$FP" switch
 * an attribute for the text behind them. TakeMarkupToken splits one mark or one run of plain text
 * off the front of a string, and reading, shortening and cutting markup all loop over it. ToMarkup
 * writes a full set of marks before the first character and afterwards only those whose attribute
 * changes. FromMarkup keeps the running attributes and hands them to each run it appends; at the
 * first fault it returns 0, and runs appended before that are not taken back.
 */
#include "folvane/document/objects/rich_text_markup.h"

#include "folvane/document/objects/rich_text.h"
#include "platform/ascii.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace folvane {

namespace {

constexpr std::array<std::string_view, 5> kMarkNames = {"FT", "FP", "FC", "FS", "XY"};

// The name of the mark that begins at text[0] ("$" name "="), or empty.
std::string_view markAt(std::string_view text) {
    if (text.size() < 4 || text[0] != '$' || text[3] != '=') {
        return {};
    }
    for (const std::string_view name : kMarkNames) {
        if (text.substr(1, 2) == name) {
            return name;
        }
    }
    return {};
}

bool isCSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A point size as the C library's atoi reads it; none when it lies outside
// 0 to kMaxFontPoints.
std::optional<int32_t> parsePoints(std::string_view value) {
    std::size_t i = 0;
    while (i < value.size() && isCSpace(value[i])) {
        ++i;
    }
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        negative = value[i] == '-';
        ++i;
    }
    int64_t points = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        points = points * 10 + (value[i] - '0');
        // Refusing inside the loop also keeps a long row of digits from overflowing. A value
        // without digits gives 0, and what follows the digits is ignored: "12pt" is 12.
        if (points > kMaxFontPoints) {
            return std::nullopt;
        }
    }
    if (negative && points != 0) {
        return std::nullopt;
    }
    return static_cast<int32_t>(points);
}

// A colour as "%lX" reads it: kept (nullopt with ok) when the value holds no
// hexadecimal digit; refused (ok false) beyond 32 bits or with a sign.
std::optional<uint32_t> parseColour(std::string_view value, bool& ok) {
    ok = true;
    std::size_t i = 0;
    while (i < value.size() && isCSpace(value[i])) {
        ++i;
    }
    // A plus sign is accepted; a minus refuses the value whatever follows.
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) {
        ok = value[i] == '+';
        ++i;
    }
    // The prefix is skipped only with a digit behind it; "0xZZ" keeps its 0 and reads as colour 0.
    if (i + 1 < value.size() && value[i] == '0' && platform::toLowerAscii(value[i + 1]) == 'x' &&
        i + 2 < value.size() && platform::hexDigitValue(value[i + 2]) >= 0) {
        i += 2;
    }
    uint64_t colour = 0;
    bool digits = false;
    for (; i < value.size() && platform::hexDigitValue(value[i]) >= 0; ++i) {
        colour = colour * 16 + static_cast<uint64_t>(platform::hexDigitValue(value[i]));
        digits = true;
        // Once false, ok is not set back, so the refusal holds even if later digits wrap the
        // 64-bit value.
        if (colour > 0xFFFFFFFFu) {
            ok = false;
        }
    }
    if (!ok || !digits) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(colour);
}

// Applies the items of a "$FS" list to style.
int32_t applyStyleList(std::string_view list, int32_t style) {
    // An empty list clears the style, which is how ToMarkup writes plain text after styled text.
    if (list.empty()) {
        return 0;
    }
    constexpr struct {
        std::string_view item;
        int32_t set;
        int32_t clear;
    } kItems[] = {
        {"Italic", FONT_STYLE_ITALIC, 0},   {"Bold", FONT_STYLE_BOLD, 0},
        {"Under", FONT_STYLE_UNDERLINE, 0}, {"Normal", 0, kFontStyleBits},
        {"-I", 0, FONT_STYLE_ITALIC},       {"-B", 0, FONT_STYLE_BOLD},
        {"-U", 0, FONT_STYLE_UNDERLINE},
    };
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = list.find(',', from);
        const std::string_view item = list.substr(from, comma - from);
        for (const auto& known : kItems) {
            if (platform::equalsIgnoringAsciiCase(item, known.item)) {
                // Items apply from left to right: "Normal,Bold" ends as bold, "Bold,Normal" as no
                // style. Unknown items are passed over.
                style = (style | known.set) & ~known.clear;
            }
        }
        if (comma == std::string_view::npos) {
            return style;
        }
        from = comma + 1;
    }
}

// The bits in changed are the ones to mention, and relative adds those switched off: from bold to
// italic, style 1 and changed 3 give "Italic,-B".
std::string styleItems(int32_t style, int32_t changed, bool relative) {
    constexpr struct {
        int32_t bit;
        std::string_view on;
        std::string_view off;
    } kBits[] = {
        {FONT_STYLE_ITALIC, "Italic,", "-I,"},
        {FONT_STYLE_BOLD, "Bold,", "-B,"},
        {FONT_STYLE_UNDERLINE, "Under,", "-U,"},
    };
    std::string items;
    for (const auto& b : kBits) {
        if ((changed & b.bit) != 0) {
            if ((style & b.bit) != 0) {
                items += b.on;
            } else if (relative) {
                items += b.off;
            }
        }
    }
    if (!items.empty()) {
        items.pop_back(); // the last comma
    }
    return items;
}

void appendMark(std::string& out, std::string_view name, std::string_view value) {
    out += '$';
    out += name;
    out += '=';
    out += value;
    out += '$';
    out += name;
}

std::string decimal(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", v);
    return text;
}

std::string colourText(uint32_t v) {
    char text[16];
    // Six digits are the least, not the most: kDefaultColor gives "2000000".
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(v));
    return text;
}

// The style bits the markup carries.
constexpr int32_t kMarkupStyleBits = FONT_STYLE_ITALIC | FONT_STYLE_BOLD | FONT_STYLE_UNDERLINE;

} // namespace

// Splits one token off the front of rest, which must not be empty; value and whole are views into
// the same text, which must outlive them. "$FP=24$FPabc" gives the value 24 and a whole of 9
// bytes, and leaves "abc". A mark that is never closed gives false and leaves rest as it was.
bool TakeMarkupToken(std::string_view& rest, MarkupToken& token) {
    token = {};
    const std::string_view name = markAt(rest);
    if (!name.empty()) {
        const std::string closing = "$" + std::string(name);
        const std::size_t close = rest.find(closing, 4);
        if (close == std::string_view::npos) {
            return false;
        }
        token.isMark = true;
        token.name = name;
        token.value = rest.substr(4, close - 4);
        token.whole = rest.substr(0, close + 3);
        rest.remove_prefix(close + 3);
        return true;
    }
    // A run: up to the next "$" that begins a mark ("$" is never the second
    // byte of a double-byte character).
    std::size_t end = 1;
    // Starting at 1 makes each run take at least one byte, so a "$" that begins no mark is plain
    // text and the callers' loops advance.
    for (; end < rest.size(); ++end) {
        if (rest[end] == '$' && !markAt(rest.substr(end)).empty()) {
            break;
        }
    }
    end = std::min(end, rest.size());
    token.whole = rest.substr(0, end);
    rest.remove_prefix(end);
    return true;
}

int OptimizeRichTextMarkup(std::string& text) {
    // Tokens are views, so they are cut from a copy while text is rebuilt.
    const std::string source = text;
    text.clear();
    std::string lastFace, lastPoints, lastColour;
    // An empty style list has a meaning, so lastStyle must not start empty: a first "$FS=$FS"
    // would match it and be dropped.
    std::string lastStyle = "DmyString";
    std::string_view rest = source;
    while (!rest.empty()) {
        MarkupToken token;
        if (!TakeMarkupToken(rest, token)) {
            return 0;
        }
        if (token.isMark && token.name != "XY") {
            std::string& last = token.name == "FT"   ? lastFace
                                : token.name == "FP" ? lastPoints
                                : token.name == "FC" ? lastColour
                                                     : lastStyle;
            // Only the previous mark of the same name counts. Applying the same style list twice
            // in a row changes nothing, so lists such as "-B" may be dropped too.
            if (last == token.value) {
                continue;
            }
            last = token.value;
        }
        text += token.whole;
    }
    return 1;
}

// Counts whole marks only and cuts just a run that crosses the limit: "$FP=24$FPabc" gives 10 for
// limit 10 and 0 for limit 5. An unclosed mark ends the count before it.
std::size_t MarkupCutLength(std::string_view markup, std::size_t limit) {
    std::size_t kept = 0;
    std::string_view rest = markup;
    while (!rest.empty() && kept < limit) {
        MarkupToken token;
        if (!TakeMarkupToken(rest, token)) {
            break;
        }
        if (kept + token.whole.size() <= limit) {
            kept += token.whole.size();
            continue;
        }
        if (!token.isMark) {
            kept += platform::safeCutLength(token.whole, limit - kept);
        }
        break;
    }
    return kept;
}

void PRIM_RichTEXT::ToMarkup(std::string& out) const {
    out.clear();
    if (count() <= 1) {
        return;
    }
    const CChar& first = chars[0];
    FontKey last = first.Key();
    uint32_t lastColour = first.color;
    appendMark(out, "FT", last.Face());
    appendMark(out, "FP", decimal(last.height));
    appendMark(out, "FC", colourText(lastColour));
    appendMark(out, "FS", styleItems(last.style, kMarkupStyleBits, false));
    out += first.Bytes();
    // Stops before the end mark, which is not written to the markup.
    for (int i = 1; i + 1 < count(); ++i) {
        const CChar& c = chars[static_cast<std::size_t>(i)];
        const FontKey& key = c.Key();
        if (key.Face() != last.Face()) {
            appendMark(out, "FT", key.Face());
        }
        if (key.height != last.height) {
            appendMark(out, "FP", decimal(key.height));
        }
        if (c.color != lastColour) {
            appendMark(out, "FC", colourText(c.color));
        }
        // Strikeout is masked out, as the style list has no item for it.
        const int32_t changed = (key.style ^ last.style) & kMarkupStyleBits;
        if (changed != 0) {
            const int32_t style = key.style & kMarkupStyleBits;
            appendMark(out, "FS", style != 0 ? styleItems(style, changed, true) : "");
        }
        out += c.Bytes();
        last = key;
        lastColour = c.color;
    }
}

int PRIM_RichTEXT::FromMarkup(std::string_view markup) {
    // The cut counts bytes, so a mark that loses its closing part here makes the call return 0.
    std::string_view rest = markup.substr(0, std::min(markup.size(), kMarkupLimit));
    rest = rest.substr(0, rest.find('\0'));
    TypingAttributes current;
    while (!rest.empty()) {
        MarkupToken token;
        if (!TakeMarkupToken(rest, token)) {
            return 0;
        }
        if (!token.isMark) {
            AppendText(token.whole, &current);
        } else if (token.name == "FT") {
            current.key.SetFace(token.value);
        } else if (token.name == "FP") {
            const std::optional<int32_t> points = parsePoints(token.value);
            if (!points) {
                return 0;
            }
            current.key.height = *points;
        } else if (token.name == "FC") {
            bool ok = true;
            const std::optional<uint32_t> colour = parseColour(token.value, ok);
            if (!ok) {
                return 0;
            }
            // A value without hexadecimal digits is no fault and leaves the running colour as it
            // is.
            current.color = colour.value_or(current.color);
        } else if (token.name == "FS") {
            current.key.style = applyStyleList(token.value, current.key.style);
        } else if (std::count(token.value.begin(), token.value.end(), ',') > 3) {
            return 0; // "$XY" takes at most four values
        }
    }
    return 1;
}

} // namespace folvane
