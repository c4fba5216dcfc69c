#include "platform/text.h"

#include "platform/ascii.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace platform {
namespace {

// ICU converters per thread (converters are not thread-safe): one that
// stops at what cannot be converted and one that substitutes for it, each
// set up once, since setting a converter's callbacks costs more than a
// short name's conversion.
struct ConverterDeleter {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterDeleter>;

ConverterPtr openCp932Converter(bool strict) {
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr c(ucnv_open("windows-31j", &status));
    if (!c)
        return c;
    // Windows substitutes "?" for what the code page cannot hold, and writes
    // a character that has a look-alike in the code page as that: the wave
    // dash U+301C, the minus U+2212, the dash U+2014 and the double bar
    // U+2016 that input methods of Linux and macOS type where Windows' types
    // the code page's own; kanji of the 2004 forms (鷗) as their older
    // forms (鴎). A strict conversion that decides whether a name is held
    // exactly takes no look-alike (preparedConverter sets which).
    status = U_ZERO_ERROR;
    ucnv_setSubstChars(c.get(), "?", 1, &status);
    ucnv_setToUCallBack(c.get(), strict ? UCNV_TO_U_CALLBACK_STOP : UCNV_TO_U_CALLBACK_SUBSTITUTE,
                        nullptr, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(c.get(),
                          strict ? UCNV_FROM_U_CALLBACK_STOP : UCNV_FROM_U_CALLBACK_SUBSTITUTE,
                          nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        c.reset();
    return c;
}

// The thread's converter of that kind, reset, taking look-alikes into the
// code page or not.
UConverter* preparedConverter(bool strict, bool lookAlikes) {
    thread_local ConverterPtr strictConverter = openCp932Converter(true);
    thread_local ConverterPtr substituting = openCp932Converter(false);
    UConverter* conv = strict ? strictConverter.get() : substituting.get();
    if (conv) {
        ucnv_reset(conv);
        ucnv_setFallback(conv, lookAlikes);
    }
    return conv;
}

// Runs one ICU conversion into out, sized up front; out is left empty on failure.
template <typename Out, typename Convert>
bool convertInto(Out& out, std::size_t room, Convert convert) {
    out.resize(room);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = convert(out.data(), static_cast<int32_t>(out.size()), status);
    if (U_FAILURE(status)) {
        out.clear();
        return false;
    }
    out.resize(static_cast<std::size_t>(n));
    return true;
}

// For the UTF-8 functions: U_SENTINEL makes an ill-formed sequence an error.
UChar32 substitute(bool strict) {
    return strict ? U_SENTINEL : 0xFFFD;
}

bool toUtf16(std::string_view cp932, std::u16string& out, bool strict) {
    out.clear();
    if (cp932.empty())
        return true;
    UConverter* conv = preparedConverter(strict, false);
    return conv &&
           convertInto(
               out, cp932.size() * 2 + 2, [&](char16_t* buf, int32_t size, UErrorCode& status) {
                   return ucnv_toUChars(conv, reinterpret_cast<UChar*>(buf), size, cp932.data(),
                                        static_cast<int32_t>(cp932.size()), &status);
               });
}

bool fromUtf16(std::u16string_view utf16, std::string& out, bool strict, bool lookAlikes) {
    out.clear();
    if (utf16.empty())
        return true;
    UConverter* conv = preparedConverter(strict, lookAlikes);
    return conv &&
           convertInto(out, utf16.size() * 2 + 2, [&](char* buf, int32_t size, UErrorCode& status) {
               return ucnv_fromUChars(conv, buf, size, reinterpret_cast<const UChar*>(utf16.data()),
                                      static_cast<int32_t>(utf16.size()), &status);
           });
}

bool utf8To16(std::string_view utf8, std::u16string& out, bool strict) {
    out.clear();
    if (utf8.empty())
        return true;
    return convertInto(out, utf8.size() + 1, [&](char16_t* buf, int32_t size, UErrorCode& status) {
        int32_t n = 0;
        u_strFromUTF8WithSub(reinterpret_cast<UChar*>(buf), size, &n, utf8.data(),
                             static_cast<int32_t>(utf8.size()), substitute(strict), nullptr,
                             &status);
        return n;
    });
}

bool utf16To8(std::u16string_view utf16, std::string& out, bool strict) {
    out.clear();
    if (utf16.empty())
        return true;
    return convertInto(out, utf16.size() * 3 + 1, [&](char* buf, int32_t size, UErrorCode& status) {
        int32_t n = 0;
        u_strToUTF8WithSub(buf, size, &n, reinterpret_cast<const UChar*>(utf16.data()),
                           static_cast<int32_t>(utf16.size()), substitute(strict), nullptr,
                           &status);
        return n;
    });
}

} // namespace

std::size_t charLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size())
        return 0;
    if (isLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size())
        return 2;
    return 1;
}

std::size_t safeCutLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text.size();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t len = charLength(text, pos);
        if (pos + len > maxBytes)
            break;
        pos += len;
    }
    return pos;
}

