#pragma once
// The study-result report: the score of the open binder posted to the school
// server's study script. The viewer sends a start record (status -2) when it
// opens or restarts, an intermediate one (0) each time a page is judged and
// a final one (1) when it closes; ResultType decides which of them go out.
// The body is the service's script form: "crypt=" and the form-encoded
// cipher text of the record's key/value pairs; the POST goes to StudyCgi
// with its own scheme and port, the login (LoginID, LoginPass) only to the
// school server (ServerURL). The reply is not read. A report that cannot be
// sent is logged and nothing else happens: the pupil plays on.

#include "service/log/log_sink.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace folvane {

class CPageDocument;
struct SessionParameters;

// The study script's address in a viewer start's CgiURL: the text behind its
// first "study=". 0 with studyCgi set; 1 when CgiURL holds no "study=" (the
// start then counts CgiURL as missing, "パラメータが不正です(起動時, 1)"); 2
// when the address is longer than kMaxStudyCgi characters. studyCgi is left
// as it was unless 0 is returned.
inline constexpr std::size_t kMaxStudyCgi = 4096;
int StudyCgiFromCgiUrl(const std::string& cgiUrl, std::string& studyCgi);

// Whether a report of that status goes out under the result type: 0
// nothing, 1 only the final record, 2 everything but intermediate records,
// any other value everything.
bool StudyResultIsSent(int resultType, int status);

// What the document's score is when reported (the Results field).
struct StudyScore {
    int percentage = 0; // correct of answered, rounded; 0 when none answered
    int answered = 0;   // pages judged right or wrong; all question pages when final
    int pages = 0;      // question pages
    uint32_t seconds = 0;
};
// correct and wrong are the document's page counts; elapsedMs the time since
// the document was reset (unsigned 32-bit milliseconds).
StudyScore ScoreStudy(int status, int pages, int correct, int wrong, uint32_t elapsedMs);

// The plain record (code page 932): SchoolID, UserType, UserID, ExID,
// KyozaiID, Results "percentage,answered,pages,seconds", ResultID and Status
// (-2 sent as 0), each key 0x0C value 0x09. Empty when a value holds a byte
// that would end its pair (such a record would forge fields).
std::string StudyResultRecord(const SessionParameters& session, const StudyScore& score,
                              int status);

// Reports the document's score to the study script of the session. Returns 1
// whatever happens (the callers ignore it). A report that fails is written to
// log, or to the standard error when log is null.
int SubmitStudyResult(int status, const CPageDocument& document, const SessionParameters& session,
                      service::ILogSink* log = nullptr);

} // namespace folvane
