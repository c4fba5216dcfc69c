#pragma once
// The download of a question material from the school server's question
// bank ("/sw/kyozai/<first two characters>/<number>/") into the material
// folder of the work folder: exec.html, then every file that its choices
// and pictures name. The login goes in the authentication header, never in
// a URL, and only to that server. The whole material has one deadline: a
// base allowance, widened by the bytes that arrive (service's
// RequestDeadline), so a server that trickles or stalls ends it there.

#include "service/dav/dav_url.h"
#include "service/dav/request_deadline.h"

#include <chrono>
#include <string>
#include <string_view>

namespace folvane {

struct KyozaiServer {
    service::ServerAddress address; // the start parameter ServerURL
    std::string loginId;
    std::string password;
    // The time the whole material may take before its bytes widen it.
    std::chrono::milliseconds allowance = service::RequestDeadline::kBaseAllowance;
};

enum class KyozaiDownloadResult {
    Done,
    BadNumber,       // not 8 ASCII letters and digits
    BadServer,       // no http or https server
    ExecHtmlFailed,  // exec.html could not be fetched or stored
    SomeFilesFailed, // exec.html is there; a named file could not be fetched
};

// At most this many files are kept in a material folder (a binder stores
// no more of them with its page).
inline constexpr int kMaxMaterialFiles = 100;

// number is the material number; workFolder is UTF-8.
KyozaiDownloadResult KyozaiDownload(const KyozaiServer& server, std::u16string_view number,
                                    const std::string& workFolder);

} // namespace folvane
