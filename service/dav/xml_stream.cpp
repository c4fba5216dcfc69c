#include "service/dav/xml_stream.h"

#include "platform/ascii.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace service {
namespace {

constexpr char kNotWellFormed[] = "the reply is no well-formed XML";
constexpr char kDocumentType[] = "a document type in the reply";
constexpr char kEntity[] = "an entity in the reply";
constexpr char kTooDeep[] = "the reply is nested too deep";
constexpr char kTooLong[] = "a tag in the reply is longer than any reply needs";
constexpr char kEncoding[] = "the reply is in an encoding other than UTF-8";
constexpr char kTooManyNamespaces[] = "the reply declares more namespaces than any reply needs";

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

// The longest reference read: "&#x10FFFF;" with a few leading zeros.
constexpr std::size_t kMaxReferenceBytes = 32;

// Classes of bytes: names as XML has them, with every non-ASCII character
// (already checked to be UTF-8) taken as a letter.
enum : std::uint8_t {
    kNameStart = 1,
    kNameChar = 2,
    kSpace = 4,
    kTagStop = 8,  // '>' and the quotes, where the scan of a start tag stops
    kTextStop = 16 // '<' and '&'
};

constexpr auto kClasses = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const bool start =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        t[static_cast<std::size_t>(c)] =
            static_cast<std::uint8_t>((start ? kNameStart : 0) | (name ? kNameChar : 0));
    }
    for (const char c : {' ', '\n', '\t', '\r'}) {
        t[static_cast<unsigned char>(c)] |= kSpace;
    }
    for (const char c : {'>', '"', '\''}) {
        t[static_cast<unsigned char>(c)] |= kTagStop;
    }
    for (const char c : {'<', '&'}) {
        t[static_cast<unsigned char>(c)] |= kTextStop;
    }
    return t;
}();

bool Is(char c, std::uint8_t classes) {
    return (kClasses[static_cast<unsigned char>(c)] & classes) != 0;
}

bool IsSpace(char c) {
    return Is(c, kSpace);
}

bool IsNameStart(char c) {
    return Is(c, kNameStart);
}

const char* Skip(const char* p, const char* end, std::uint8_t classes) {
    while (p < end && Is(*p, classes)) {
        ++p;
    }
    return p;
}

const char* SkipUntil(const char* p, const char* end, std::uint8_t classes) {
    while (p < end && !Is(*p, classes)) {
        ++p;
    }
    return p;
}

#if defined(__SSE2__)
// Of the sixteen bytes at p, those a test marks, as bits.
template <typename Test> unsigned Marked(const char* p, Test test) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return static_cast<unsigned>(_mm_movemask_epi8(test(v)));
}

__m128i InRange(__m128i v, char low, char high) {
    return _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(low - 1))),
                         _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(high + 1))));
}

// The name characters of the table above.
__m128i NameBytes(__m128i v) {
    const __m128i letter = InRange(_mm_or_si128(v, _mm_set1_epi8(0x20)), 'a', 'z');
    const __m128i digitOrColon = InRange(v, '0', ':');
    const __m128i dashOrDot = InRange(v, '-', '.');
    const __m128i underscore = _mm_cmpeq_epi8(v, _mm_set1_epi8('_'));
    const __m128i nonAscii = _mm_cmplt_epi8(v, _mm_setzero_si128());
    return _mm_or_si128(_mm_or_si128(letter, digitOrColon),
                        _mm_or_si128(_mm_or_si128(dashOrDot, underscore), nonAscii));
}

__m128i TextStops(__m128i v) {
    return _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')),
                        _mm_cmpeq_epi8(v, _mm_set1_epi8('&')));
}
#endif

const char* SkipName(const char* p, const char* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const unsigned others = ~Marked(p, NameBytes) & 0xFFFFu;
        if (others != 0) {
            return p + std::countr_zero(others);
        }
        p += 16;
    }
#endif
    return Skip(p, end, kNameChar);
}

// To the next '<' or '&'.
const char* SkipText(const char* p, const char* end) {
#if defined(__SSE2__)
    while (end - p >= 16) {
        const unsigned stops = Marked(p, TextStops);
        if (stops != 0) {
            return p + std::countr_zero(stops);
        }
        p += 16;
    }
#endif
    return SkipUntil(p, end, kTextStop);
}

