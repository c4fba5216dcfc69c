#pragma once
// A PROPFIND of a fixed list of properties, its 207 reply read as it arrives
// through the WebDAV library's multistatus parser, without the library's
// property sets (a listing of thousands of members would otherwise copy
// every value and look each one up by name): for each response, its href
// and the text of each asked property that came in a 2xx propstat.
//
// A property with element children (resourcetype) gives the local names of
// its children, separated by blanks ("collection"). Elements nested deeper
// than any WebDAV reply goes inside a property fail the reply.

#include <ne_207.h>
#include <ne_request.h>
#include <ne_session.h>
#include <ne_xml.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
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
        bool Has(std::size_t index) const { return present[index]; }
        // The text, terminated; null when absent.
        const char* Get(std::size_t index) const {
            return present[index] ? texts[index].c_str() : nullptr;
        }

    private:
        friend class PropfindReader;
        std::vector<std::string> texts;
        std::vector<bool> present;
    };
    using OnResponse = std::function<void(const ne_uri& href, const Values& values)>;

    static constexpr int kMaxPropertyDepth = 32;

    PropfindReader(std::span<const PropertyName> names, OnResponse onResponse);
    ~PropfindReader();
    PropfindReader(const PropfindReader&) = delete;
    PropfindReader& operator=(const PropfindReader&) = delete;

    // Makes the request a PROPFIND of these properties at the depth (0 or
    // 1) and reads its 207 reply; `base` resolves relative hrefs. The request
    // is the caller's to dispatch and destroy; the reader must outlive it.
    void Prepare(ne_request* request, const ne_uri& base, int depth);
    // After the dispatch: whether the reply's markup failed, and why.
    bool Failed() const;
    std::string Error() const;

private:
    struct Response;
    static void* StartResponse(void* userdata, const ne_uri* uri);
    static void EndResponse(void* userdata, void* response, const ne_status* status,
                            const char* description);
    static void* StartPropstat(void* userdata, void* response);
    static void EndPropstat(void* userdata, void* propstat, const ne_status* status,
                            const char* description);
    static int StartElement(void* userdata, int parent, const char* nspace, const char* name,
                            const char** attributes);
    static int CData(void* userdata, int state, const char* text, std::size_t length);
    static int EndElement(void* userdata, int state, const char* nspace, const char* name);

    std::span<const PropertyName> names;
    OnResponse onResponse;
    std::string body;
    ne_xml_parser* xml = nullptr;
    ne_207_parser* multistatus = nullptr;
    ne_uri href{};
    bool inResponse = false;
    Values response;   // what the response's good propstats gave
    Values propstat;   // what the propstat being read gives
    int property = -1; // the index of the property being read, -1 for none
    int childDepth = 0;
};

} // namespace service
