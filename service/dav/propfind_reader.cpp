#include "service/dav/propfind_reader.h"

#include <libxml/parser.h>
// After parser.h, which its declarations need.
#include <libxml/dict.h>
#include <libxml/xmlerror.h>

#include <ne_207.h>
#include <ne_basic.h>
#include <ne_utils.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

namespace service {
namespace {

constexpr char kDav[] = "DAV:";

// The parser is handed the reply in blocks of this size, whatever the
// blocks it arrived in.
constexpr std::size_t kChunk = 16 * 1024;

enum class State {
    Top,
    Multistatus,
    Response,
    Href,
    Propstat,
    Prop,
    Property,      // an asked property: its text is kept
    PropertyChild, // an element inside it: its name is kept
    PropstatStatus,
    Skipped, // anything else, with all inside it
};

// "HTTP/1.1 200 OK" and its like: a status line whose code is 2xx.
bool IsSuccessStatus(std::string_view line) {
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || line.compare(first, 5, "HTTP/") != 0) {
        return false;
    }
    const auto blank = line.find(' ', first);
    if (blank == std::string_view::npos || blank + 4 > line.size()) {
        return false;
    }
    const std::string_view code = line.substr(blank + 1, 3);
    const bool digits = code[1] >= '0' && code[1] <= '9' && code[2] >= '0' && code[2] <= '9';
    const bool ends = blank + 4 == line.size() || line[blank + 4] == ' ' ||
                      line[blank + 4] == '\r' || line[blank + 4] == '\n';
    return code[0] == '2' && digits && ends;
}

const char* Chars(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

// The parser's global tables, made once before any thread parses.
void InitLibxml2() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

// The reply through libxml2's SAX2 push parser, which checks it is
// well-formed and its UTF-8 (replies in another declared encoding are
// decoded to UTF-8) and bounds the length of a name. The handlers refuse
// document types and entities and keep the bounds on depth and texts; the
// feeding keeps the bound on what the parser holds unfinished.
struct PropfindReader::Parser {
    explicit Parser(PropfindReader& reader) : reader(reader) {
        const std::size_t n = reader.names.size();
        response.texts.resize(n);
        propstat = response;
        InitLibxml2();
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &StartElement;
        sax.endElementNs = &EndElement;
        sax.characters = &Characters;
        sax.ignorableWhitespace = &Characters;
        sax.cdataBlock = &Characters;
        sax.reference = &Reference;
        sax.internalSubset = &Subset;
        sax.externalSubset = &Subset;
        sax.entityDecl = &Entity;
        sax.serror = &Error;
        context = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
        if (context != nullptr) {
            xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
            // A look-up past it fails the parse where it happens, inside a tag too.
            xmlDictSetLimit(context->dict, kMaxNameBytes);
        }
    }
    ~Parser() {
        if (context != nullptr) {
            xmlFreeParserCtxt(context);
        }
        ne_uri_free(&href);
    }
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Feeds one block of the reply; length 0 ends it. The parser gets
    // blocks of kChunk bytes (and the rest at the end), however the reply
    // was cut on its way: what it reads, and where a reply fails, is the
    // same for a reply arriving a byte at a time as for one arriving whole.
    void Feed(const char* block, std::size_t length) {
        if (failed) {
            return;
        }
        if (context == nullptr) {
            Fail("the reply cannot be read");
            return;
        }
        if (length == 0) {
            Push(pending.data(), pending.size(), true);
            pending.clear();
            return;
        }
        if (!pending.empty()) {
            const std::size_t taken = std::min(length, kChunk - pending.size());
            pending.append(block, taken);
            block += taken;
            length -= taken;
            if (pending.size() < kChunk) {
                return;
            }
            Push(pending.data(), kChunk);
            pending.clear();
        }
        for (; length >= kChunk && !failed; block += kChunk, length -= kChunk) {
            Push(block, kChunk);
        }
        if (!failed) {
            pending.assign(block, length);
        }
    }

    // A tag, a comment or any other construct is handed to the handlers
    // only once it is whole, and the parser reads a start tag's attributes
    // in a time that grows with the square of their number. Blocks that
    // gave no event at all hold a construct that is still unfinished: past
    // kMaxUnfinished of them the reply fails, so that the parser never
    // holds much more than that.
    void Push(const char* bytes, std::size_t length, bool last = false) {
        const std::uint64_t before = events;
        // A block is far below what an int holds.
        xmlParseChunk(context, bytes, static_cast<int>(length), last ? 1 : 0);
        if (!failed && context->wellFormed == 0) {
            Fail("the reply is no well-formed XML");
        }
        quiet = events != before ? 0 : quiet + length;
        if (quiet > kMaxUnfinished) {
            Fail("the reply holds a tag or other construct longer than " +
                 std::to_string(kMaxUnfinished) + " bytes");
        }
    }

    void Fail(const std::string& why) {
        if (!failed) {
            failed = true;
            reader.error = why;
            if (context != nullptr) {
                xmlStopParser(context);
            }
        }
    }

    State Parent() const { return states.empty() ? State::Top : states.back(); }

    static Parser& Of(void* ctx) { return *static_cast<Parser*>(ctx); }

    static bool Is(const xmlChar* got, const char* wanted) {
        return got != nullptr && std::strcmp(Chars(got), wanted) == 0;
    }
    static bool IsDav(const xmlChar* uri, const xmlChar* local, const char* name) {
        return Is(uri, kDav) && Is(local, name);
    }

    // Appends to a text the reader keeps; false, the reply failed, past
    // the bound on a text.
    bool Keep(std::string& text, std::string_view chars) {
        if (text.size() + chars.size() > kMaxText) {
            Fail("the reply holds a text longer than " + std::to_string(kMaxText) + " bytes");
            return false;
        }
        text.append(chars);
        return true;
    }

    static void StartElement(void* ctx, const xmlChar* local, const xmlChar*, const xmlChar* uri,
                             int namespaces, const xmlChar**, int attributes, int,
                             const xmlChar**) {
        Parser& p = Of(ctx);
        ++p.events;
        if (p.states.size() >= kMaxDepth) {
            p.Fail("the reply is nested too deep");
            return;
        }
        if (static_cast<std::size_t>(namespaces) + static_cast<std::size_t>(attributes) >
            kMaxAttributes) {
            p.Fail("the reply holds an element of more than " + std::to_string(kMaxAttributes) +
                   " attributes");
            return;
        }
        State next = State::Skipped;
        switch (p.Parent()) {
        case State::Top:
            // Whatever else a 207 carries (a proxy's page) lists nothing:
            // it is no empty folder.
            if (!p.IsDav(uri, local, "multistatus")) {
                p.Fail("the reply is no multistatus but <" +
                       std::string(std::string_view(Chars(local)).substr(0, 40)) + ">");
                return;
            }
            next = State::Multistatus;
            break;
        case State::Multistatus:
            if (p.IsDav(uri, local, "response")) {
                next = State::Response;
                p.StartResponse();
            }
            break;
        case State::Response:
            if (p.IsDav(uri, local, "href")) {
                next = State::Href;
                p.hrefText.clear();
            } else if (p.IsDav(uri, local, "propstat")) {
                next = State::Propstat;
                p.propstat.present = 0;
                p.propstatOk = false;
            }
            break;
        case State::Propstat:
            if (p.IsDav(uri, local, "prop")) {
                next = State::Prop;
            } else if (p.IsDav(uri, local, "status")) {
                next = State::PropstatStatus;
                p.statusText.clear();
            }
            break;
        case State::Prop:
            p.property = p.Find(uri, local);
            if (p.property >= 0) {
                next = State::Property;
                p.propstat.texts[static_cast<std::size_t>(p.property)].clear();
            }
            break;
        case State::Property:
        case State::PropertyChild: {
            next = State::PropertyChild;
            std::string& text = p.propstat.texts[static_cast<std::size_t>(p.property)];
            if ((!text.empty() && !p.Keep(text, " ")) || !p.Keep(text, Chars(local))) {
                return;
            }
            break;
        }
        default:
            break;
        }
        p.states.push_back(next);
    }

    static void EndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        Parser& p = Of(ctx);
        ++p.events;
        if (p.states.empty()) {
            return;
        }
        const State ended = p.states.back();
        p.states.pop_back();
        switch (ended) {
        case State::Response:
            p.EndResponse();
            break;
        case State::Href:
            p.hrefDone = true;
            break;
        case State::Property:
            p.propstat.present |= 1u << p.property;
            p.property = -1;
            break;
        case State::PropstatStatus:
            p.propstatOk = IsSuccessStatus(p.statusText);
            break;
        case State::Propstat:
            p.EndPropstat();
            break;
        default:
            break;
        }
    }

    static void Characters(void* ctx, const xmlChar* text, int length) {
        Parser& p = Of(ctx);
        ++p.events;
        const std::string_view chars(Chars(text), static_cast<std::size_t>(length));
        switch (p.Parent()) {
        case State::Href:
            p.Keep(p.hrefText, chars);
            break;
        case State::Property:
            p.Keep(p.propstat.texts[static_cast<std::size_t>(p.property)], chars);
            break;
        case State::PropstatStatus:
            p.Keep(p.statusText, chars);
            break;
        default:
            break;
        }
    }

    // No WebDAV reply declares a document type or entities; one that does
    // could expand a small reply without bound.
    static void Reference(void* ctx, const xmlChar*) { Of(ctx).Fail("an entity in the reply"); }
    static void Subset(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        Of(ctx).Fail("a document type in the reply");
    }
    static void Entity(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
        Of(ctx).Fail("an entity in the reply");
    }
    // What breaks only the namespace rules (an undeclared prefix) is read as
    // neon reads it; a fatal error fails the reply.
    static void Error(void* ctx, xmlErrorPtr error) {
        Parser& p = Of(ctx);
        if (error != nullptr && error->level == XML_ERR_FATAL) {
            // The dictionary refuses a name, as memory it cannot have, once
            // its pools hold more than its limit.
            if (error->code == XML_ERR_NO_MEMORY && p.context != nullptr &&
                xmlDictGetUsage(p.context->dict) > kMaxNameBytes) {
                p.Fail("the reply holds more distinct names than " + std::to_string(kMaxNameBytes) +
                       " bytes");
                return;
            }
            std::string why = "the reply is no well-formed XML";
            if (error->message != nullptr) {
                std::string_view message(error->message);
                while (!message.empty() && message.back() == '\n') {
                    message.remove_suffix(1);
                }
                why += " (line " + std::to_string(error->line) + ": " + std::string(message) + ")";
            }
            p.Fail(why);
        }
    }

    int Find(const xmlChar* uri, const xmlChar* local) const {
        for (std::size_t i = 0; i < reader.names.size(); ++i) {
            if (Is(local, reader.names[i].name) && Is(uri, reader.names[i].nspace)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void StartResponse() {
        response.present = 0;
        hrefDone = false;
    }

    void EndPropstat() {
        // The values of a failed propstat (404: not there) are no values.
        if (!propstatOk) {
            return;
        }
        for (std::size_t i = 0; i < reader.names.size(); ++i) {
            if (propstat.Has(i)) {
                response.texts[i].swap(propstat.texts[i]);
            }
        }
        response.present |= propstat.present;
    }

    // The href for the caller: a path from the root as it came, any other
    // form resolved against the request's URL.
    void EndResponse() {
        if (!hrefDone || failed) {
            return;
        }
        // Trimmed in place, so that the path stays terminated.
        const auto last = hrefText.find_last_not_of(" \t\r\n");
        hrefText.resize(last == std::string::npos ? 0 : last + 1);
        const auto first = hrefText.find_first_not_of(" \t\r\n");
        const char* trimmed = hrefText.c_str() + (first == std::string::npos ? 0 : first);
        // The usual href, a path from the root, needs no parsing.
        if (IsPlainPath(trimmed)) {
            ne_uri plain{};
            plain.path = const_cast<char*>(trimmed);
            reader.onResponse(plain, response);
            return;
        }
        ne_uri parsed{};
        if (ne_uri_parse(trimmed, &parsed) == 0 && parsed.path != nullptr) {
            ne_uri_free(&href);
            std::memset(&href, 0, sizeof href);
            ne_uri_resolve(&reader.base, &parsed, &href);
            if (href.path != nullptr) {
                reader.onResponse(href, response);
            }
        }
        ne_uri_free(&parsed);
    }

    // A path from the root without "//", a query or a fragment.
    static bool IsPlainPath(const char* path) {
        if (*path != '/') {
            return false;
        }
        for (const char* p = path; *p != '\0'; ++p) {
            if (*p == '?' || *p == '#' || (*p == '/' && p[1] == '/')) {
                return false;
            }
        }
        return true;
    }

    PropfindReader& reader;
    xmlParserCtxtPtr context = nullptr;
    std::string pending;      // the start of the next block
    std::uint64_t events = 0; // the handlers' calls so far
    std::size_t quiet = 0;    // bytes handed on since the last block with a call
    std::vector<State> states;
    Values response; // what the response's good propstats gave
    Values propstat; // what the propstat being read gives
    int property = -1;
    bool propstatOk = false;
    bool hrefDone = false;
    bool failed = false;
    std::string hrefText;
    std::string statusText;
    ne_uri href{};
};

PropfindReader::PropfindReader(std::span<const PropertyName> names, OnResponse onResponse)
    : names(names), onResponse(std::move(onResponse)) {
    if (names.size() > kMaxProperties) {
        std::abort(); // a caller's fault, never a server's
    }
    body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<propfind xmlns=\"DAV:\"><prop>";
    for (const PropertyName& p : names) {
        body += std::string("<") + p.name + " xmlns=\"" + p.nspace + "\"/>";
    }
    body += "</prop></propfind>\n";
}

PropfindReader::~PropfindReader() {
    ne_uri_free(&base);
}

void PropfindReader::Begin(const ne_uri& requestUrl) {
    ne_uri_free(&base);
    ne_uri_copy(&base, &requestUrl);
    error.clear();
    parser = std::make_unique<Parser>(*this);
}

void PropfindReader::Take(const char* block, std::size_t length) {
    parser->Feed(block, length);
}

void PropfindReader::Prepare(ne_request* request, const ne_uri& requestUrl, int depth) {
    Begin(requestUrl);
    ne_add_response_body_reader(request, ne_accept_207, &ReadBlock, this);
    ne_add_depth_header(request, depth == 0 ? NE_DEPTH_ZERO : NE_DEPTH_ONE);
    ne_add_request_header(request, "Content-Type", "application/xml");
    ne_set_request_body_buffer(request, body.data(), body.size());
}

int PropfindReader::ReadBlock(void* userdata, const char* block, std::size_t length) {
    auto* reader = static_cast<PropfindReader*>(userdata);
    reader->Take(block, length);
    return reader->Failed() ? NE_ERROR : 0;
}

} // namespace service
