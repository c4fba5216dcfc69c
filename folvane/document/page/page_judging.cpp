// Question counts, judging and the page results of the viewer, over the
// answer records of every page.

#include "folvane/document/page/document_context.h"
#include "folvane/document/page/document_host.h"
#include "folvane/document/page/page_document.h"

namespace folvane {

namespace {

using PageAnswers = std::array<AnswerRecord, CPageDocument::kAnswersPerPage>;

bool isQuestion(const AnswerRecord& r) {
    return r.kind != 0;
}

// Gives 1 for wrong, 2 for right and 0 when no judged question was answered. One wrong answer
// decides the page: right, wrong, right gives 1. A judged question left unanswered affects neither
// result.
int pageResult(const PageAnswers& records) {
    bool right = false;
    for (const AnswerRecord& r : records) {
        if (!isQuestion(r) || (r.state & kAnswerJudged) == 0) {
            continue;
        }
        const int32_t marks = r.state & (kAnswerAnswered | kAnswerCorrect);
        if (marks == kAnswerAnswered) {
            return 1;
        }
        right = right || marks == (kAnswerAnswered | kAnswerCorrect);
    }
    return right ? 2 : 0;
}

} // namespace

bool CPageDocument::LoadCurrentKyozai() {
    return page_->kyozai.Load(page_->flashcards, page_->kyozaiFlag, currentPage_, workFolder_,
                              answers_[static_cast<std::size_t>(currentPage_)]);
}

// The current page is asked directly, since its object may be newer than the page list; for the
// others the list entry is all that is in memory.
int32_t CPageDocument::pageKind(int n) const {
    return n == currentPage_ ? page_->kyozaiFlag : entry(n).questionKind;
}

// -1 stands for the current page. Other numbers outside the document give 0, the same as a page
// without a result.
int CPageDocument::GetPageResult(int n) const {
    const int page = n == -1 ? currentPage_ : n;
    if (page < 0 || page >= pageCount_) {
        return 0;
    }
    return pageResult(answers_[static_cast<std::size_t>(page)]);
}

// Judges a page without loading it. Unless the page is of kind 2, the first unjudged question
// marks them all, so the remaining passes skip and the host is told once.
int CPageDocument::JudgePage(int n) {
    if (n < 0 || n >= pageCount_) {
        return 0;
    }
    PageAnswers& records = answers_[static_cast<std::size_t>(n)];
    for (const AnswerRecord& r : records) {
        if (!isQuestion(r) || (r.state & kAnswerJudged) != 0) {
            continue;
        }
        // The page object stays the loaded page; MarkCurrentPageJudged marks
        // its material and panel only when page n is that page.
        const int32_t loaded = currentPage_;
        // currentPage_ is lent to page n so that the marking and the host see that page. Until it
        // is restored, GoToPage must not run for another page: it would store the loaded page into
        // the file of page n.
        currentPage_ = n;
        judgingOther_ = n != loaded;
        MarkCurrentPageJudged();
        judgingOther_ = false;
        if (context_.host) {
            context_.host->SubmitStudyResult(0);
        }
        currentPage_ = loaded;
    }
    return pageResult(records);
}

void CPageDocument::MarkCurrentPageJudged() {
    // For another page the page object describes the wrong page, so the kind comes from the list
    // entry.
    const int32_t kind = judgingOther_ ? entry(currentPage_).questionKind : page_->kyozaiFlag;
    if (kind == 2) {
        return;
    }
    PageAnswers& records = answers_[static_cast<std::size_t>(currentPage_)];
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!isQuestion(records[k])) {
            continue;
        }
        records[k].state |= kAnswerJudged;
        // The loaded material keeps its own answers, matched to the records by index, and both
        // must carry the mark to agree.
        if (!judgingOther_ && kind != 0) {
            page_->kyozai.answers[k].answer.state |= kAnswerJudged;
        }
    }
    // Plain pages have no material; their question panel is the object in slot 0 and is marked
    // only if that slot is in use.
    if (!judgingOther_ && kind == 0 && page_->Slot<PRIM_QUESTION>(0).prim.inUse) {
        page_->Slot<PRIM_QUESTION>(0).judged = 1;
    }
}

