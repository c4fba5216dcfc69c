#pragma once
// Messages that the document layer shows to the user (the stream's tag
// checks, for instance). The document links no widget: the application
// installs a sink that shows a message box; without one the text goes to
// standard error.

#include <functional>
#include <string>

namespace folvane {

enum class DocumentMessageIcon { None, Warning };

// text is code page 932, as the binder holds its texts.
using DocumentMessageSink = std::function<void(const std::string& text, DocumentMessageIcon icon)>;

// Replaces the sink for the whole process; returns the previous one.
DocumentMessageSink SetDocumentMessageSink(DocumentMessageSink sink);
void ShowDocumentMessage(const std::string& text, DocumentMessageIcon icon);

class ScopedDocumentMessageSink {
public:
    explicit ScopedDocumentMessageSink(DocumentMessageSink sink)
        : previous_(SetDocumentMessageSink(std::move(sink))) {}
    ~ScopedDocumentMessageSink() { SetDocumentMessageSink(std::move(previous_)); }
    ScopedDocumentMessageSink(const ScopedDocumentMessageSink&) = delete;
    ScopedDocumentMessageSink& operator=(const ScopedDocumentMessageSink&) = delete;

private:
    DocumentMessageSink previous_;
};

} // namespace folvane
