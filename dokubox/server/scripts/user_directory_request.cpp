/*
 * Asks the server's user-directory script for one list at a time and puts it into the caller's
 * vector. A Find method stores its parameters and result pointers in the members, RunModal passes
 * Run to the owner as a server call, and Run posts the text from BuildRequest and hands the reply
 * to ParseReply. The members describe a single request, so an instance must not start a second one
 * before the first has returned.
 */
#include "dokubox/server/scripts/user_directory_request.h"

#include "dokubox/server/scripts/script_plain_texts.h"
#include "dokubox/server/scripts/script_replies.h"
#include "dokubox/server/scripts/script_request_owner.h"
#include "platform/text.h"
#include "service/scripts/script_request_body.h"

namespace dokubox {

CUserDirectoryRequest::CUserDirectoryRequest(IScriptRequestOwner* owner) : owner(owner) {}

CUserDirectoryRequest::~CUserDirectoryRequest() = default;

// Must run before the parameters are stored, as it wipes those of the last request; the school id
// is read anew each time.
void CUserDirectoryRequest::Reset(int requestKind) {
    kind = requestKind;
    sid = owner->GetSchoolId();
    yearId = 0;
    groupId = 0;
    names = nullptr;
    students = nullptr;
    loaded = nullptr;
}

bool CUserDirectoryRequest::RunModal(const char* waitingTextUtf8) {
    return owner->RunServerCall(platform::sjis(waitingTextUtf8), kAnimationId,
                                [this] { return Run() ? 1 : 0; }) == 1;
}

bool CUserDirectoryRequest::FindYears(int* loadedFlag, std::vector<IdNameRecord>& years) {
    Reset(0);
    loaded = loadedFlag;
    names = &years;
    return RunModal("年度情報を検索しています・・・");
}

bool CUserDirectoryRequest::FindGrades(int year, std::vector<IdNameRecord>& grades) {
    Reset(1);
    yearId = year;
    names = &grades;
    return RunModal("学年情報を検索しています・・・");
}

bool CUserDirectoryRequest::FindClasses(int year, int grade, std::vector<IdNameRecord>& classes) {
    // Emptied up front, so even a failed post leaves no classes of an earlier grade.
    classes.clear();
    Reset(2);
    yearId = year;
    groupId = grade;
    names = &classes;
    return RunModal("学級情報を検索しています・・・");
}

bool CUserDirectoryRequest::FindStudents(int year, int classId,
                                         std::vector<StudentRecord>& pupils) {
    pupils.clear();
    Reset(3);
    yearId = year;
    groupId = classId;
    students = &pupils;
    return RunModal("生徒情報を検索しています・・・");
}

std::string CUserDirectoryRequest::BuildRequest() const {
    return BuildUserDirectoryPlainText(kind, sid, yearId, groupId);
}

bool CUserDirectoryRequest::Run() {
    std::string reply;
    if (!PostScriptRequest(*owner, crypt, "[gakyu send]", BuildRequest(), owner->GetUserScriptUrl(),
                           reply))
        return false;
    return ParseReply(reply);
}

bool CUserDirectoryRequest::ParseReply(const std::string& reply) {
    bool ok = false;
    // kind and the pointer set with it must agree; with a null vector the reply fails unread.
    if (kind == 3 && students)
        ok = ParseUserDirectoryReply(reply, kind, *students);
    else if (kind != 3 && names)
        ok = ParseUserDirectoryReply(reply, kind, *names);
    if (ok && kind == 0 && loaded)
        *loaded = 1;
    return ok;
}

} // namespace dokubox
