#pragma once
// The download of a question material from the school server's question
// bank ("/sw/kyozai/<first two characters>/<number>/") into the material
// folder of the work folder: exec.html, then every file that its choices
// and pictures name. The login goes in the authentication header, never in
// a URL.

#include <string>
#include <string_view>

namespace folvane {

struct KyozaiServer {
    std::string serverUrl; // "http://host[:port]" (the start parameter ServerURL)
    std::string loginId;
    std::string password;
};

enum class KyozaiDownloadResult {
    Done,
    BadNumber,       // not 8 characters, or not a plain folder name
    BadServer,       // the server address cannot be read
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