const char* SkipSpace(const char* p, const char* end) {
    return Skip(p, end, kSpace);
}

bool IsName(std::string_view s) {
    return !s.empty() && IsNameStart(s[0]) && SkipName(s.data(), s.data() + s.size()) == s.end();
}

// A qualified name: a name with at most one colon, inside it.
bool SplitQName(std::string_view name, std::string_view& prefix, std::string_view& local) {
    std::size_t colon = 0;
    while (colon < name.size() && name[colon] != ':') {
        ++colon;
    }
    if (colon == name.size()) {
        prefix = {};
        local = name;
        return true;
    }
    prefix = name.substr(0, colon);
    local = name.substr(colon + 1);
    return !prefix.empty() && !local.empty() && local.find(':') == std::string_view::npos &&
           IsNameStart(local[0]);
}

const char* Find(const char* p, const char* end, std::string_view what) {
    if (what.size() == 1) {
        return static_cast<const char*>(std::memchr(p, what[0], static_cast<std::size_t>(end - p)));
    }
    const auto* found = std::search(p, end, what.begin(), what.end());
    return found == end ? nullptr : found;
}

void AppendUtf8(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A prefix of up to seven bytes as a number, its length in the top byte;
// a longer one as kLongPrefix.
constexpr std::uint64_t kLongPrefix = ~std::uint64_t{0};

std::uint64_t PrefixKey(std::string_view prefix) {
    if (prefix.size() > 7) {
        return kLongPrefix;
    }
    std::uint64_t key = std::uint64_t{prefix.size()} << 56;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        key |= std::uint64_t{static_cast<unsigned char>(prefix[i])} << (8 * i);
    }
    return key;
}

bool IsXmlChar(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

} // namespace

XmlStream::XmlStream(Handler& handler, std::size_t maxDepth)
    : handler(handler), maxDepth(maxDepth) {}

void XmlStream::Fail(const char* why) {
    if (error == nullptr) {
        error = why;
    }
}

void XmlStream::Feed(const char* bytes, std::size_t length) {
    if (Failed() || length == 0) {
        return;
    }
    const auto* first = reinterpret_cast<const unsigned char*>(bytes);
    if (!CheckCharacters(first, first + length)) {
        Fail(kNotWellFormed);
        return;
    }
    const char* end = bytes + length;
    // What was cut at the end of the last block can only end at a '>' (or a
    // reference's ';'): it takes the new bytes up to each of them in turn,
    // not the whole block.
    while (!pending.empty() && bytes < end && !Failed()) {
        const char* stop = bytes;
        while (stop < end && *stop != '>' && *stop != ';') {
            ++stop;
        }
        stop = std::min(stop + 1, end);
        pending.append(bytes, static_cast<std::size_t>(stop - bytes));
        bytes = stop;
        const char* rest = Scan(pending.data(), pending.data() + pending.size());
        pending.erase(0, static_cast<std::size_t>(rest - pending.data()));
    }
    if (bytes < end && !Failed()) {
        const char* rest = Scan(bytes, end);
        pending.assign(rest, static_cast<std::size_t>(end - rest));
    }
    if (pending.size() > kMaxMarkupBytes) {
        Fail(kTooLong);
    }
}

void XmlStream::Finish() {
    if (!pending.empty() || continuation != 0 || !rootSeen || !open.empty()) {
        Fail(kNotWellFormed);
    }
}

// UTF-8 of XML characters only: no C0 controls but tab, line feed and
// carriage return; no surrogates, U+FFFE or U+FFFF.
bool XmlStream::CheckCharacters(const unsigned char* p, const unsigned char* end) {
    while (p < end) {
        if (continuation > 0) {
            const unsigned char c = *p++;
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (c & 0x3F);
            if (--continuation == 0 && (codePoint < minimum || !IsXmlChar(codePoint))) {
                return false;
            }
            continue;
        }
#if defined(__SSE2__)
        // Sixteen bytes at a time while all are printable ASCII or line
        // ends and tabs (bytes past 0x7F compare below 0x20 as signed).
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i control = _mm_cmplt_epi8(v, _mm_set1_epi8(0x20));
            const __m128i spacing =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))),
                             _mm_cmpeq_epi8(v, _mm_set1_epi8('\t')));
            const auto stops =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(spacing, control)));
            if (stops != 0) {
                p += std::countr_zero(stops);
                break;
            }
            p += 16;
        }