int CPageDocument::CountCorrectPages() const {
    int count = 0;
    for (int n = 0; n < pageCount_; ++n) {
        count += GetPageResult(n) == 2 ? 1 : 0;
    }
    return count;
}

// Unlike CountCorrectPages, this changes the records: each page is judged before it is counted.
int CPageDocument::JudgeAndCountCorrectPages() {
    int count = 0;
    for (int n = 0; n < pageCount_; ++n) {
        count += JudgePage(n) == 2 ? 1 : 0;
    }
    return count;
}

int CPageDocument::CountWrongPages() const {
    int count = 0;
    for (int n = 0; n < pageCount_; ++n) {
        count += GetPageResult(n) == 1 ? 1 : 0;
    }
    return count;
}

int CPageDocument::CountUnansweredPages() const {
    int count = 0;
    for (int n = 0; n < pageCount_; ++n) {
        for (const AnswerRecord& r : answers_[static_cast<std::size_t>(n)]) {
            if (isQuestion(r) && (r.state & kAnswerAnswered) == 0) {
                // Leaving at the first hit counts pages, not questions: a page with three open
                // questions adds 1.
                ++count;
                break;
            }
        }
    }
    return count;
}

// A page without questions counts as answered, because nothing on it is open.
bool CPageDocument::IsCurrentPageAnswered() const {
    for (const AnswerRecord& r : answers_[static_cast<std::size_t>(currentPage_)]) {
        if (isQuestion(r) && (r.state & kAnswerAnswered) == 0) {
            return false;
        }
    }
    return true;
}

bool CPageDocument::CurrentPageHasQuestion() const {
    if (page_->kyozaiFlag == 2) {
        return false;
    }
    for (const AnswerRecord& r : answers_[static_cast<std::size_t>(currentPage_)]) {
        if (isQuestion(r)) {
            return true;
        }
    }
    return false;
}

// One question both judged and answered is enough; judging a page nobody answered does not make
// this true.
bool CPageDocument::IsCurrentPageJudged() const {
    for (const AnswerRecord& r : answers_[static_cast<std::size_t>(currentPage_)]) {
        if (isQuestion(r) && (r.state & kAnswerJudged) != 0 && (r.state & kAnswerAnswered) != 0) {
            return true;
        }
    }
    return false;
}

bool CPageDocument::IsCurrentPageShowingAnswers() const {
    if (page_->kyozaiFlag != 2) {
        return false;
    }
    for (const AnswerRecord& r : answers_[static_cast<std::size_t>(currentPage_)]) {
        if (r.kind == 1) {
            return true;
        }
    }
    return false;
}

// Rebuilds the answer records from the pages, so answers given so far are lost. The walk ends with
// the last page current, and callers must move to the page they want.
int CPageDocument::CountQuestions() {
    ResetAnswerRecords();
    copyPageToEntry(currentPage_);
    int total = 0;
    int pages = 0;
    for (int n = 0; n < pageCount_; ++n) {
        if (const int status = GoToPage(n)) {
            return status;
        }
        int count = 0;
        if (page_->kyozaiFlag != 0) {
            PageAnswers& records = answers_[static_cast<std::size_t>(n)];
            // The default is set anew for each page, so a height from the previous page cannot
            // carry over.
            int32_t height = KyozaiData::kDefaultViewerHeight;
            int prepared = 0;
            page_->kyozai.Prepare(height, workFolder_, n, records, prepared);
            viewerPageHeights[static_cast<std::size_t>(n)] = height;
            // Kind 1 takes the count Prepare reports; other question pages count only the records
            // of kind 1.
            if (page_->kyozaiFlag == 1) {
                count = prepared;
            } else {
                for (const AnswerRecord& r : records) {
                    count += r.kind == 1 ? 1 : 0;
                }
            }
        } else {
            count = page_->PrepareQuestionPanelAnswer(answers_[static_cast<std::size_t>(n)]);
        }
        total += count;
        // Pages with 3, 0 and 2 questions give a total of 5 on 2 pages.
        pages += count > 0 ? 1 : 0;
    }
    // Set only after the whole walk, so a page that fails to load leaves the previous totals in
    // place.
    questionTotal = total;
    questionPages = pages;
    return XFILE_STATUS_OK;
}

} // namespace folvane
