/*
 * Flattens binder markup into records by recursive descent over a single cursor. LoadText prepares
 * the text and resets the state; Parse then walks sibling elements, parseElement handles one of
 * them, and its parseContent calls Parse again for children. Cursor, line number, path and depth
 * are shared by all levels of that recursion, so a text must be loaded before Parse runs. True
 * means failure throughout and unwinds the recursion at once, with the message already stored.
 * ParseStyle is independent of the reader and splits a style string into a caller's key table.
 */
#include "folvane/import/markup_reader.h"

#include "platform/text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace folvane {
namespace {

// A line feed is not listed because LoadText has already removed them all. The carriage return is,
// and skipBlanks relies on that to count lines.
bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r';
}

// Matches the whole path exactly, so the same element name under another parent is another entry.
// The pointer leads into the schema's own storage and is valid as long as that is.
const MarkupTag* findTag(MarkupSchema schema, std::u16string_view path) {
    const auto found = std::find_if(schema.begin(), schema.end(),
                                    [path](const MarkupTag& tag) { return tag.path == path; });
    return found == schema.end() ? nullptr : &*found;
}

int findAttribute(const MarkupTag& tag, std::u16string_view name) {
    for (std::size_t i = 0; i < tag.attributes.size(); ++i) {
        // Unused slots are empty, so without the first test a missing name, as in <a ="x">, would
        // match one of them. The index returned is also the position in the record's values.
        if (!tag.attributes[i].empty() && tag.attributes[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Names longer than this are kept only so far (for the message); no name of
// a schema comes near it.
constexpr std::size_t kMaxAttributeName = 64;

} // namespace

bool MarkupReader::LoadFile(const std::string& path) {
    // Only a regular file: opening a pipe would wait for a writer, and a
    // device may never end.
    std::error_code ec;
    // With ec passed, a path that is missing or can't be examined gives false instead of an
    // exception, and ends in the same message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        message_ = platform::sjis("ファイルが開けない(code 600)");
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message_ = platform::sjis("ファイルが開けない(code 600)");
        return true;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    // tellg gives -1 on failure. That has to be tested before the cast, which would turn it into a
    // huge unsigned number.
    if (size < 0 || static_cast<std::size_t>(size) > kMaxFileBytes) {
        message_ = platform::sjis("読み込み中にメモリ確保失敗(code 101)");
        return true;
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // A file that became shorter since it was measured fails here, as read wants exactly size
    // bytes. An empty file passes and later gives no records and no error.
    if (!in.read(bytes.data(), size)) {
        message_ = platform::sjis("ファイルが開けない(code 600)");
        return true;
    }
    LoadText(bytes);
    return false;
}

void MarkupReader::LoadText(std::string_view bytes) {
    // The text ends at a zero byte, as the line reading of the old files did.
    bytes = bytes.substr(0, bytes.find('\0'));
    // Line feeds are never part of a double-byte character of code page 932.
    std::string kept;
    kept.reserve(bytes.size());
    std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(kept),
                 [](char c) { return c != '\n'; });
    text_ = platform::cp932ToUtf16(kept);
    cursor_ = 0;
    line_ = 1;
    // Parse adds one on entry, so its outermost call runs at depth 2, the value its end-of-text
    // test looks for.
    depth_ = 1;
    path_.clear();
    message_.clear();
}

void MarkupReader::SetMessage(std::string text) {
    text.resize(platform::safeCutLength(text, kMaxMessageBytes));
    message_ = std::move(text);
}

bool MarkupReader::lookingAt(std::u16string_view what) const {
    // The cursor may equal the text's length but not pass it, or substr would throw; the parsing
    // steps look at a character before they move over it. An empty what matches everywhere, which
    // is why Parse first checks that closingTag isn't empty.
    return std::u16string_view(text_).substr(cursor_).starts_with(what);
}

void MarkupReader::skipBlanks() {
    while (!atEnd() && isBlank(peek())) {
        if (peek() == u'\r') {
            ++line_;
        }
        ++cursor_;
    }
}

bool MarkupReader::fail(std::string_view text, int code,
                        std::initializer_list<std::u16string_view> shown) {
    // "line%d:text", then " %ls" or " %ls:%ls" as the message has them
    // (also for an empty name), then the code.
    std::string message = "line" + std::to_string(line_) + ":" + platform::sjis(text);
    const char* separator = " ";
    for (const std::u16string_view part : shown) {
        message += separator + platform::utf16ToCp932(part);
        separator = ":";
    }
    message += "(code " + std::to_string(code) + ")";
    SetMessage(std::move(message));
    return true;
}

bool MarkupReader::Parse(MarkupSchema schema, MarkupOutput& out, std::u16string_view closingTag) {
    ++depth_;
    // Lowers the depth again on whichever return is taken, failures included.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    for (;;) {
        skipBlanks();
        if (atEnd()) {
            // The text may end only between top-level elements. Deeper down the closing tag of an
            // enclosing element is still owed.
            if (depth_ == 2) {
                return false;
            }
            return fail("文法エラーか、ファイルが途中で切れた", 2001);
        }
        if (peek() != u'<') {
            // Inside an element this is text after one of its children.
            if (!closingTag.empty()) {
                return fail("タグとデータの組み合わせエラー", 210, {path_});
            }
            return fail("タグの文法エラー", 200);
        }
        // Has to come before parseElement, which would take "</p>" for an element with an empty
        // name, since parseName stops at the slash.
        if (!closingTag.empty() && lookingAt(closingTag)) {
            return false;
        }
        if (parseElement(schema, out)) {
            return true;
        }
    }
}

bool MarkupReader::parseElement(MarkupSchema schema, MarkupOutput& out) {
    ++cursor_; // '<'
    const std::u16string name = parseName();
    // Kept to restore path_ once the element is done. A failure returns without restoring it, so
    // path_ then still names the element that failed.
    const std::u16string enclosing = path_;
    path_ += u'/';
    path_ += name;
    if (path_.size() > kMaxPathLength) {
        path_.resize(kMaxPathLength);
    }
    // Inside "/html/body" a "<div" is looked up as "/html/body/div". An unknown path fails before
    // a record is made.
    const MarkupTag* tag = findTag(schema, path_);
    if (!tag) {
        return fail("未定義タグ", 201, {path_});
    }
    // Records are named by index: a child's record moves the array.
    std::optional<std::size_t> record;
    if (tag->keep) {
        // Tested before the record is added: with a limit of 100 the 100th record fits and the
        // next one fails.
        if (out.records.size() >= out.recordLimit) {
            return fail("データバッファあふれ", 202, {path_});
        }
        out.records.emplace_back().id = tag->id;
        record = out.records.size() - 1;
    }
    // A processing instruction ends with "?>", an empty element with "/>".
    const char16_t closer = name.starts_with(u'?') ? u'?' : u'/';
    bool closed = false;
    if (parseAttributes(*tag, closer, record, out, closed)) {
        return true;
    }
    // A tag without hasContent ends at its own '>', and no closing tag is looked for. Closed
    // elements skip the content in the same way.
    if (!closed && tag->hasContent && parseContent(*tag, name, record, schema, out)) {
        return true;
    }
    path_ = enclosing;
    return false;
}

std::u16string MarkupReader::parseName() {
    std::u16string name;
    while (!atEnd()) {
        const char16_t c = peek();
        // Stopping at '/' leaves the "/>" of "<br/>" for parseAttributes. A '?' is no stop, so
        // "<?xml" gives the name "?xml", from which parseElement picks the closer.
        if (isBlank(c) || c == u'/' || c == u'>') {
            break;
        }
        // Units past the limit are dropped but still passed over, so that the cursor ends behind
        // the whole name.
        if (name.size() < kMaxNameLength) {
            name += c;
        }
        ++cursor_;
    }
    return name;
}

bool MarkupReader::parseAttributes(const MarkupTag& tag, char16_t closer,
                                   std::optional<std::size_t> record, MarkupOutput& out,
                                   bool& closed) {
    for (std::size_t given = 0;; ++given) {
        skipBlanks();
        if (peek() == u'>') {
            ++cursor_;
            return false;
        }
        // Both characters must fit. A closer without '>' behind it is read as the start of an
        // attribute name.
        if (peek() == closer && peek(1) == u'>') {
            cursor_ += 2;
            closed = true;
            return false;
        }
        std::u16string attribute;
        while (!atEnd()) {
            const char16_t c = peek();
            if (isBlank(c) || c == u'=') {
                break;
            }
            if (attribute.size() < kMaxAttributeName) {
                attribute += c;
            }
            ++cursor_;
            // Blanks have already ended the loop, so this catches the other characters up to the
            // comma, quotes among them. The character is appended first and so appears in the
            // message: b"c= reports b" as the name.
            if (c >= 1 && c <= 44) {
                return fail("タグパラメータの文法エラー", 203, {attribute});
            }
        }
        // given counts the attributes already read, repeated ones included, so 30 are accepted and
        // a 31st fails.
        if (given >= kMarkupAttributes) {
            return fail("タグパラメータの文法エラー", 203, {attribute});
        }
        skipBlanks();
        // Every attribute needs a '='. The end of the text lands here too, because peek() then
        // gives 0, and so the outer loop can't run on forever.
        if (peek() != u'=') {
            return fail("タグパラメータの文法エラー", 204, {attribute});
        }
        ++cursor_;
        const int slot = findAttribute(tag, attribute);
        if (slot < 0) {
            return fail("未定義タグパラメータ", 205, {path_, attribute});
        }
        std::u16string value;
        if (parseAttributeValue(attribute, closer, record.has_value(), out, value)) {
            return true;
        }
        if (record) {
            // The value's units were counted while it was read; this one more is for its
            // terminator. "abc" costs 4 and an empty value 1. The value of an element without a
            // record is parsed and checked just the same, then dropped.
            if (out.textUsed >= out.textLimit) {
                return fail("データバッファあふれ", 208, {path_, attribute});
            }
            ++out.textUsed;
            out.records[*record].values[static_cast<std::size_t>(slot)] = std::move(value);
        }
    }
}

bool MarkupReader::parseAttributeValue(std::u16string_view attribute, char16_t closer, bool kept,
                                       MarkupOutput& out, std::u16string& value) {
    const bool quoted = peek() == u'"';
    if (quoted) {
        ++cursor_;
    }
    for (;;) {
        const char16_t c = peek();
        // Between quotes, blanks other than tab and carriage return, '>' and the closer are plain
        // characters. Those two are below 32 and fail, so a quoted value can't run over a line
        // end.
        if (quoted && c == u'"') {
            ++cursor_;
            return false;
        }
        // The closer ends an unquoted value even without '>' behind it: a=x/y gives "x", and "/y"
        // is then read as the next attribute's name.
        if (!quoted && (atEnd() || isBlank(c) || c == u'>' || c == closer)) {
            return false;
        }
        // The end of the text inside quotes is such a character too.
        if (c < 32) {
            return fail("タグパラメータ取り出しエラー", 206, {path_, attribute});
        }
        if (kept) {
            if (out.textUsed >= out.textLimit) {
                return fail("データバッファあふれ", 207, {path_, attribute});
            }
            ++out.textUsed;
            value += c;
        }
        ++cursor_;
    }
}

bool MarkupReader::parseContent(const MarkupTag& tag, std::u16string_view name,
                                std::optional<std::size_t> record, MarkupSchema schema,
                                MarkupOutput& out) {
    const std::u16string closing = u"</" + std::u16string(name) + u">";
    // Where blanks are not skipped they count as text, and a child element after them fails with
    // code 209.
    if (tag.skipLeadingBlanks) {
        skipBlanks();
    }
    bool text = false;
    bool child = false;
    std::u16string collected;
    // Counts and stores one unit, or only notes that there was text when the element has no
    // record. True means that the text limit is reached.
    const auto take = [&](char16_t c) {
        if (record) {
            if (out.textUsed >= out.textLimit) {
                return fail("データバッファあふれ", 211, {path_});
            }
            ++out.textUsed;
            collected += c;
        }
        text = true;
        return false;
    };
    for (;;) {
        if (atEnd()) {
            return fail("タグの組み合わせエラー", 212, {path_});
        }
        // The closing tag begins with '<' as well, so it must be recognised before the test for
        // child elements.
        if (lookingAt(closing)) {
            cursor_ += closing.size();
            break;
        }
        if (lookingAt(u"<br")) {
            // Looks ahead with at and moves cursor_ and line_ only once the '>' is found. "<br >"
            // is a line break, while "<br/>" falls through to the child element test below.
            std::size_t at = cursor_ + 3;
            int lines = 0;
            while (at < text_.size() && isBlank(text_[at])) {
                lines += text_[at] == u'\r' ? 1 : 0;
                ++at;
            }
            if (at < text_.size() && text_[at] == u'>') {
                cursor_ = at + 1;
                line_ += lines;
                if (take(u'\n')) {
                    return true;
                }
                continue;
            }
        }
        if (peek() == u'<') {
            if (text) {
                return fail("タグとデータの組み合わせエラー", 209, {path_});
            }
            // Reads all the children in one call and stops in front of the closing tag, which the
            // next turn of this loop consumes.
            if (Parse(schema, out, closing)) {
                return true;
            }
            child = true;
            continue;
        }
        if (child) {
            return fail("タグとデータの組み合わせエラー", 210, {path_});
        }
        if (take(peek())) {
            return true;
        }
        ++cursor_;
    }
    // Content "ab<br>c" costs 5 units: four characters, the line break being one of them, and the
    // terminator. An element without text keeps its content unset and costs nothing.
    if (record && !collected.empty()) {
        if (out.textUsed >= out.textLimit) {
            return fail("データバッファあふれ", 208, {path_});
        }
        ++out.textUsed;
        out.records[*record].content = std::move(collected);
    }
    return false;
}

bool ParseStyle(std::u16string_view style, std::span<StyleKey> keys) {
    constexpr std::size_t kMaxPart = 299;
    constexpr std::size_t kMaxKeys = 999;
    const std::size_t searched = std::min(keys.size(), kMaxKeys);
    std::size_t at = 0;
    while (at < style.size()) {
        std::u16string key;
        // A key ends at ':' or ';' but a value only at ';', so a value may contain colons: "a:b:c"
        // gives key "a" and value "b:c".
        while (at < style.size() && style[at] != u':' && style[at] != u';') {
            if (key.size() < kMaxPart) {
                key += style[at];
            }
            ++at;
        }
        std::u16string value;
        if (at < style.size() && style[at] == u':') {
            ++at;
            while (at < style.size() && style[at] != u';') {
                if (value.size() < kMaxPart) {
                    value += style[at];
                }
                ++at;
            }
        }
        if (at < style.size()) {
            ++at; // ';'
        }
        for (std::size_t i = 0; i < searched; ++i) {
            StyleKey& entry = keys[i];
            if (entry.key == key) {
                // Entries are not reset here, so a table serves one call; used again, its keys
                // would count as given twice. Entries filled before a failure keep their values.
                if (entry.set) {
                    return true;
                }
                entry.value = std::move(value);
                entry.set = true;
                break;
            }
        }
    }
    return std::any_of(keys.begin(), keys.end(),
                       [](const StyleKey& entry) { return !entry.set && !entry.optional; });
}

} // namespace folvane
