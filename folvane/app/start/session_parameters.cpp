/*
 * Ties the key names of the session file to members of SessionParameters, so that writing and
 * reading can walk one table.
 */
#include "folvane/app/start/session_parameters.h"

namespace folvane {

using P = SessionParameters;

// A new text key needs its member pointer here: without one, Get and Set would handle it as the
// server address.
const std::array<SessionKey, 19> kSessionFileKeys = {{
    {"ServerURL"},
    {"LoginID", &P::LoginID},
    {"LoginPass", &P::LoginPass},
    {"UserType", &P::UserType},
    {"UserID", &P::UserID},
    {"ResultID", &P::ResultID},
    {"KyozaiID", &P::KyozaiID},
    {"ExID", &P::ExID},
    {"SchoolID", &P::SchoolID},
    {"AuthPass", &P::AuthPass},
    {"AuthID", &P::AuthID},
    {"StudyCgi", &P::StudyCgi},
    {"CgiURL", &P::CgiURL},
    {"GroupID", &P::GroupID},
    {"SchoolName", &P::SchoolName},
    {"UserName", &P::UserName},
    {"Grade", &P::Grade},
    {"ClassID", &P::ClassID},
    {"ServerType", &P::ServerType},
}};

std::string SessionKey::Get(const SessionParameters& values) const {
    return text != nullptr ? values.*text : values.ServerURL.Text();
}

void SessionKey::Set(SessionParameters& values, std::string value) const {
    if (text != nullptr) {
        values.*text = std::move(value);
    } else {
        // Text that does not parse also clears an address set before, as the empty one is assigned
        // over it.
        values.ServerURL = service::ServerAddress::Parse(value).value_or(service::ServerAddress());
    }
}

} // namespace folvane
