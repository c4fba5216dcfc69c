#include "platform/collate.h"

#include "platform/text.h"

#include <algorithm>
#include <memory>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace platform {
namespace {

// Collators are not safe to share between threads while comparing; one per thread.
icu::Collator* japaneseCollator() {
    thread_local std::unique_ptr<icu::Collator> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> c(
            icu::Collator::createInstance(icu::Locale::getJapanese(), status));
        if (U_FAILURE(status) || !c)
            return std::unique_ptr<icu::Collator>();
        // Primary strength ignores case, width, kana type and marks; shifted
        // alternates make blanks and symbols ignorable.
        c->setStrength(icu::Collator::PRIMARY);
        status = U_ZERO_ERROR;
        c->setAttribute(UCOL_ALTERNATE_HANDLING, UCOL_SHIFTED, status);
        return c;
    }();
    return collator.get();
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

// The collator leaves some half-width forms apart from their full-width
// ones (the long mark "ｰ" after a half-width kana is not "ー" after its
// full-width kana), so both are brought to their compatibility composition
// (NFKC) first: "ﾛｰﾄﾞ" is "ロード" then. A text already in that form, as
// most names are, is taken as it stands.
icu::UnicodeString widthNormalized(std::u16string_view text) {
    const icu::UnicodeString source(false, reinterpret_cast<const UChar*>(text.data()),
                                    static_cast<int32_t>(text.size()));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    if (U_FAILURE(status) || nfkc == nullptr || nfkc->quickCheck(source, status) == UNORM_YES ||
        U_FAILURE(status)) {
        return source;
    }
    status = U_ZERO_ERROR;
    icu::UnicodeString normalized = nfkc->normalize(source, status);
    return U_FAILURE(status) ? source : normalized;
}

} // namespace

int compareForSort(std::u16string_view a, std::u16string_view b) {
    icu::Collator* c = japaneseCollator();
    if (!c)
        return sign(a.compare(b));
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = c->compare(widthNormalized(a), widthNormalized(b), status);
    if (U_FAILURE(status))
        return sign(a.compare(b));
    return static_cast<int>(r);
}

int compareForSort(std::string_view a, std::string_view b) {
    return compareForSort(std::u16string_view(cp932ToUtf16(a)),
                          std::u16string_view(cp932ToUtf16(b)));
}

std::string sortKey(std::string_view cp932) {
    // The thread's buffers: a sort makes a key for every name it sorts.
    thread_local std::u16string text;
    thread_local std::string buffer;
    cp932ToUtf16(cp932, text);
    icu::Collator* c = japaneseCollator();
    if (!c) {
        // Without a collator the texts compare by their code units, as above.
        std::string key;
        for (const char16_t unit : text) {
            key += static_cast<char>(unit >> 8);
            key += static_cast<char>(unit & 0xFF);
        }
        return key;
    }
    const icu::UnicodeString normalized = widthNormalized(text);
    buffer.resize(std::max(buffer.size(), static_cast<std::size_t>(normalized.length()) * 4 + 16));
    int32_t needed = c->getSortKey(normalized, reinterpret_cast<uint8_t*>(buffer.data()),
                                   static_cast<int32_t>(buffer.size()));
    if (needed > static_cast<int32_t>(buffer.size())) {
        buffer.resize(static_cast<std::size_t>(needed));
        needed = c->getSortKey(normalized, reinterpret_cast<uint8_t*>(buffer.data()), needed);
    }
    // The key ends with its terminating zero, which is no part of the order.
    return buffer.substr(0, needed > 0 ? static_cast<std::size_t>(needed - 1) : 0);
}

} // namespace platform
