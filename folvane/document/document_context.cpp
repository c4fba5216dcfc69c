/*
 * Passes a refresh request on to the host, if one is set.
 */
#include "folvane/document/document_context.h"

#include "folvane/document/document_host.h"

namespace folvane {

void DocumentContext::RefreshAll() const {
    if (host) {
        host->RefreshAll();
    }
}

} // namespace folvane
