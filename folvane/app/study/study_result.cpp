/*
 * Turns the judged pages of a document into one score record and posts it to the session's study
 * script. SubmitStudyResult runs the steps in order: StudyResultIsSent decides whether to report,
 * ScoreStudy computes, StudyResultRecord formats, then the text is enciphered and posted. A
 * failure in the record, the cipher, the address or the post logs one line, and the caller still
 * gets 1. StudyCgiFromCgiUrl stands apart and takes the script's address out of a longer start
 * value.
 */
#include "folvane/app/study/study_result.h"

#include "folvane/app/start/session_parameters.h"
#include "folvane/app/start/valto_crypt.h"
#include "folvane/document/page/multimedia_clock.h"
#include "folvane/document/page/page_document.h"
#include "service/dav/proxy_detect.h"
#include "service/scripts/form_post_client.h"
#include "service/scripts/script_request_body.h"

#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace folvane {

namespace {

class StandardErrorLog final : public service::ILogSink {
public:
    void LogPending(std::string_view) override {}
    void LogError(std::string_view tag, std::string_view text) override {
        // A string_view need not end in a zero byte, so its length goes along as the precision,
        // which must be an int.
        std::fprintf(stderr, "folvane: %.*s %.*s\n", static_cast<int>(tag.size()), tag.data(),
                     static_cast<int>(text.size()), text.data());
    }
    void LogTrace(std::string_view) override {}
};

constexpr std::string_view kLogTag = "[study]";

} // namespace

int StudyCgiFromCgiUrl(const std::string& cgiUrl, std::string& studyCgi) {
    constexpr std::string_view kKey = "study=";
    const std::size_t at = cgiUrl.find(kKey);
    if (at == std::string::npos) {
        return 1;
    }
    // Everything behind the key is taken, later separators included. The local copy keeps studyCgi
    // untouched when the length check fails.
    std::string address = cgiUrl.substr(at + kKey.size());
    if (address.size() > kMaxStudyCgi) {
        return 2;
    }
    studyCgi = std::move(address);
    return 0;
}

bool StudyResultIsSent(int resultType, int status) {
    switch (resultType) {
    case 0:
        return false;
    case 1:
        return status == 1;
    case 2:
        return status != 0;
    default:
        return true;
    }
}

StudyScore ScoreStudy(int status, int pages, int correct, int wrong, uint32_t elapsedMs) {
    StudyScore score;
    score.pages = pages;
    // A final record counts unanswered pages against the pupil: 1 right and 0 wrong of 3 pages is
    // 33 percent when final, but 100 before.
    score.answered = status == 1 ? pages : correct + wrong;
    // With nothing answered there is no share to give: 0, not 0/0.
    score.percentage =
        score.answered > 0 ? static_cast<int>(correct * 100.0 / score.answered + 0.5) : 0;
    score.seconds = elapsedMs / 1000u;
    return score;
}

std::string StudyResultRecord(const SessionParameters& session, const StudyScore& score,
                              int status) {
    for (const std::string* value : {&session.SchoolID, &session.UserType, &session.UserID,
                                     &session.ExID, &session.KyozaiID, &session.ResultID}) {
        // Only these six values are free text; Results and Status are built from numbers and
        // cannot hold a separator. A good record is never empty, so the empty string can stand for
        // refusal.
        if (service::HasScriptSeparator(*value)) {
            return {};
        }
    }
    // Three ints, one unsigned and three commas take at most 46 characters, so nothing is cut.
    char results[64];
    std::snprintf(results, sizeof results, "%d,%d,%d,%u", score.percentage, score.answered,
                  score.pages, static_cast<unsigned>(score.seconds));
    std::string plain;
    service::AppendScriptPair(plain, "SchoolID", session.SchoolID);
    service::AppendScriptPair(plain, "UserType", session.UserType);
    service::AppendScriptPair(plain, "UserID", session.UserID);
    service::AppendScriptPair(plain, "ExID", session.ExID);
    service::AppendScriptPair(plain, "KyozaiID", session.KyozaiID);
    service::AppendScriptPair(plain, "Results", results);
    service::AppendScriptPair(plain, "ResultID", session.ResultID);
    service::AppendScriptPair(plain, "Status", status == -2 ? 0 : status);
    return plain;
}

int SubmitStudyResult(int status, const CPageDocument& document, const SessionParameters& session,
                      service::ILogSink* log) {
    if (!StudyResultIsSent(session.ResultType, status)) {
        return 1;
    }
    StandardErrorLog standardError;
    service::ILogSink& sink = log ? *log : standardError;
    // The clock difference is passed as 32 bits, so one wrap since the reset does no harm: from
    // 4,294,967,000 to 500 is 796 ms.
    const StudyScore score =
        ScoreStudy(status, document.judging().questionPages, document.judging().CountCorrectPages(),
                   document.judging().CountWrongPages(), MultimediaClock() - document.startTime);
    const std::string plain = StudyResultRecord(session, score, status);
    if (plain.empty()) {
        sink.LogError(kLogTag, "a start value holds a field separator; the result is not sent");
        return 1;
    }
    CCryptComponent crypt;
    std::string cipher;
    if (!crypt.Encrypt(plain, cipher)) {
        sink.LogError(kLogTag, "the result cannot be enciphered; it is not sent");
        return 1;
    }
    std::string host, extraInfo;
    // Only two parts are wanted: the host to choose the proxy by, and the extra info to cut off
    // the address below.
    if (!service::CrackUrl(session.StudyCgi, nullptr, &host, nullptr, nullptr, nullptr,
                           &extraInfo)) {
        sink.LogError(kLogTag, "the study script's address cannot be read; the result is not sent");
        return 1;
    }
    service::FormPostClient client;
    service::ProxySettings proxy;
    service::DetectProxy(host, proxy, nullptr);
    // Proxy and server must be set before Open, which makes the request.
    client.SetProxy(proxy);
    client.SetServer(session.ServerURL.Url());
    // The script's address without its query or fragment. The reply is read
    // to its end and not looked at; only its status tells whether the
    // script took the record.
    const std::string url = session.StudyCgi.substr(0, session.StudyCgi.size() - extraInfo.size());
    const bool opened = client.Open(url, service::ScriptRequestBody(std::move(cipher)),
                                    session.LoginID, session.LoginPass);
    const int replyStatus = client.Status();
    char chunk[service::FormPostClient::kChunkSize];
    while (opened && client.ReadChunk(chunk, sizeof chunk) != 0) {
    }
    client.Close();
    // A redirect or a refused login counts as a failure as well, not only a missing reply.
    if (!opened || replyStatus < 200 || replyStatus > 299) {
        char text[128];
        std::snprintf(text, sizeof text, "the result of status %d did not reach the script (%s %d)",
                      status, opened ? "reply" : "no reply", replyStatus);
        sink.LogError(kLogTag, text);
    }
    return 1;
}

} // namespace folvane
