#pragma once
// DocumentJudging: the answer records of every page of the document and
// what the viewer and the study report make of them: the question pages
// prepared and counted, judging, the page results (document_judging.cpp).
// A page result is 1 when a judged question is answered wrong, else 2 when
// one is answered right, else 0.

#include "folvane/document/page/answer_book.h"

#include <cstdint>

namespace folvane {

class CPageDocument;

class DocumentJudging {
public:
    // As many pages as a document holds, ten records a page.
    static constexpr int kPages = 100;
    static constexpr int kAnswersPerPage = 10;
    using Answers = AnswerBook<kPages, kAnswersPerPage>;

    explicit DocumentJudging(CPageDocument& document) : document_(document) {}
    DocumentJudging(const DocumentJudging&) = delete;
    DocumentJudging& operator=(const DocumentJudging&) = delete;

    // Every record emptied, nothing counted.
    void Reset();
    AnswerRecord& answer(int page, int k) {
        return answers_.at(static_cast<std::size_t>(page)).at(static_cast<std::size_t>(k));
    }

    // Loads the question material of the current page with its answer
    // records (what the application's LoadKyozai does). True on failure.
    bool LoadCurrentKyozai();
    // Rebuilds the question material of every page that holds some and
    // clears all answers; leaves the last page current.
    int PrepareQuestionPages();
    // Prepares every question page again and sums up its questions into
    // questionTotal and questionPages; leaves the last page current.
    int CountQuestions();

    int GetPageResult(int n) const; // -1: the current page
    // Marks page n judged and submits the study result (status 0) for its
    // first question not judged yet; returns the page result.
    int JudgePage(int n);
    void MarkCurrentPageJudged();
    int CountCorrectPages() const;
    int JudgeAndCountCorrectPages();
    int CountWrongPages() const;
    int CountUnansweredPages() const;
    bool IsCurrentPageAnswered() const;
    bool CurrentPageHasQuestion() const;
    bool IsCurrentPageJudged() const;
    bool IsCurrentPageShowingAnswers() const;

    int32_t questionTotal = 0;
    int32_t questionPages = 0;

private:
    friend class CPageDocument;

    void resetRecords();
    // The question-material flag of page n, loaded or not.
    int32_t pageKind(int n) const;

    CPageDocument& document_;
    Answers answers_;
    // While JudgePage marks a page other than the loaded one.
    bool judgingOther_ = false;
};

} // namespace folvane
