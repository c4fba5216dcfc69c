#pragma once
// The signed-in user of the folder client, filled from the start command.
// User type 1 is a teacher; every other type counts as a pupil for the role
// rules. Texts are code page 932.

#include "service/dav/credentials.h"

#include <string>
#include <string_view>

namespace dokubox {

class CUserProfile {
public:
    CUserProfile() = default;
    virtual ~CUserProfile() = default;

    // Type 0; login id, password and user name emptied; class 0. Grade,
    // assignment number and both credential records are kept.
    void Reset();

    // The start values "UserType", "LoginID", "LoginPass", "UserName",
    // "Grade", "ClassID". False, with the profile reset, when the user type is
    // not exactly 1 or 2 written in digits, or the login id is empty. Copies
    // login id and password into the login credentials; the WebDAV
    // credentials ("AuthID", "AuthPass") are the frame's to set.
    bool SetFromStartParameters(std::string_view userType, std::string_view loginId,
                                std::string_view loginPass, std::string_view userName,
                                std::string_view grade, std::string_view classId);

    const service::Credentials& GetLoginCredentials() const { return m_loginCredentials; }
    const service::Credentials& GetAuthCredentials() const { return m_authCredentials; }
    void SetAuthCredentials(std::string_view user, std::string_view password);

    int GetUserType() const { return m_userType; }
    std::string GetUserName() const { return m_userName; }
    const std::string& GetLoginId() const { return m_loginId; }
    int GetGrade() const { return m_grade; }
    int GetClassId() const { return m_classId; }
    int GetKadaiId() const { return m_kadaiId; }
    // From the start value "KadaiID"; 0 or below means none.
    void SetKadaiId(int id) { m_kadaiId = id; }

    bool IsTeacher() const { return m_userType == 1; }
    bool IsStudent() const { return m_userType == 2; }
    bool IsAnonymous() const { return false; }
    bool HasKadai() const { return m_kadaiId > 0; }

private:
    int m_userType = 0; // 0 unset, 1 teacher, 2 pupil
    std::string m_loginId;
    std::string m_loginPass;
    std::string m_userName;
    int m_classId = 0; // pupils only
    int m_grade = 0;
    int m_kadaiId = 0; // assignment number; 0 none
    service::Credentials m_loginCredentials;
    service::Credentials m_authCredentials;
};

// The script addresses of the start value "CgiURL": the text after "dr=",
// "user=", "retrv=" and "home=" up to the next ",", and after "study=" to
// the end. The home-folder script has no key of its own among the start
// values; it comes with the others as "home=".
struct ScriptUrls {
    std::string resourceRoom;
    std::string userDirectory;
    std::string retrieve;
    std::string home;
    std::string study;
};
ScriptUrls SplitCgiUrl(std::string_view cgiUrl);

// The leading decimal number of a start value ("12x" gives 12, "x" 0).
int LeadingDecimal(std::string_view text);

} // namespace dokubox