std::string toLowerAsciiCp932(std::string_view text) {
    std::string out(text);
    for (std::size_t pos = 0; pos < out.size();) {
        const std::size_t len = charLength(out, pos);
        if (len == 1)
            out[pos] = toLowerAscii(out[pos]);
        pos += len;
    }
    return out;
}

bool equalsIgnoringAsciiCaseCp932(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t pos = 0; pos < a.size();) {
        const std::size_t len = charLength(a, pos);
        if (len == 2 ? a.substr(pos, 2) != b.substr(pos, 2)
                     : toLowerAscii(a[pos]) != toLowerAscii(b[pos]))
            return false;
        pos += len;
    }
    return true;
}

std::u16string cp932ToUtf16(std::string_view cp932) {
    std::u16string out;
    toUtf16(cp932, out, false);
    return out;
}

void cp932ToUtf16(std::string_view cp932, std::u16string& out) {
    toUtf16(cp932, out, false);
}

std::string utf16ToCp932(std::u16string_view utf16) {
    std::string out;
    fromUtf16(utf16, out, false, true);
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    utf16To8(utf16, out, false);
    return out;
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    utf8To16(utf8, out, false);
    return out;
}

std::string cp932ToUtf8(std::string_view cp932) {
    return utf16ToUtf8(cp932ToUtf16(cp932));
}

std::string utf8ToCp932(std::string_view utf8) {
    return utf16ToCp932(utf8ToUtf16(utf8));
}

namespace {

// Printable ASCII is the same bytes in UTF-8 and in code page 932 (the
// converter keeps 0x5C and 0x7E as they are; it is some control bytes it
// moves), so most server names need no converter.
bool isPrintableAscii(std::string_view text) {
    for (const char c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

bool strictUtf8ToCp932(std::string_view utf8, std::string& out, bool lookAlikes) {
    if (isPrintableAscii(utf8)) {
        out.assign(utf8);
        return true;
    }
    std::u16string wide;
    return utf8To16(utf8, wide, true) && fromUtf16(wide, out, true, lookAlikes);
}

} // namespace

bool tryUtf8ToCp932(std::string_view utf8, std::string& out) {
    return strictUtf8ToCp932(utf8, out, false);
}

bool tryUtf8ToCp932WithLookAlikes(std::string_view utf8, std::string& out) {
    return strictUtf8ToCp932(utf8, out, true);
}

bool tryCp932ToUtf8(std::string_view cp932, std::string& out) {
    if (isPrintableAscii(cp932)) {
        out.assign(cp932);
        return true;
    }
    std::u16string wide;
    return toUtf16(cp932, wide, true) && utf16To8(wide, out, true);
}

const std::string& sjis(std::string_view utf8Literal) {
    static std::mutex lock;
    // Node-based map: references to its values stay valid for the process.
    static std::unordered_map<std::string, std::string> cache;
    std::lock_guard guard(lock);
    auto it = cache.find(std::string(utf8Literal));
    if (it == cache.end())
        it = cache.emplace(std::string(utf8Literal), utf8ToCp932(utf8Literal)).first;
    return it->second;
}

void prepareCp932Tables() {
    // Both directions: each has tables of its own.
    std::string bytes;
    tryUtf8ToCp932("\xe3\x82\xa2", bytes); // "ア"
    cp932ToUtf16(bytes);
}

} // namespace platform
