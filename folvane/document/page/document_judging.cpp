// Question counts, judging and the page results of the viewer, over the
// answer records of every page.

#include "folvane/document/page/document_judging.h"

#include "folvane/document/page/document_context.h"
#include "folvane/document/page/document_host.h"
#include "folvane/document/page/page_document.h"

namespace folvane {

namespace {

using PageAnswers = DocumentJudging::Answers::PageAnswers;

bool isQuestion(const AnswerRecord& r) {
    return r.kind != 0;
}

// Only judged questions count. One wrong answer settles the page at once, whatever the others are:
// right, right, wrong gives 1.
int pageResult(const PageAnswers& records) {
    bool right = false;
    for (const AnswerRecord& r : records) {
        if (!isQuestion(r) || (r.state & kAnswerJudged) == 0) {
            continue;
        }
        // A judged question left unanswered has neither outcome here, so a page holding only such
        // questions stays at 0.
        const int32_t marks = r.state & (kAnswerAnswered | kAnswerCorrect);
        if (marks == kAnswerAnswered) {
            return 1;
        }
        right = right || marks == (kAnswerAnswered | kAnswerCorrect);
    }
    return right ? 2 : 0;
}

} // namespace

void DocumentJudging::Reset() {
    resetRecords();
    questionTotal = questionPages = 0;
}

// Pages without records yet are passed over, since they already read as freshly initialised.
void DocumentJudging::resetRecords() {
    answers_.ForEachRecord([](AnswerRecord& record) { record.Init(); });
}

bool DocumentJudging::LoadCurrentKyozai() {
    return document_.page().kyozai.Load(
        document_.page().flashcards, document_.page().kyozaiFlag, document_.currentPage(),
        document_.workFolder(), answers_[static_cast<std::size_t>(document_.currentPage())]);
}

// The page object holds only the loaded page, so other pages are read from their store entry. This
// test relies on currentPage() being the loaded page, which does not hold while JudgePage has
// moved it; judgingOther_ covers that time.
int32_t DocumentJudging::pageKind(int n) const {
    return n == document_.currentPage() ? document_.page().kyozaiFlag
                                        : document_.store().entry(n).questionKind;
}

int DocumentJudging::GetPageResult(int n) const {
    const int page = n == -1 ? document_.currentPage() : n;
    if (page < 0 || page >= document_.pageCount()) {
        return 0;
    }
    return pageResult(answers_[static_cast<std::size_t>(page)]);
}

// MarkCurrentPageJudged marks all questions of the page in the same records this loop walks. When
// the page's material flag is not 2, the later questions are therefore skipped and one result is
// submitted. Without a host the page is still judged.
int DocumentJudging::JudgePage(int n) {
    if (n < 0 || n >= document_.pageCount()) {
        return 0;
    }
    PageAnswers& records = answers_[static_cast<std::size_t>(n)];
    for (const AnswerRecord& r : records) {
        if (!isQuestion(r) || (r.state & kAnswerJudged) != 0) {
            continue;
        }
        // The page object stays the loaded page; MarkCurrentPageJudged marks
        // its material and panel only when page n is that page.
        const int32_t loaded = document_.currentPage();
        // The number stays at n until the host call has returned, so a host asking for the current
        // page during the submission gets the judged one.
        document_.currentPage_ = n;
        judgingOther_ = n != loaded;
        MarkCurrentPageJudged();
        judgingOther_ = false;
        if (document_.context().host) {
            document_.context().host->SubmitStudyResult(0);
        }
        document_.currentPage_ = loaded;
    }
    return pageResult(records);
}

void DocumentJudging::MarkCurrentPageJudged() {
    const int32_t kind = judgingOther_
                             ? document_.store().entry(document_.currentPage()).questionKind
                             : document_.page().kyozaiFlag;
    // Material with flag 2 is never marked judged.
    if (kind == 2) {
        return;
    }
    PageAnswers& records = answers_[static_cast<std::size_t>(document_.currentPage())];
    for (std::size_t k = 0; k < records.size(); ++k) {
        if (!isQuestion(records[k])) {
            continue;
        }
        records[k].state |= kAnswerJudged;
        // The loaded material keeps its own copy of the answer states, so the mark goes there as
        // well as into the record.
        if (!judgingOther_ && kind != 0) {
            document_.page().kyozai.answers[k].answer.state |= kAnswerJudged;
        }
    }
    // A page without material has its question in the panel of slot 0, which carries a judged flag
    // of its own.
    if (!judgingOther_ && kind == 0 && document_.page().Slot<PRIM_QUESTION>(0).prim.inUse) {
        document_.page().Slot<PRIM_QUESTION>(0).judged = 1;
    }
}

int DocumentJudging::CountCorrectPages() const {
    int count = 0;
    for (int n = 0; n < document_.pageCount(); ++n) {
        count += GetPageResult(n) == 2 ? 1 : 0;
    }
    return count;
}

// Unlike CountCorrectPages this changes the records: pages still open are judged, and their
// results submitted, on the way.
int DocumentJudging::JudgeAndCountCorrectPages() {
    int count = 0;
    for (int n = 0; n < document_.pageCount(); ++n) {
        count += JudgePage(n) == 2 ? 1 : 0;
    }
    return count;
}

int DocumentJudging::CountWrongPages() const {
    int count = 0;
    for (int n = 0; n < document_.pageCount(); ++n) {
        count += GetPageResult(n) == 1 ? 1 : 0;
    }
    return count;
}

// Counts pages, not questions: the first unanswered question is enough, and a page without
// questions is not counted.
int DocumentJudging::CountUnansweredPages() const {
    int count = 0;
    for (int n = 0; n < document_.pageCount(); ++n) {
        for (const AnswerRecord& r : answers_[static_cast<std::size_t>(n)]) {
            if (isQuestion(r) && (r.state & kAnswerAnswered) == 0) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// True as well for a page that has no questions.
bool DocumentJudging::IsCurrentPageAnswered() const {
    for (const AnswerRecord& r : answers_[static_cast<std::size_t>(document_.currentPage())]) {
        if (isQuestion(r) && (r.state & kAnswerAnswered) == 0) {
            return false;
        }
    }
    return true;
}

bool DocumentJudging::CurrentPageHasQuestion() const {
    if (document_.page().kyozaiFlag == 2) {
        return false;
    }
    for (const AnswerRecord& r : answers_[static_cast<std::size_t>(document_.currentPage())]) {
        if (isQuestion(r)) {
            return true;
        }
    }
    return false;
}

// One question must be both judged and answered, so a page judged with nothing filled in gives
// false.
bool DocumentJudging::IsCurrentPageJudged() const {
    for (const AnswerRecord& r : answers_[static_cast<std::size_t>(document_.currentPage())]) {
        if (isQuestion(r) && (r.state & kAnswerJudged) != 0 && (r.state & kAnswerAnswered) != 0) {
            return true;
        }
    }
    return false;
}

bool DocumentJudging::IsCurrentPageShowingAnswers() const {
    if (document_.page().kyozaiFlag != 2) {
        return false;
    }
    for (const AnswerRecord& r : answers_[static_cast<std::size_t>(document_.currentPage())]) {
        if (r.kind == 1) {
            return true;
        }
    }
    return false;
}

int DocumentJudging::PrepareQuestionPages() {
    resetRecords();
    // The loaded page goes into its entry first, because the loop reads hasQuestion from the
    // entries and GoToPage replaces the loaded page.
    document_.store().copyPageToEntry(document_.currentPage());
    for (int n = 0; n < document_.pageCount(); ++n) {
        if (document_.store().entry(n).hasQuestion == 0) {
            continue; // nothing to prepare; its page file stays as it is
        }
        // A failing page ends the walk with the answers already cleared and the earlier pages
        // already prepared.
        if (const int status = document_.GoToPage(n)) {
            return status;
        }
        int32_t height = KyozaiData::kDefaultViewerHeight;
        int count = 0;
        document_.page().kyozai.Prepare(height, document_.workFolder(), n,
                                        answers_[static_cast<std::size_t>(n)], count);
        document_.viewerPageHeights[static_cast<std::size_t>(n)] = height;
    }
    // Pages without a question were skipped, so the last page has to be made current explicitly.
    return document_.GoToPage(document_.pageCount() - 1);
}

// Clears all answers, then visits each page in turn. Pages with 3, 0 and 2 questions give a total
// of 5 on 2 pages.
int DocumentJudging::CountQuestions() {
    resetRecords();
    document_.store().copyPageToEntry(document_.currentPage());
    int total = 0;
    int pages = 0;
    for (int n = 0; n < document_.pageCount(); ++n) {
        if (const int status = document_.GoToPage(n)) {
            return status;
        }
        int count = 0;
        if (document_.page().kyozaiFlag != 0) {
            PageAnswers& records = answers_[static_cast<std::size_t>(n)];
            int32_t height = KyozaiData::kDefaultViewerHeight;
            int prepared = 0;
            document_.page().kyozai.Prepare(height, document_.workFolder(), n, records, prepared);
            document_.viewerPageHeights[static_cast<std::size_t>(n)] = height;
            // With flag 1 the count from Prepare is taken as it is; with other nonzero flags only
            // records of kind 1 count as questions.
            if (document_.page().kyozaiFlag == 1) {
                count = prepared;
            } else {
                for (const AnswerRecord& r : records) {
                    count += r.kind == 1 ? 1 : 0;
                }
            }
        } else {
            // Without material, the question panel fills the page's records and supplies the
            // count.
            count =
                document_.page().PrepareQuestionPanelAnswer(answers_[static_cast<std::size_t>(n)]);
        }
        total += count;
        pages += count > 0 ? 1 : 0;
    }
    // Written only after every page was visited, so a failure on the way leaves the former totals
    // in place.
    questionTotal = total;
    questionPages = pages;
    return XFILE_STATUS_OK;
}

} // namespace folvane
