/*
 * Fills the user profile from text values and splits the script address string.
 * SetFromStartParameters clears the old identity first, then checks the type and the login id, and
 * clears again whatever it had set when a check fails. Numbers go through LeadingDecimal, which
 * has no error result, so stricter rules are checked by its caller.
 */
#include "dokubox/model/profile/user_profile.h"

#include <climits>

namespace dokubox {

void CUserProfile::Reset() {
    m_userType = 0;
    m_loginId.clear();
    m_loginPass.clear();
    m_userName.clear();
    m_classId = 0;
}

bool CUserProfile::SetFromStartParameters(std::string_view userType, std::string_view loginId,
                                          std::string_view loginPass, std::string_view userName,
                                          std::string_view grade, std::string_view classId) {
    Reset();
    // LeadingDecimal alone would accept "1a" or "+1", so anything but digits is refused first. An
    // empty type passes this loop, becomes 0 and is refused below.
    for (const char c : userType) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    const int type = LeadingDecimal(userType);
    if (type != 1 && type != 2) {
        Reset();
        return false;
    }
    m_userType = type;
    m_loginId = loginId;
    m_loginPass = loginPass;
    m_userName = userName;
    m_grade = LeadingDecimal(grade);
    m_classId = LeadingDecimal(classId);
    if (m_loginId.empty()) {
        Reset();
        return false;
    }
    if (!IsStudent()) {
        m_classId = 0;
    }
    // The credentials are written last, so a refused call leaves the earlier ones in place.
    m_loginCredentials.userName = m_loginId;
    m_loginCredentials.password = m_loginPass;
    return true;
}

void CUserProfile::SetAuthCredentials(std::string_view user, std::string_view password) {
    m_authCredentials.userName = user;
    m_authCredentials.password = password;
}

int LeadingDecimal(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping at each digit keeps the next multiplication within long long however long the
        // text is: "99999999999" ends as 2147483647, and with a minus sign as -2147483647.
        if (value > INT_MAX) {
            value = INT_MAX; // keep the number in range; the digits still end the value
        }
    }
    return static_cast<int>(negative ? -value : value);
}

namespace {

std::string ValueAfter(std::string_view text, std::string_view marker, bool toEnd) {
    // The marker is matched at its first occurrence anywhere, not only after a comma, so no
    // earlier value may contain it.
    const std::size_t at = text.find(marker);
    if (at == std::string_view::npos) {
        return {};
    }
    const std::size_t start = at + marker.size();
    if (toEnd) {
        return std::string(text.substr(start));
    }
    const std::size_t comma = text.find(',', start);
    // Without a comma the count is npos, which takes the rest: in "user=U" the value starts at 5
    // and gives "U".
    return std::string(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
}

} // namespace

ScriptUrls SplitCgiUrl(std::string_view cgiUrl) {
    ScriptUrls urls;
    urls.resourceRoom = ValueAfter(cgiUrl, "dr=", false);
    urls.userDirectory = ValueAfter(cgiUrl, "user=", false);
    urls.retrieve = ValueAfter(cgiUrl, "retrv=", false);
    urls.home = ValueAfter(cgiUrl, "home=", false);
    // This value may hold commas, so it is read to the end and its key has to come last.
    urls.study = ValueAfter(cgiUrl, "study=", true);
    return urls;
}

} // namespace dokubox
