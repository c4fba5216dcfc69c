#pragma once
// The page commands of the child view: insert a blank page or a copy of
// the current one after it, delete, clear, move up and down, add a
// question page, and change the page size. Each ends the edit modes first,
// keeps the page list's cached thumbnails with their pages and shows the
// page that results; a binder holds at most 100 pages.

#include "folvane/editor/command_family.h"

#include <functional>
#include <optional>
#include <string>

namespace folvane {

class CChildView;
class CPageDocument;

class PageCommands : public CommandFamily {
public:
    // The question selection dialog: the chosen material (code page 932),
    // nothing when cancelled.
    using QuestionChooser = std::function<std::optional<std::string>()>;

    PageCommands(CChildView& view, CPageDocument& document);

    // The question-page commands run only once a chooser is given.
    static bool Builds(int command);
    bool Run(int command) override;
    bool IsEnabled(int command) const override;

    void SetQuestionChooser(QuestionChooser chooser) { chooseQuestion_ = std::move(chooser); }

private:
    bool RefuseWhenFull() const;
    void InsertPage(bool copy);
    void DeletePage();
    void ClearPage();
    void MovePage(int step);
    void ShowQuestionMenu();
    void InsertQuestionPage(int kind);
    void ChangePageSize();
    // After a page was inserted, deleted or moved.
    void ShowChangedPages(int page);

    CChildView& view_;
    CPageDocument& document_;
    QuestionChooser chooseQuestion_;
};

} // namespace folvane
