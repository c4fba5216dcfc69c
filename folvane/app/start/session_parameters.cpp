#include "folvane/app/start/session_parameters.h"

namespace folvane {

using P = SessionParameters;

const std::array<SessionKey, 19> kSessionFileKeys = {{
    {"ServerURL", &P::ServerURL},   {"LoginID", &P::LoginID}, {"LoginPass", &P::LoginPass},
    {"UserType", &P::UserType},     {"UserID", &P::UserID},   {"ResultID", &P::ResultID},
    {"KyozaiID", &P::KyozaiID},     {"ExID", &P::ExID},       {"SchoolID", &P::SchoolID},
    {"AuthPass", &P::AuthPass},     {"AuthID", &P::AuthID},   {"StudyCgi", &P::StudyCgi},
    {"CgiURL", &P::CgiURL},         {"GroupID", &P::GroupID}, {"SchoolName", &P::SchoolName},
    {"UserName", &P::UserName},     {"Grade", &P::Grade},     {"ClassID", &P::ClassID},
    {"ServerType", &P::ServerType},
}};

} // namespace folvane
