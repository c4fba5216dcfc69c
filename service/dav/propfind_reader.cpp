#include "service/dav/propfind_reader.h"

#include "service/dav/xml_stream.h"

#include <ne_207.h>
#include <ne_basic.h>
#include <ne_utils.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace service {
namespace {

constexpr std::string_view kDav = "DAV:";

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

template <std::size_t N>
bool IsDav(std::string_view uri, std::string_view local, const char (&name)[N]) {
    return uri.size() == kDav.size() && std::memcmp(uri.data(), kDav.data(), kDav.size()) == 0 &&
           local.size() == N - 1 && std::memcmp(local.data(), name, N - 1) == 0;
}

} // namespace

struct PropfindReader::Parser final : XmlStream::Handler {
    explicit Parser(PropfindReader& reader) : reader(reader), stream(*this, kMaxDepth) {
        const std::size_t n = reader.names.size();
        response.texts.resize(n);
        propstat = response;
        for (const PropertyName& name : reader.names) {
            names.push_back({name.nspace, name.name});
        }
    }
    ~Parser() { ne_uri_free(&href); }

    // Feeds one block of the reply; length 0 ends it.
    void Feed(const char* block, std::size_t length) {
        if (length == 0) {
            stream.Finish();
        } else {
            stream.Feed(block, length);
        }
        if (stream.Failed() && reader.error.empty()) {
            reader.error = stream.Error();
        }
    }

    State Parent() const { return states.empty() ? State::Top : states.back(); }

    void StartElement(std::string_view uri, std::string_view local) override {
        State next = State::Skipped;
        switch (Parent()) {
        case State::Top:
            next = IsDav(uri, local, "multistatus") ? State::Multistatus : State::Skipped;
            break;
        case State::Multistatus:
            if (IsDav(uri, local, "response")) {
                next = State::Response;
                StartResponse();
            }
            break;
        case State::Response:
            if (IsDav(uri, local, "href")) {
                next = State::Href;
                hrefText.clear();
            } else if (IsDav(uri, local, "propstat")) {
                next = State::Propstat;
                propstat.present = 0;
                propstatOk = false;
            }
            break;
        case State::Propstat:
            if (IsDav(uri, local, "prop")) {
                next = State::Prop;
            } else if (IsDav(uri, local, "status")) {
                next = State::PropstatStatus;
                statusText.clear();
            }
            break;
        case State::Prop:
            property = Find(uri, local);
            if (property >= 0) {
                next = State::Property;
                propstat.texts[static_cast<std::size_t>(property)].clear();
            }
            break;
        case State::Property:
        case State::PropertyChild: {
            next = State::PropertyChild;
            std::string& text = propstat.texts[static_cast<std::size_t>(property)];
            if (!text.empty()) {
                text += ' ';
            }
            text += local;
            break;
        }
        default:
            break;
        }
        states.push_back(next);
    }

    void EndElement() override {
        if (states.empty()) {
            return;
        }
        const State ended = states.back();
        states.pop_back();
        switch (ended) {
        case State::Response:
            EndResponse();
            break;
        case State::Href:
            hrefDone = true;
            break;
        case State::Property:
            propstat.present |= 1u << property;
            property = -1;
            break;
        case State::PropstatStatus:
            propstatOk = IsSuccessStatus(statusText);
            break;
        case State::Propstat:
            EndPropstat();
            break;
        default:
            break;
        }
    }

    void Text(std::string_view text) override {
        switch (Parent()) {
        case State::Href:
            hrefText.append(text);
            break;
        case State::Property:
            propstat.texts[static_cast<std::size_t>(property)].append(text);
            break;
        case State::PropstatStatus:
            statusText.append(text);
            break;
        default:
            break;
        }
    }

    int Find(std::string_view uri, std::string_view local) const {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (local == names[i].name && uri == names[i].nspace) {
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

    // The href, resolved against the request's URL, for the caller.
    void EndResponse() {
        if (!hrefDone) {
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
    XmlStream stream;
    struct Name {
        std::string_view nspace;
        std::string_view name;
    };
    std::vector<Name> names; // the asked properties, measured once
    std::vector<State> states;
    Values response; // what the response's good propstats gave
    Values propstat; // what the propstat being read gives
    int property = -1;
    bool propstatOk = false;
    bool hrefDone = false;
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
