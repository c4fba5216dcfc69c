// Feeds each input to the markup reader as an old binder's index file and as
// one of its pages, with small buffers so that their limits are reached too,
// and splits every style value it finds against the page keys.

#include "folvane/import/markup_reader.h"
#include "folvane/import/old_binder_schemas.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace folvane {
namespace {

void parseWith(std::string_view bytes, MarkupSchema schema, std::size_t records,
               std::size_t units) {
    MarkupReader reader;
    reader.LoadText(bytes);
    MarkupOutput out{records, units};
    const bool failed = reader.Parse(schema, out);
    // A failure always says why, a success never does; nothing is stored
    // beyond the limits.
    if (failed == reader.message().empty() || out.records.size() > records ||
        out.textUsed > units || reader.message().size() > MarkupReader::kMaxMessageBytes) {
        std::abort();
    }
    for (const MarkupRecord& record : out.records) {
        if (record.values[kOldStyle]) {
            StyleKey keys[] = {StyleKey(u"left"), StyleKey(u"top"), StyleKey(u"width", true)};
            ParseStyle(*record.values[kOldStyle], keys);
        }
    }
}

} // namespace
} // namespace folvane

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    folvane::parseWith(bytes, folvane::OldIndexSchema(), 100, 65536);
    folvane::parseWith(bytes, folvane::OldPageSchema(), 300, 1 << 20);
    folvane::parseWith(bytes, folvane::OldPageSchema(), 8, 64);
    return 0;
}
