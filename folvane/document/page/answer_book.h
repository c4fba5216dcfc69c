#pragma once
// The answer records of every page of a document: ten a page, each page's
// made when it is first written to. A binder of 100 pages holds two
// megabytes of records, most of them never used; a page not made yet reads
// as freshly initialised records.

#include "folvane/document/objects/kyozai_data.h"

#include <array>
#include <cstddef>
#include <memory>

namespace folvane {

template <std::size_t Pages, std::size_t PerPage> class AnswerBook {
public:
    using PageAnswers = std::array<AnswerRecord, PerPage>;

    PageAnswers& operator[](std::size_t page) {
        std::unique_ptr<PageAnswers>& answers = pages_[page];
        if (!answers) {
            answers = std::make_unique<PageAnswers>(Blank());
        }
        return *answers;
    }
    const PageAnswers& operator[](std::size_t page) const {
        const std::unique_ptr<PageAnswers>& answers = pages_[page];
        return answers ? *answers : Blank();
    }
    // Bounds-checked, as std::array::at.
    PageAnswers& at(std::size_t page) {
        static_cast<void>(pages_.at(page));
        return (*this)[page];
    }

    // Calls change for every record of the pages made so far.
    template <typename Change> void ForEachRecord(Change change) {
        for (std::unique_ptr<PageAnswers>& answers : pages_) {
            if (answers) {
                for (AnswerRecord& record : *answers) {
                    change(record);
                }
            }
        }
    }

private:
    static const PageAnswers& Blank() {
        static const PageAnswers blank = [] {
            PageAnswers answers{};
            for (AnswerRecord& record : answers) {
                record.Init();
            }
            return answers;
        }();
        return blank;
    }

    std::array<std::unique_ptr<PageAnswers>, Pages> pages_;
};

} // namespace folvane
