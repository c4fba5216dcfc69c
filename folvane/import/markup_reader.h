#pragma once
// The reader of the old binders' HTML files. It is no HTML parser: a file is
// checked against a fixed schema of element paths and attribute names and
// flattened into one record per element that the schema keeps. Anything the
// schema does not list is an error with a coded message (code page 932),
// which the import shows as the page's reason.
//
// Everything is bounded: the file's size, the number of records, the text
// their values and contents take, the path (and with it the depth, since
// every level must be a path of the schema).

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace folvane {

inline constexpr std::size_t kMarkupAttributes = 30;

// One element of a schema.
struct MarkupTag {
    bool keep = false;              // produces a record
    bool skipLeadingBlanks = false; // blanks at the start of the content are dropped
    bool hasContent = false;        // has content up to its closing tag
    int32_t id = 0;                 // copied into the record
    std::u16string_view path;       // "/html/body/div"
    std::array<std::u16string_view, kMarkupAttributes> attributes{}; // the unused ones empty
};
using MarkupSchema = std::span<const MarkupTag>;

// One kept element: its attribute values in the order of the schema's
// attribute names (none for an attribute not given) and its text content
// (none when it had no text; "<br>" gives a line feed).
struct MarkupRecord {
    int32_t id = 0;
    std::array<std::optional<std::u16string>, kMarkupAttributes> values{};
    std::optional<std::u16string> content;
};

// Where Parse stores: at most recordLimit records, whose values and contents
// take at most textLimit UTF-16 units, each with its terminator.
struct MarkupOutput {
    MarkupOutput(std::size_t records, std::size_t units) : recordLimit(records), textLimit(units) {}

    std::size_t recordLimit = 0;
    std::size_t textLimit = 0;
    std::size_t textUsed = 0;
    std::vector<MarkupRecord> records;
};

class MarkupReader {
public:
    static constexpr std::size_t kMaxNameLength = 60;
    static constexpr std::size_t kMaxPathLength = 300;
    static constexpr std::size_t kMaxMessageBytes = 259;
    // Old binders' pages are a few hundred kilobytes at most.
    static constexpr std::size_t kMaxFileBytes = 16u * 1024 * 1024;

    // Reads the file (path UTF-8) as code page 932 text. Its line feeds are
    // dropped; its carriage returns stay and count the lines. True on
    // failure, with the message.
    bool LoadFile(const std::string& path);
    // The same for text already in memory (bytes of a file).
    void LoadText(std::string_view bytes);

    // Reads the elements from the cursor into out. closingTag is empty at the
    // top level and the enclosing element's closing tag ("</name>") for its
    // content, which ends there (the closing tag is left for the caller).
    // True on failure, with the message.
    bool Parse(MarkupSchema schema, MarkupOutput& out, std::u16string_view closingTag = {});

    // The last failure's message, code page 932; empty without one.
    const std::string& message() const { return message_; }
    void SetMessage(std::string text);
    int line() const { return line_; }

private:
    bool atEnd() const { return cursor_ >= text_.size(); }
    char16_t peek(std::size_t ahead = 0) const {
        return cursor_ + ahead < text_.size() ? text_[cursor_ + ahead] : u'\0';
    }
    bool lookingAt(std::u16string_view what) const;
    void skipBlanks();
    bool fail(std::string_view text, int code,
              std::initializer_list<std::u16string_view> shown = {});
    // One element from its '<': its name, its attributes, then its content
    // up to its closing tag. record is the index of the element's record in
    // out when its tag keeps one (children's records move the array).
    bool parseElement(MarkupSchema schema, MarkupOutput& out);
    // The name after '<', cut at kMaxNameLength units.
    std::u16string parseName();
    // Up to the '>' of the opening tag; closed is set when it ends with
    // closer and '>' (an element without content).
    bool parseAttributes(const MarkupTag& tag, char16_t closer, std::optional<std::size_t> record,
                         MarkupOutput& out, bool& closed);
    // A value after '=', quoted or up to a blank, '>' or closer; its units
    // count against the text limit when kept.
    bool parseAttributeValue(std::u16string_view attribute, char16_t closer, bool kept,
                             MarkupOutput& out, std::u16string& value);
    // Text, line breaks "<br>" and child elements, up to "</name>".
    bool parseContent(const MarkupTag& tag, std::u16string_view name,
                      std::optional<std::size_t> record, MarkupSchema schema, MarkupOutput& out);

    std::u16string text_;
    std::size_t cursor_ = 0;
    int line_ = 1;
    int depth_ = 1;
    std::u16string path_;
    std::string message_;
};

// One key of a style table: the key, its value once found, whether it was
// found, and whether it may be missing.
struct StyleKey {
    explicit StyleKey(std::u16string_view name, bool mayBeMissing = false)
        : key(name), optional(mayBeMissing) {}

    std::u16string_view key;
    std::u16string value;
    bool set = false;
    bool optional = false;
};

// Splits a style "key:value;key:value" into keys (exact keys, no blanks
// trimmed; unknown keys ignored). True on failure: a key given twice, or a
// key neither given nor optional.
bool ParseStyle(std::u16string_view style, std::span<StyleKey> keys);

} // namespace folvane
