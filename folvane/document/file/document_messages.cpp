/*
 * Keeps one sink for the process in a function-local static, created on first use, and hands it
 * the document's messages; while the sink is empty, the text is converted to UTF-8 for standard
 * error.
 */
#include "folvane/document/file/document_messages.h"

#include "platform/text.h"

#include <cstdio>
#include <utility>

namespace folvane {

namespace {

DocumentMessageSink& currentSink() {
    static DocumentMessageSink sink;
    return sink;
}

} // namespace

DocumentMessageSink SetDocumentMessageSink(DocumentMessageSink sink) {
    return std::exchange(currentSink(), std::move(sink));
}

void ShowDocumentMessage(const std::string& text, DocumentMessageIcon icon) {
    if (const DocumentMessageSink& sink = currentSink()) {
        sink(text, icon);
        return;
    }
    std::fprintf(stderr, "folvane: %s\n", platform::cp932ToUtf8(text).c_str());
}

} // namespace folvane
