#pragma once
// The folder client's side of the user-directory script: the school years,
// the grades of a year, the classes of a year and grade and the pupils of a
// year and class. Each request runs as a server call of the owner, on a
// worker behind the server-wait dialog; the operations are called on the
// user-interface thread.

#include "dokubox/server/crypt/crypt_component.h"
#include "dokubox/server/scripts/script_records.h"

#include <string>
#include <vector>

namespace dokubox {

class IScriptRequestOwner;

class CUserDirectoryRequest {
public:
    static constexpr int kAnimationId = 215;

    explicit CUserDirectoryRequest(IScriptRequestOwner* owner);
    virtual ~CUserDirectoryRequest();
    CUserDirectoryRequest(const CUserDirectoryRequest&) = delete;
    CUserDirectoryRequest& operator=(const CUserDirectoryRequest&) = delete;

    // Years and grades are appended to what the vector holds; classes and
    // pupils replace it. A reply that cannot be read empties the vector; a
    // failed post leaves it as it was. loaded becomes 1 once years were read.
    bool FindYears(int* loaded, std::vector<IdNameRecord>& years);
    bool FindGrades(int year, std::vector<IdNameRecord>& grades);
    bool FindClasses(int year, int grade, std::vector<IdNameRecord>& classes);
    bool FindStudents(int year, int classId, std::vector<StudentRecord>& pupils);

    bool Run();
    std::string BuildRequest() const; // the plain text of the current request
    bool ParseReply(const std::string& reply);

private:
    void Reset(int requestKind);
    bool RunModal(const char* waitingTextUtf8);

    IScriptRequestOwner* owner;
    CCryptComponent crypt;
    int kind = 0;
    int sid = 0;
    int yearId = 0;
    int groupId = 0;
    std::vector<IdNameRecord>* names = nullptr;     // kinds 0 to 2
    std::vector<StudentRecord>* students = nullptr; // kind 3
    int* loaded = nullptr;
};

} // namespace dokubox
