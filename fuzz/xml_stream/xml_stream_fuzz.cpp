// Feeds each input to the reader of XML replies whole and cut into blocks
// at places the input's first bytes choose: whether it is read, and what it
// gives, must not depend on the cuts; an end never comes without its start,
// and a document read whole has closed every element it opened.

#include "service/dav/xml_stream.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class Events final : public service::XmlStream::Handler {
public:
    void StartElement(std::string_view nspace, std::string_view local) override {
        if (local.empty()) {
            std::abort();
        }
        trace.append(nspace).append("|").append(local).append("(");
        ++depth;
    }
    void EndElement() override {
        if (--depth < 0) {
            std::abort();
        }
        trace += ")";
    }
    void Text(std::string_view text) override { trace.append(text); }

    std::string trace;
    int depth = 0;
};

struct Outcome {
    std::string trace;
    std::string error;
    int depth;
};

Outcome Read(std::string_view bytes, std::size_t step) {
    Events events;
    service::XmlStream stream(events, 32);
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        stream.Feed(bytes.data() + at, std::min(step, bytes.size() - at));
    }
    stream.Finish();
    return {events.trace, stream.Failed() ? stream.Error() : "", events.depth};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Outcome whole = Read(bytes, bytes.size() + 1);
    if (whole.error.empty() && whole.depth != 0) {
        std::abort();
    }
    const std::size_t step = size > 0 ? 1 + data[0] % 17 : 1;
    const Outcome cut = Read(bytes, step);
    // Text may come in other pieces, but never other text; of several
    // faults, another may be met first.
    if (cut.error.empty() != whole.error.empty() ||
        (whole.error.empty() && cut.trace != whole.trace)) {
        std::abort();
    }
    return 0;
}
