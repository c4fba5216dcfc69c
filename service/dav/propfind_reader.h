#pragma once
// A PROPFIND of a fixed list of properties, its 207 reply read as it arrives
// by libxml2's SAX2 push parser: for each response, its href (a path from
// the root as the reply gives it, any other form resolved against the
// request's URL) and the text of each asked property that came in a 2xx
// propstat. A listing of thousands of members is the folder
// client's most frequent request and runs on the window's thread: the reader
// keeps no document, no property set and no string per element, only the
// values of the response at hand.
//
// A property with element children (resourcetype) gives the local names of
// its children, separated by blanks ("collection"). A reply whose root is no
// DAV:multistatus (a proxy's page sent with 207), elements nested deeper than
// any WebDAV reply goes, a text longer than kMaxText, a tag (or a comment,
// or any other construct) longer than about kMaxUnfinished, an element of
// more than kMaxAttributes attributes, more distinct names than about
// kMaxNameBytes hold, entity references, document types and anything not
// well-formed fail the reply, whatever blocks it came in; the parser reads
// nothing from the network or the disk.
//
// The bounds keep the work of a reply in step with its bytes: what the
// parser does for the names and attributes of a reply grows faster than its
// size (with the square of the names it has seen, of the attributes of a
// tag), and a reply within these bounds costs about what a plain listing of
// the same size does (bench_dav_listing).

#include <ne_request.h>
#include <ne_uri.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace service {

struct PropertyName {
    const char* nspace;
    const char* name;
};

class PropfindReader {
public:
    // The values of one response, indexed as the property names; a property
    // that did not come (or came in a failed propstat) is absent.
    class Values {
    public:
        bool Has(std::size_t index) const { return (present >> index & 1u) != 0; }
        // The text, terminated; null when absent.
        const char* Get(std::size_t index) const {
            return Has(index) ? texts[index].c_str() : nullptr;
        }

    private:
        friend class PropfindReader;
        std::vector<std::string> texts;
        std::uint32_t present = 0; // a bit for each property
    };
    using OnResponse = std::function<void(const ne_uri& href, const Values& values)>;

    // Elements inside each other in a reply: a multistatus of the asked
    // properties needs six.
    static constexpr std::size_t kMaxDepth = 32;

    static constexpr std::size_t kMaxProperties = 32;

    // The longest href, property value or status a reply may hold (a
    // listing's are a few hundred bytes).
    static constexpr std::size_t kMaxText = 64 * 1024;
    // What the parser may hold of one unfinished construct before the
    // reply fails: a start tag's attributes cost it time that grows with
    // the square of their number, and a listing's tags are a few hundred
    // bytes. Checked in blocks, so a construct of up to two blocks more may
    // pass.
    static constexpr std::size_t kMaxUnfinished = 64 * 1024;
    // Attributes and namespace declarations of one element: a listing's
    // have a few (a server's root declares its namespaces).
    static constexpr std::size_t kMaxAttributes = 32;
    // The bytes of the distinct names (of elements, attributes, prefixes
    // and namespaces) the parser keeps in its dictionary, whose look-ups
    // grow slower the more it holds: a listing has a few dozen names. The
    // dictionary takes its memory in pools of growing size and refuses a
    // name only once they hold more than this, so a reply may hold somewhat
    // more.
    static constexpr std::size_t kMaxNameBytes = 64 * 1000;

    // At most kMaxProperties names.
    PropfindReader(std::span<const PropertyName> names, OnResponse onResponse);
    ~PropfindReader();
    PropfindReader(const PropfindReader&) = delete;
    PropfindReader& operator=(const PropfindReader&) = delete;

    // Makes the request a PROPFIND of these properties at the depth (0 or
    // 1) and reads its 207 reply; `base` resolves relative hrefs. The request
    // is the caller's to dispatch and destroy; the reader must outlive it.
    // Once the reply failed, its body reader stops the reading of the rest.
    void Prepare(ne_request* request, const ne_uri& base, int depth);
    // Reads a reply body without a request, as Prepare's body reader does:
    // Begin, each block as it came, then an empty block for the end.
    void Begin(const ne_uri& base);
    void Take(const char* block, std::size_t length);
    // After the dispatch of a 207 reply (or the body's end): whether its
    // markup failed, and why.
    bool Failed() const { return !error.empty(); }
    const std::string& Error() const { return error; }

    struct Parser;

private:
    friend struct Parser;
    static int ReadBlock(void* userdata, const char* block, std::size_t length);

    std::span<const PropertyName> names;
    OnResponse onResponse;
    std::string body;
    ne_uri base{};
    std::unique_ptr<Parser> parser;
    std::string error;
};

} // namespace service
