// Feeds each input as a PROPFIND reply body to the listing's reader, whole
// and cut into blocks at places the input's first bytes choose: whether it
// is read, and the responses it gives, must not depend on the cuts, and
// every href and value it hands on is UTF-8 (the listing converts them to
// code page 932 as they are).

#include "service/dav/propfind_reader.h"

#include <ne_uri.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

const service::PropertyName kNames[] = {
    {"DAV:", "creationdate"}, {"DAV:", "getlastmodified"}, {"DAV:", "getcontentlength"},
    {"DAV:", "resourcetype"}, {"QIMB:", "template"},       {"QIMB:", "auther"},
};

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + n >= text.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) {
                return false;
            }
            cp = cp << 6 | (d & 0x3F);
        }
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

struct Outcome {
    std::string trace;
    bool failed;
};

Outcome Read(std::string_view bytes, std::size_t step) {
    ne_uri base{};
    base.scheme = const_cast<char*>("http");
    base.host = const_cast<char*>("127.0.0.1");
    base.port = 80;
    base.path = const_cast<char*>("/dav/a/");
    std::string trace;
    service::PropfindReader reader(
        kNames, [&trace](const ne_uri& href, const service::PropfindReader::Values& values) {
            if (href.path == nullptr || !IsUtf8(href.path)) {
                std::abort();
            }
            trace.append(href.path).append("{");
            for (std::size_t i = 0; i < std::size(kNames); ++i) {
                const char* value = values.Get(i);
                if (value != nullptr && !IsUtf8(value)) {
                    std::abort();
                }
                trace.append(value != nullptr ? value : "-").append("|");
            }
            trace += "}";
        });
    reader.Begin(base);
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        reader.Take(bytes.data() + at, std::min(step, bytes.size() - at));
    }
    reader.Take(nullptr, 0);
    return {trace, reader.Failed()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Outcome whole = Read(bytes, bytes.size() + 1);
    const std::size_t step = size > 0 ? 1 + data[0] % 4093 : 1;
    const Outcome cut = Read(bytes, step);
    // Of a reply that fails, what came before its fault may differ.
    if (cut.failed != whole.failed || (!whole.failed && cut.trace != whole.trace)) {
        std::abort();
    }
    return 0;
}
