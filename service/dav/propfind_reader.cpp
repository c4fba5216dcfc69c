#include "service/dav/propfind_reader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <ne_207.h>
#include <ne_basic.h>
#include <ne_utils.h>

#include <cstring>
#include <string_view>

namespace service {
namespace {

constexpr char kDav[] = "DAV:";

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

bool IsDav(const xmlChar* uri, const xmlChar* local, const char* name) {
    return uri != nullptr && std::strcmp(reinterpret_cast<const char*>(uri), kDav) == 0 &&
           std::strcmp(reinterpret_cast<const char*>(local), name) == 0;
}

} // namespace

struct PropfindReader::Parser {
    explicit Parser(PropfindReader& reader) : reader(reader) {
        const std::size_t n = reader.names.size();
        response.texts.resize(n);
        response.present.assign(n, false);
        propstat = response;
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &StartElement;
        sax.endElementNs = &EndElement;
        sax.characters = &Characters;
        sax.cdataBlock = &Characters;
        sax.reference = &Reference;
        sax.internalSubset = &Subset;
        sax.externalSubset = &Subset;
        sax.entityDecl = &Entity;
        sax.error = &Error;
        sax.serror = nullptr;
        context = xmlCreatePushParserCtxt(&sax, this, nullptr, 0, nullptr);
        if (context != nullptr) {
            xmlCtxtUseOptions(context, XML_PARSE_NONET | XML_PARSE_NOWARNING | XML_PARSE_NOERROR);
        }
    }
    ~Parser() {
        if (context != nullptr) {
            xmlFreeParserCtxt(context);
        }
        ne_uri_free(&href);
    }

    // Feeds one block of the reply; length 0 ends it.
    void Feed(const char* block, std::size_t length) {
        if (context == nullptr) {
            Fail("the reply cannot be read");
            return;
        }
        if (!failed) {
            xmlParseChunk(context, block, static_cast<int>(length), length == 0 ? 1 : 0);
            if (!failed && context->wellFormed == 0) {
                Fail("the reply is no well-formed XML");
            }
        }
    }

    void Fail(const char* why) {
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

    static void StartElement(void* ctx, const xmlChar* local, const xmlChar*, const xmlChar* uri,
                             int, const xmlChar**, int, int, const xmlChar**) {
        Parser& p = Of(ctx);
        if (p.states.size() >= kMaxDepth) {
            p.Fail("the reply is nested too deep");
            return;
        }
        State next = State::Skipped;
        switch (p.Parent()) {
        case State::Top:
            next = IsDav(uri, local, "multistatus") ? State::Multistatus : State::Skipped;
            break;
        case State::Multistatus:
            if (IsDav(uri, local, "response")) {
                next = State::Response;
                p.StartResponse();
            }
            break;
        case State::Response:
            if (IsDav(uri, local, "href")) {
                next = State::Href;
                p.hrefText.clear();
            } else if (IsDav(uri, local, "propstat")) {
                next = State::Propstat;
                p.propstat.present.assign(p.reader.names.size(), false);
                p.propstatOk = false;
            }
            break;
        case State::Propstat:
            if (IsDav(uri, local, "prop")) {
                next = State::Prop;
            } else if (IsDav(uri, local, "status")) {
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
            if (!text.empty()) {
                text += ' ';
            }
            text += reinterpret_cast<const char*>(local);
            break;
        }
        default:
            break;
        }
        p.states.push_back(next);
    }

    static void EndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
        Parser& p = Of(ctx);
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
            p.propstat.present[static_cast<std::size_t>(p.property)] = true;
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
        const auto* chars = reinterpret_cast<const char*>(text);
        switch (p.Parent()) {
        case State::Href:
            p.hrefText.append(chars, static_cast<std::size_t>(length));
            break;
        case State::Property:
            p.propstat.texts[static_cast<std::size_t>(p.property)].append(
                chars, static_cast<std::size_t>(length));
            break;
        case State::PropstatStatus:
            p.statusText.append(chars, static_cast<std::size_t>(length));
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
    static void Error(void* ctx, const char*, ...) {
        Of(ctx).Fail("the reply is no well-formed XML");
    }

    int Find(const xmlChar* uri, const xmlChar* local) const {
        if (uri == nullptr) {
            return -1;
        }
        for (std::size_t i = 0; i < reader.names.size(); ++i) {
            if (std::strcmp(reinterpret_cast<const char*>(local), reader.names[i].name) == 0 &&
                std::strcmp(reinterpret_cast<const char*>(uri), reader.names[i].nspace) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void StartResponse() {
        response.present.assign(reader.names.size(), false);
        hrefDone = false;
    }

    void EndPropstat() {
        // The values of a failed propstat (404: not there) are no values.
        if (!propstatOk) {
            return;
        }
        for (std::size_t i = 0; i < reader.names.size(); ++i) {
            if (propstat.present[i]) {
                response.texts[i].swap(propstat.texts[i]);
                response.present[i] = true;
            }
        }
    }

    // The href, resolved against the request's URL, for the caller.
    void EndResponse() {
        if (!hrefDone) {
            return;
        }
        std::string trimmed = Trimmed(hrefText);
        // The usual href, a path from the root, needs no parsing.
        if (!trimmed.empty() && trimmed[0] == '/' && trimmed.find("//") == std::string::npos &&
            trimmed.find_first_of("?#") == std::string::npos) {
            ne_uri plain{};
            plain.path = trimmed.data();
            reader.onResponse(plain, response);
            return;
        }
        ne_uri parsed{};
        if (ne_uri_parse(trimmed.c_str(), &parsed) == 0 && parsed.path != nullptr) {
            ne_uri_free(&href);
            std::memset(&href, 0, sizeof href);
            ne_uri_resolve(&reader.base, &parsed, &href);
            if (href.path != nullptr) {
                reader.onResponse(href, response);
            }
        }
        ne_uri_free(&parsed);
    }

    static std::string Trimmed(const std::string& text) {
        const auto first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) {
            return {};
        }
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }

    PropfindReader& reader;
    xmlParserCtxtPtr context = nullptr;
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
    body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<propfind xmlns=\"DAV:\"><prop>";
    for (const PropertyName& p : names) {
        body += std::string("<") + p.name + " xmlns=\"" + p.nspace + "\"/>";
    }
    body += "</prop></propfind>\n";
}

PropfindReader::~PropfindReader() {
    ne_uri_free(&base);
}

void PropfindReader::Prepare(ne_request* request, const ne_uri& requestUrl, int depth) {
    ne_uri_free(&base);
    ne_uri_copy(&base, &requestUrl);
    parser = std::make_unique<Parser>(*this);
    ne_add_response_body_reader(request, ne_accept_207, &Read, this);
    ne_add_depth_header(request, depth == 0 ? NE_DEPTH_ZERO : NE_DEPTH_ONE);
    ne_add_request_header(request, "Content-Type", "application/xml");
    ne_set_request_body_buffer(request, body.data(), body.size());
}

int PropfindReader::Read(void* userdata, const char* block, std::size_t length) {
    auto* self = static_cast<PropfindReader*>(userdata);
    self->parser->Feed(block, length);
    return 0;
}

} // namespace service