#endif
        // Eight bytes at a time while none is below 0x20 or above 0x7F.
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            constexpr std::uint64_t kHigh = 0x8080808080808080u;
            const std::uint64_t stops = (w & kHigh) | ((w - 0x2020202020202020u) & ~w & kHigh);
            if (stops != 0) {
                // The lowest flagged byte is the first to look at: those
                // below it are plain.
                p += std::countr_zero(stops) / 8;
                break;
            }
            p += 8;
        }
        if (p == end) {
            break;
        }
        const unsigned char c = *p++;
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                return false;
            }
        } else if (c >= 0xC2 && c <= 0xDF) {
            continuation = 1;
            codePoint = c & 0x1F;
            minimum = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            continuation = 2;
            codePoint = c & 0x0F;
            minimum = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            continuation = 3;
            codePoint = c & 0x07;
            minimum = 0x10000;
        } else {
            return false;
        }
    }
    return true;
}

const char* XmlStream::Scan(const char* p, const char* end) {
    if (atStart && !bomSkipped) {
        constexpr std::string_view kBom = "\xEF\xBB\xBF";
        const auto n = std::min<std::size_t>(kBom.size(), static_cast<std::size_t>(end - p));
        if (std::memcmp(p, kBom.data(), n) == 0) {
            if (n < kBom.size()) {
                return p;
            }
            p += n;
        }
        bomSkipped = true;
    }
    while (p < end && !Failed()) {
        if (*p != '<') {
            // The usual text between tags: a line's end and its indent.
            const char* blank = SkipSpace(p, end);
            if (blank < end && *blank == '<') {
                if (!open.empty()) {
                    handler.Text(std::string_view(p, static_cast<std::size_t>(blank - p)));
                }
                atStart = false;
                p = blank;
                continue;
            }
            p = TextRun(p, end);
            if (p < end && *p == '&') {
                return p; // a reference still to come whole
            }
            continue;
        }
        // A construct cut at the end of the last block: its scan goes on
        // where it stopped, and it is read once it is whole.
        const char* limit = end;
        if (resume != 0) {
            limit = ConstructEnd(p, end);
            if (limit == nullptr) {
                return Failed() ? end : p;
            }
            resume = 0;
            quote = 0;
        }
        const char* next = Markup(p, limit);
        if (next == nullptr) {
            if (!Failed() && (limit != end || ConstructEnd(p, end) != nullptr)) {
                Fail(kNotWellFormed); // whole to the scan, not to the reading
            }
            return Failed() ? end : p;
        }
        atStart = false;
        p = next;
    }
    return Failed() ? end : p;
}

// Reads the construct at p if it is whole before end: where it ends, or
// null.
const char* XmlStream::Markup(const char* p, const char* end) {
    if (end - p < 2) {
        return nullptr;
    }
    switch (p[1]) {
    case '/':
        return EndTag(p, end);
    case '!':
    case '?': {
        const char* stop = ConstructEnd(p, end);
        if (stop != nullptr) {
            OtherMarkup(std::string_view(p, static_cast<std::size_t>(stop - p)));
        }
        return stop;
    }
    default:
        return StartTag(p, end);
    }
}

