#pragma once
// The HTTP POST of the folder client's server scripts: the service's form
// POST, serving the calling thread's waiting events while it waits, so a
// window that calls it stays painted.

#include "service/scripts/form_post_client.h"

namespace dokubox {

class CScriptHttpClient : public service::FormPostClient {
public:
    CScriptHttpClient();

    // Serves the calling thread's waiting events (none on a worker thread).
    static void PumpMessages();
};

} // namespace dokubox
