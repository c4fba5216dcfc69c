#include "folvane/document/page/document_context.h"

#include "folvane/document/page/document_host.h"

namespace folvane {

void DocumentContext::RefreshAll() const {
    if (host) {
        host->RefreshAll();
    }
}

} // namespace folvane
