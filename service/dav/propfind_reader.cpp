#include "service/dav/propfind_reader.h"

#include <ne_basic.h>

#include <cstring>

namespace service {
namespace {

// States of the reader's own elements, above the multistatus parser's.
constexpr int kStateProperty = NE_207_STATE_TOP + 100; // + the property's index
constexpr int kStateChild = NE_207_STATE_TOP + 99;

} // namespace

PropfindReader::PropfindReader(std::span<const PropertyName> names, OnResponse onResponse)
    : names(names), onResponse(std::move(onResponse)) {
    response.texts.resize(names.size());
    response.present.assign(names.size(), false);
    propstat = response;
    body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<propfind xmlns=\"DAV:\"><prop>";
    for (const PropertyName& p : names) {
        body += std::string("<") + p.name + " xmlns=\"" + p.nspace + "\"/>";
    }
    body += "</prop></propfind>\n";
}

PropfindReader::~PropfindReader() {
    if (multistatus != nullptr) {
        ne_207_destroy(multistatus);
    }
    if (xml != nullptr) {
        ne_xml_destroy(xml);
    }
    ne_uri_free(&href);
}

void PropfindReader::Prepare(ne_request* request, const ne_uri& base, int depth) {
    xml = ne_xml_create();
    multistatus = ne_207_create(xml, &base, this);
    ne_207_set_response_handlers(multistatus, &StartResponse, &EndResponse);
    ne_207_set_propstat_handlers(multistatus, &StartPropstat, &EndPropstat);
    ne_xml_push_handler(xml, &StartElement, &CData, &EndElement, this);
    ne_add_response_body_reader(request, ne_accept_207, ne_xml_parse_v, xml);
    ne_add_depth_header(request, depth == 0 ? NE_DEPTH_ZERO : NE_DEPTH_ONE);
    ne_add_request_header(request, "Content-Type", "application/xml");
    ne_set_request_body_buffer(request, body.data(), body.size());
}

bool PropfindReader::Failed() const {
    return xml != nullptr && ne_xml_failed(xml) != 0;
}

std::string PropfindReader::Error() const {
    return xml != nullptr ? ne_xml_get_error(xml) : std::string();
}

void* PropfindReader::StartResponse(void* userdata, const ne_uri* uri) {
    auto* self = static_cast<PropfindReader*>(userdata);
    ne_uri_free(&self->href);
    std::memset(&self->href, 0, sizeof self->href);
    if (uri != nullptr) {
        ne_uri_copy(&self->href, uri);
    }
    self->inResponse = uri != nullptr;
    self->response.present.assign(self->names.size(), false);
    return self;
}

void PropfindReader::EndResponse(void* userdata, void*, const ne_status*, const char*) {
    auto* self = static_cast<PropfindReader*>(userdata);
    if (self->inResponse && self->href.path != nullptr) {
        self->onResponse(self->href, self->response);
    }
    self->inResponse = false;
}

void* PropfindReader::StartPropstat(void* userdata, void*) {
    auto* self = static_cast<PropfindReader*>(userdata);
    self->propstat.present.assign(self->names.size(), false);
    return self;
}

void PropfindReader::EndPropstat(void* userdata, void*, const ne_status* status, const char*) {
    auto* self = static_cast<PropfindReader*>(userdata);
    // The values of a failed propstat (say 404: not there) are no values.
    if (status == nullptr || status->klass != 2) {
        return;
    }
    for (std::size_t i = 0; i < self->names.size(); ++i) {
        if (self->propstat.present[i]) {
            self->response.texts[i].swap(self->propstat.texts[i]);
            self->response.present[i] = true;
        }
    }
}

int PropfindReader::StartElement(void* userdata, int parent, const char* nspace, const char* name,
                                 const char**) {
    auto* self = static_cast<PropfindReader*>(userdata);
    if (parent == NE_207_STATE_PROP) {
        for (std::size_t i = 0; i < self->names.size(); ++i) {
            if (std::strcmp(name, self->names[i].name) == 0 &&
                std::strcmp(nspace, self->names[i].nspace) == 0) {
                self->property = static_cast<int>(i);
                self->childDepth = 0;
                self->propstat.texts[i].clear();
                return kStateProperty + static_cast<int>(i);
            }
        }
        return NE_XML_DECLINE;
    }
    if (self->property >= 0 && (parent >= kStateProperty || parent == kStateChild)) {
        if (++self->childDepth > kMaxPropertyDepth) {
            ne_xml_set_error(self->xml, "a property nested too deep");
            return NE_XML_ABORT;
        }
        std::string& text = self->propstat.texts[static_cast<std::size_t>(self->property)];
        if (!text.empty()) {
            text += ' ';
        }
        text += name;
        return kStateChild;
    }
    return NE_XML_DECLINE;
}

int PropfindReader::CData(void* userdata, int state, const char* text, std::size_t length) {
    auto* self = static_cast<PropfindReader*>(userdata);
    if (state >= kStateProperty && self->property >= 0) {
        self->propstat.texts[static_cast<std::size_t>(self->property)].append(text, length);
    }
    return 0;
}

int PropfindReader::EndElement(void* userdata, int state, const char*, const char*) {
    auto* self = static_cast<PropfindReader*>(userdata);
    if (state == kStateChild) {
        --self->childDepth;
    } else if (state >= kStateProperty && self->property >= 0) {
        self->propstat.present[static_cast<std::size_t>(self->property)] = true;
        self->property = -1;
    }
    return 0;
}

} // namespace service