const char* XmlStream::ConstructEnd(const char* p, const char* end) {
    const auto avail = static_cast<std::size_t>(end - p);
    if (avail < 2) {
        return nullptr;
    }
    // A construct closed by a sequence: where its search goes on.
    const auto closedBy = [&](std::size_t opening, std::string_view close) -> const char* {
        const char* from = p + std::max(opening, resume);
        if (const char* found = Find(from, end, close)) {
            return found + close.size();
        }
        resume = std::max(opening, avail - (close.size() - 1));
        return nullptr;
    };
    switch (p[1]) {
    case '!': {
        constexpr std::string_view kComment = "<!--";
        constexpr std::string_view kCdata = "<![CDATA[";
        const std::string_view head(p, std::min(avail, kCdata.size()));
        if (head.starts_with(kComment)) {
            return closedBy(kComment.size(), "-->");
        }
        if (head.starts_with(kCdata)) {
            return closedBy(kCdata.size(), "]]>");
        }
        if (kComment.starts_with(head) || kCdata.starts_with(head)) {
            return nullptr;
        }
        Fail(std::string_view("<!DOCTYPE").starts_with(head.substr(0, 9)) ? kDocumentType
                                                                          : kNotWellFormed);
        return nullptr;
    }
    case '?':
        return closedBy(2, "?>");
    case '/':
        return closedBy(2, ">");
    default:
        break;
    }
    // A start tag ends at the first '>' outside an attribute's quotes.
    std::size_t i = std::max<std::size_t>(1, resume);
    char q = quote;
    while (i < avail) {
        if (q != 0) {
            while (i < avail && p[i] != q) {
                ++i;
            }
            if (i < avail) {
                q = 0;
                ++i;
            }
            continue;
        }
        i = static_cast<std::size_t>(SkipUntil(p + i, end, kTagStop) - p);
        if (i < avail) {
            if (p[i] == '>') {
                return p + i + 1;
            }
            q = p[i++];
        }
    }
    resume = i;
    quote = q;
    return nullptr;
}

// Text up to the next '<', its references replaced; returns where it ended,
// or the '&' of a reference cut at the end of the bytes.
const char* XmlStream::TextRun(const char* p, const char* end) {
    atStart = false;
    const auto emit = [this](const char* from, const char* to) {
        const std::string_view text(from, static_cast<std::size_t>(to - from));
        if (!open.empty()) {
            handler.Text(text);
        } else if (SkipSpace(from, to) != to) {
            Fail(kNotWellFormed); // text outside the root
        }
    };
    while (p < end && !Failed()) {
        const char* stop = SkipText(p, end);
        if (stop > p) {
            emit(p, stop);
        }
        if (stop == end || *stop == '<') {
            return stop;
        }
        const auto room =
            std::min<std::size_t>(static_cast<std::size_t>(end - stop), kMaxReferenceBytes);
        const auto* semi = static_cast<const char*>(std::memchr(stop, ';', room));
        if (semi == nullptr) {
            if (room < kMaxReferenceBytes && std::memchr(stop, '<', room) == nullptr) {
                return stop;
            }
            Fail(kNotWellFormed);
            return end;
        }
        scratch.clear();
        if (!Reference(std::string_view(stop + 1, static_cast<std::size_t>(semi - stop - 1)),
                       scratch)) {
            return end;
        }
        emit(scratch.data(), scratch.data() + scratch.size());
        p = semi + 1;
    }
    return p;
}

// The text of a reference (between '&' and ';') appended to out.
bool XmlStream::Reference(std::string_view ref, std::string& out) {
    if (ref.size() >= 2 && ref[0] == '#') {
        const bool hex = ref[1] == 'x';
        const std::string_view digits = ref.substr(hex ? 2 : 1);
        std::uint32_t c = 0;
        bool ok = !digits.empty();
        for (const char d : digits) {
            const int v = platform::hexDigitValue(d);
            if (v < 0 || v >= (hex ? 16 : 10)) {
                ok = false;
                break;
            }
            c = c * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
            if (c > 0x10FFFF) {
                ok = false;
                break;
            }
        }
        if (!ok || !IsXmlChar(c)) {
            Fail(kNotWellFormed);
            return false;
        }
        AppendUtf8(c, out);
        return true;
    }
    static constexpr struct {
        std::string_view name;
        char c;
    } kPredefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (const auto& p : kPredefined) {
        if (ref == p.name) {
            out += p.c;
            return true;
        }
    }
    // No reply declares entities (a document type is refused).
    Fail(IsName(ref) ? kEntity : kNotWellFormed);
    return false;
}

