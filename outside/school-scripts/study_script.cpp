// The study script: takes one study-result record of the binder and keeps it.

#include "outside/school-scripts/scripts.h"

#include <array>
#include <cstdlib>

namespace outside::school {

namespace {

// The order matters as much as the names, since HasRecordForm walks this list and the record side
// by side.
constexpr std::array<const char*, 8> kRecordKeys = {"SchoolID", "UserType", "UserID",   "ExID",
                                                    "KyozaiID", "Results",  "ResultID", "Status"};

// The record's keys in the order the binder writes them, each pair closed
// by 0x09.
bool HasRecordForm(const std::string& plain) {
    // Start of the next expected pair. It never passes plain.size(), because a found 0x09 lies
    // before the end, so the compare below cannot throw for a bad position.
    std::size_t at = 0;
    for (const char* key : kRecordKeys) {
        // The 0x0C belongs to the comparison, so a longer key that merely begins with the right
        // name does not match.
        const std::string head = std::string(key) + '\x0C';
        if (plain.compare(at, head.size(), head) != 0)
            return false;
        const std::size_t end = plain.find('\x09', at);
        if (end == std::string::npos)
            return false;
        at = end + 1;
    }
    // Bytes behind the eighth pair refuse the record too.
    return at == plain.size();
}

// "percentage,answered,pages,seconds": four decimal numbers.
bool IsResultsField(const std::string& text) {
    int numbers = 0;
    std::size_t at = 0;
    // With <= a trailing comma is still looked at: "67,3,3," leaves at equal to the size, which
    // gives an empty number and a refusal. After a proper last number at is size + 1 and the loop
    // ends.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string number = text.substr(at, comma - at);
        if (number.empty() || number.size() > 10 ||
            number.find_first_not_of("0123456789") != std::string::npos)
            return false;
        ++numbers;
        at = comma + 1;
    }
    return numbers == 4;
}

} // namespace

std::string StudyScript(SchoolDb& db, const ScriptRequest& request) {
    if (request.contentType != "application/x-www-form-urlencoded")
        return "NG\nbad content type\n";
    if (!HasRecordForm(request.plain))
        return "NG\nbad record\n";
    // Read only after the form check, as at() throws for a key that is missing.
    const std::string& results = request.fields.at("Results");
    const std::string& status = request.fields.at("Status");
    if (!IsResultsField(results) || (status != "0" && status != "1"))
        return "NG\nbad values\n";
    // The login is that of the request, kept beside the UserID the record claims. Status is known
    // to be "0" or "1" here, so atoll cannot meet other text.
    db.Prepare("INSERT INTO study_results (login, school_id, user_type, user_id, ex_id, kyozai_id, "
               "results, result_id, status) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .Bind(1, request.login)
        .Bind(2, request.fields.at("SchoolID"))
        .Bind(3, request.fields.at("UserType"))
        .Bind(4, request.fields.at("UserID"))
        .Bind(5, request.fields.at("ExID"))
        .Bind(6, request.fields.at("KyozaiID"))
        .Bind(7, results)
        .Bind(8, request.fields.at("ResultID"))
        .Bind(9, std::atoll(status.c_str()))
        .Run();
    return "OK\n";
}

} // namespace outside::school
