/*
 * Turns the key and value pairs of a viewer start into session parameters and words the message
 * for a refused one. CgiURL comes first, then three key tables are walked in order, the middle one
 * only when ResultType is not 0. The first refusal ends the reading and its number is returned, so
 * the order of the tables decides which number is reported. Members filled before that point stay
 * filled.
 */
#include "folvane/app/viewer/rules/viewer_parameters.h"

#include "folvane/app/study/study_result.h"
#include "platform/text.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace folvane {

namespace {

struct ViewerKey {
    SessionKey key;
    int missing; // 0: optional
};

// After CgiURL, in the order the start file is checked.
constexpr ViewerKey kBeforeResult[] = {
    {{"ServerURL"}, 3},
    {{"AuthID", &SessionParameters::AuthID}, 4},
    {{"AuthPass", &SessionParameters::AuthPass}, 5},
    {{"KyozaiPath", &SessionParameters::KyozaiPath}, 6},
    {{"SchoolID", &SessionParameters::SchoolID}, 7},
    {{"UserType", &SessionParameters::UserType}, 8},
    {{"UserID", &SessionParameters::UserID}, 9},
};
// Required only for a ResultType other than 0; otherwise they are not even read.
constexpr ViewerKey kResultKeys[] = {
    {{"ExID", &SessionParameters::ExID}, 10},
    {{"KyozaiID", &SessionParameters::KyozaiID}, 11},
    {{"ResultID", &SessionParameters::ResultID}, 12},
};
constexpr ViewerKey kAfterResult[] = {
    {{"LoginID", &SessionParameters::LoginID}, 13},
    {{"LoginPass", &SessionParameters::LoginPass}, 14},
    {{"GroupID", &SessionParameters::GroupID}, 15},
    {{"ServerType", &SessionParameters::ServerType}, 16},
    {{"SchoolName", &SessionParameters::SchoolName}, 17},
    {{"UserName", &SessionParameters::UserName}, 18},
    {{"Grade", &SessionParameters::Grade}, 0},
    {{"ClassID", &SessionParameters::ClassID}, 0},
};

// N is deduced from the table, so tables of different lengths share this loop without a separate
// count.
template <std::size_t N>
int readKeys(const std::map<std::string, std::string>& values, SessionParameters& session,
             const ViewerKey (&keys)[N]) {
    for (const auto& [key, missing] : keys) {
        const auto found = values.find(std::string(key.name));
        // Presence alone is tested: a key with an empty value is accepted and stored.
        if (found == values.end()) {
            if (missing != 0) {
                return missing;
            }
            continue;
        }
        key.Set(session, found->second);
    }
    return 0;
}

} // namespace

int ReadViewerParameters(const std::map<std::string, std::string>& values,
                         SessionParameters& session) {
    const auto cgi = values.find("CgiURL");
    if (cgi == values.end()) {
        return 1;
    }
    session.CgiURL = cgi->second;
    // Without "study=" the address names no study script at all (1); a
    // script path beyond its limit is 2.
    if (const int refused = StudyCgiFromCgiUrl(cgi->second, session.StudyCgi)) {
        return refused;
    }
    if (const int missing = readKeys(values, session, kBeforeResult)) {
        return missing;
    }
    const auto result = values.find("ResultType");
    // atoi gives 0 for text that is no number, so such a value acts like a missing ResultType.
    session.ResultType = result == values.end() ? 0 : std::atoi(result->second.c_str());
    if (session.ResultType != 0) {
        if (const int missing = readKeys(values, session, kResultKeys)) {
            return missing;
        }
    }
    return readKeys(values, session, kAfterResult);
}

std::string ViewerParameterMessage(int number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%2d", number);
    // Digits and the bracket have the same bytes in code page 932, so they are appended
    // unconverted.
    return platform::sjis("パラメータが不正です(起動時,") + digits + ")";
}

} // namespace folvane