// A comment, a CDATA section or a processing instruction.
void XmlStream::OtherMarkup(std::string_view whole) {
    if (whole.starts_with("<!--")) {
        // "--" only where the comment closes.
        if (whole.substr(4, whole.size() - 7).find("--") != std::string_view::npos ||
            whole[whole.size() - 4] == '-') {
            Fail(kNotWellFormed);
        }
    } else if (whole.starts_with("<![CDATA[")) {
        if (open.empty()) {
            Fail(kNotWellFormed);
        } else {
            handler.Text(whole.substr(9, whole.size() - 12));
        }
    } else {
        const std::string_view body = whole.substr(2, whole.size() - 4);
        const auto targetSize = static_cast<std::size_t>(
            SkipName(body.data(), body.data() + body.size()) - body.data());
        const std::string_view target = body.substr(0, targetSize);
        const bool spaced = target.size() == body.size() || IsSpace(body[target.size()]);
        if (!IsName(target) || !spaced) {
            Fail(kNotWellFormed);
        } else if (platform::equalsIgnoringAsciiCase(target, "xml")) {
            if (target != "xml" || !atStart) {
                Fail(kNotWellFormed);
            } else {
                Declaration(body.substr(target.size()));
            }
        }
    }
}

// The XML declaration: only its encoding matters.
void XmlStream::Declaration(std::string_view body) {
    const auto at = body.find("encoding");
    if (at == std::string_view::npos) {
        return;
    }
    const char* p = SkipSpace(body.data() + at + 8, body.data() + body.size());
    const char* end = body.data() + body.size();
    if (p == end || *p != '=') {
        Fail(kNotWellFormed);
        return;
    }
    p = SkipSpace(p + 1, end);
    if (p == end || (*p != '"' && *p != '\'')) {
        Fail(kNotWellFormed);
        return;
    }
    const char* close = std::find(p + 1, end, *p);
    if (close == end) {
        Fail(kNotWellFormed);
        return;
    }
    // Every byte is held to UTF-8 whatever the declaration says: a reply
    // declared in another ASCII encoding (ISO-8859-1, Shift_JIS) is read
    // when it is ASCII, which PROPFIND replies are but for unescaped names.
    // Only the encodings of two or four bytes a character are refused.
    const std::string_view name(p + 1, static_cast<std::size_t>(close - p - 1));
    for (const std::string_view wide : {"utf-16", "utf-32", "ucs-", "utf16", "utf32"}) {
        if (platform::startsWithIgnoringAsciiCase(name, wide)) {
            Fail(kEncoding);
            return;
        }
    }
}

const char* XmlStream::StartTag(const char* p, const char* end) {
    const char* q = p + 1;
    const char* nameEnd = SkipName(q, end);
    if (nameEnd == end) {
        return nullptr;
    }
    const std::string_view name(q, static_cast<std::size_t>(nameEnd - q));
    std::string_view prefix;
    std::string_view local;
    if (name.empty() || !IsNameStart(name[0])) {
        Fail(kNotWellFormed);
        return nullptr;
    }
    if (!SplitQName(name, prefix, local)) {
        // As other readers take it: a name in no namespace.
        prefix = {};
        local = name;
    }
    const std::size_t mark = bound;
    const auto cut = [this, mark] {
        bound = mark;
        return nullptr;
    };
    const auto fail = [this] {
        Fail(kNotWellFormed);
        return nullptr;
    };
    bool empty = false;
    q = nameEnd;
    while (true) {
        const char* before = q;
        q = SkipSpace(q, end);
        if (q == end) {
            return cut();
        }
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q + 1 == end) {
                return cut();
            }
            if (q[1] != '>') {
                return fail();
            }
            empty = true;
            q += 2;
            break;
        }
        // Attributes, each after a space.
        const char* attrName = q;
        q = SkipName(q, end);
        const std::string_view attr(attrName, static_cast<std::size_t>(q - attrName));
        q = SkipSpace(q, end);
        if (q == end) {
            return cut();
        }
        if (before == attrName || attr.empty() || !IsNameStart(attr[0]) || *q != '=') {
            return fail();
        }
        q = SkipSpace(q + 1, end);
        if (q == end) {
            return cut();
        }
        if (*q != '"' && *q != '\'') {
            return fail();
        }
        const auto* close =
            static_cast<const char*>(std::memchr(q + 1, *q, static_cast<std::size_t>(end - q - 1)));
        if (close == nullptr) {
            return cut();
        }
        if (!Attribute(attr, std::string_view(q + 1, static_cast<std::size_t>(close - q - 1)))) {
            return fail();
        }
        q = close + 1;
    }
    if (open.empty() && rootSeen) {
        return fail(); // a second root
    }
    if (open.size() >= maxDepth) {
        Fail(kTooDeep);
        return nullptr;
    }
    rootSeen = true;
    open.push_back(
        {static_cast<std::uint32_t>(openNames.size()), static_cast<std::uint32_t>(mark)});
    openNames.append(name);
    handler.StartElement(Resolve(prefix), local);
    if (empty) {
        Close();
    }
    return Failed() ? nullptr : q;
}

