#pragma once
// Locale collation of the Japanese system locale, "ignoring case, kana type,
// width, symbols and non-spacing marks": an ICU collator for Japanese at
// primary strength with shifted alternates. At primary strength voiced and
// unvoiced kana ("か" and "が") compare EQUAL, as do "abc" and "ＡＢＣ", "あ"
// and "ア"; punctuation and blanks are ignored. Both texts are brought to
// their compatibility composition (NFKC) first, so that a half-width text
// is its full-width one ("ｱｯﾌﾟ ﾛｰﾄﾞ" is "アップ ロード").

#include <string>
#include <string_view>

namespace platform {

// <0, 0 or >0. Both texts are code page 932.
int compareForSort(std::string_view a, std::string_view b);
// The same for UTF-16 texts.
int compareForSort(std::u16string_view a, std::u16string_view b);

// The text's sort key: comparing two keys as bytes gives the sign that
// compareForSort gives for their texts. Made once per text, it spares a
// sort of many texts the conversion and collation of every comparison.
std::string sortKey(std::string_view cp932);

} // namespace platform
