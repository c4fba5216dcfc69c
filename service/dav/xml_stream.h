#pragma once
// A reader of XML that arrives in blocks, for the replies of WebDAV servers:
// elements with their namespace and local name, and the text between them,
// handed to a handler as the bytes come, with no document kept.
//
// It reads what such replies hold: UTF-8 text, elements with namespace
// declarations, attributes, the predefined entities and character
// references, CDATA sections, comments and processing instructions. It
// refuses, and stops at, what they never need and what a hostile server
// could build a reply of: a document type (whose entities could expand a
// small reply without bound), any other entity, UTF-16 or UTF-32, nesting
// past the given depth, more namespaces in scope than kMaxNamespaces and a
// tag, comment or section longer than kMaxMarkupBytes. Anything not
// well-formed fails it too: bytes that are no UTF-8 or no XML characters,
// end tags that do not match, text or a second element outside the root, a
// reply that ends inside it. What only breaks the namespace rules (a
// declaration they forbid, a name with two colons) is read as other readers
// read it, and line ends are handed on as they came.
//
// A block is scanned once, however it was split: an unfinished tag is kept
// until its end arrives, and its scan goes on where it stopped.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace service {

class XmlStream {
public:
    class Handler {
    public:
        // The namespace name is empty for an element in no namespace.
        virtual void StartElement(std::string_view nspace, std::string_view local) = 0;
        virtual void EndElement() = 0;
        // Character data of the open element, references replaced; one run
        // of text may come in pieces.
        virtual void Text(std::string_view text) = 0;

    protected:
        ~Handler() = default;
    };

    static constexpr std::size_t kMaxMarkupBytes = 1u << 20;
    // Namespace declarations in scope at once.
    static constexpr std::size_t kMaxNamespaces = 64;

    XmlStream(Handler& handler, std::size_t maxDepth);

    // The next bytes of the document.
    void Feed(const char* bytes, std::size_t length);
    // The document has ended: fails it unless it was whole.
    void Finish();

    // Stops the stream: nothing more reaches the handler. The first reason
    // given is kept.
    void Fail(const char* why);
    bool Failed() const { return error != nullptr; }
    const char* Error() const { return error; }

private:
    struct Binding {
        std::uint64_t key; // the prefix's, for its lookup
        std::string prefix;
        std::string nspace;
    };

    bool CheckCharacters(const unsigned char* p, const unsigned char* end);
    // Reads what is complete of [p, end); returns where the rest begins.
    const char* Scan(const char* p, const char* end);
    // Where the construct at p ends (past its '>'), or null while it has not
    // arrived whole.
    const char* ConstructEnd(const char* p, const char* end);
    const char* TextRun(const char* p, const char* end);
    bool Reference(std::string_view ref, std::string& out);
    // Each reads its construct at p if it is whole before end: where it
    // ends, or null.
    const char* Markup(const char* p, const char* end);
    const char* StartTag(const char* p, const char* end);
    const char* EndTag(const char* p, const char* end);
    void OtherMarkup(std::string_view whole);
    void Close();
    void Declaration(std::string_view body);
    bool Attribute(std::string_view name, std::string_view raw);
    std::string_view Resolve(std::string_view prefix);

    Handler& handler;
    const std::size_t maxDepth;
    const char* error = nullptr;

    // Bytes of a construct (or reference) whose end has not arrived.
    std::string pending;
    // How far the scan of the pending construct got, and the quote it is in.
    std::size_t resume = 0;
    char quote = 0;

    // A UTF-8 sequence cut at the end of a block: the bytes still to come,
    // and the code point so far.
    int continuation = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t minimum = 0;

    bool atStart = true; // nothing but a byte order mark read yet
    bool bomSkipped = false;
    bool rootSeen = false;
    // The qualified names of the open elements, one after another.
    std::string openNames;
    struct Open {
        std::uint32_t nameStart;
        std::uint32_t bindings; // the count of bindings before its own
    };
    std::vector<Open> open;
    std::vector<Binding> bindings; // reused up to `bound`
    std::size_t bound = 0;
    // Counts the changes of the bindings in scope; the last lookup holds
    // while they stay.
    std::uint32_t scope = 0;
    struct {
        std::uint64_t key = ~std::uint64_t{0};
        std::uint32_t scope = 0;
        std::string_view nspace;
    } resolved;
    std::string scratch;
};

} // namespace service