void XmlStream::Close() {
    openNames.resize(open.back().nameStart);
    if (bound != open.back().bindings) {
        bound = open.back().bindings;
        ++scope;
    }
    open.pop_back();
    handler.EndElement();
}

// One attribute of a start tag; the namespace declarations are bound.
bool XmlStream::Attribute(std::string_view name, std::string_view raw) {
    const bool plain = SkipText(raw.data(), raw.data() + raw.size()) == raw.data() + raw.size();
    if (!plain && raw.find('<') != std::string_view::npos) {
        return false;
    }
    std::string_view value = raw;
    if (!plain) {
        scratch.clear();
        std::size_t i = 0;
        while (i < raw.size()) {
            const auto amp = raw.find('&', i);
            scratch.append(raw.substr(i, amp - i));
            if (amp == std::string_view::npos) {
                break;
            }
            const auto semi = raw.find(';', amp);
            if (semi == std::string_view::npos ||
                !Reference(raw.substr(amp + 1, semi - amp - 1), scratch)) {
                return false;
            }
            i = semi + 1;
        }
        value = scratch;
    }
    std::string_view prefix;
    if (name == "xmlns") {
        prefix = {};
    } else if (name.starts_with("xmlns:")) {
        prefix = name.substr(6);
        // Declarations the namespace rules forbid are left aside, as other
        // readers leave them, but for an empty namespace: the prefix then
        // stands for none.
        if (prefix.empty() || prefix.find(':') != std::string_view::npos || prefix == "xmlns") {
            return true;
        }
    } else {
        return true;
    }
    // Each element's namespace is looked up among those declared.
    if (bound == kMaxNamespaces) {
        Fail(kTooManyNamespaces);
        return false;
    }
    if (bound == bindings.size()) {
        bindings.emplace_back();
    }
    bindings[bound].key = PrefixKey(prefix);
    bindings[bound].prefix.assign(prefix);
    bindings[bound].nspace.assign(value);
    ++bound;
    ++scope;
    return true;
}

// The namespace a prefix stands for where it is used; an undeclared one is
// taken as none.
std::string_view XmlStream::Resolve(std::string_view prefix) {
    const std::uint64_t key = PrefixKey(prefix);
    // Most elements of a response share the prefix of the one before.
    if (key == resolved.key && scope == resolved.scope && key != kLongPrefix) {
        return resolved.nspace;
    }
    std::string_view nspace = prefix == "xml" ? kXmlNamespace : std::string_view();
    for (std::size_t i = bound; i-- > 0;) {
        if (bindings[i].key == key && (key != kLongPrefix || bindings[i].prefix == prefix)) {
            nspace = bindings[i].nspace;
            break;
        }
    }
    resolved = {key, scope, nspace};
    return nspace;
}

const char* XmlStream::EndTag(const char* p, const char* end) {
    if (open.empty()) {
        Fail(kNotWellFormed);
        return nullptr;
    }
    const std::string_view top = std::string_view(openNames).substr(open.back().nameStart);
    const char* q = p + 2;
    const auto avail = static_cast<std::size_t>(end - q);
    if (std::memcmp(q, top.data(), std::min(avail, top.size())) != 0) {
        Fail(kNotWellFormed);
        return nullptr;
    }
    if (avail <= top.size()) {
        return nullptr;
    }
    q = SkipSpace(q + top.size(), end);
    if (q == end) {
        return nullptr;
    }
    if (*q != '>') {
        Fail(kNotWellFormed);
        return nullptr;
    }
    Close();
    return Failed() ? nullptr : q + 1;
}

} // namespace service
