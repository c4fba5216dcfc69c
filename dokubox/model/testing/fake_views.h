/*
 * Gives model tests a tree, a list and a main frame that keep their state in plain members, so a
 * test can set the inputs first and read back afterwards what was done to them. Both panes share
 * scripted focus and point answers and a thread guard. The tree's entries own the nodes, so
 * deleting an item destroys its whole subtree. The frame runs each job or server call on a new
 * thread and waits for it, so a job that calls a guarded view method directly is reported as a
 * test failure.
 */
#pragma once
// In-memory stand-ins of the folder tree and the file list, keeping the
// ownership rules of the real panes: the tree owns its nodes, the list only
// shows them. Like real widgets they belong to the thread that made them: a
// call from another thread (a job's worker) fails the test.

#include "dokubox/model/core/view_interfaces.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/server/wait/testing/job_progress_script.h"

#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <strings.h>
#include <thread>
#include <vector>

namespace dokubox::test {

// A view's thread: a call from any other thread is a failure of the test.
class ViewThread {
public:
    void Check() const {
        if (std::this_thread::get_id() != owner) {
            // ADD_FAILURE does not stop the test: the view call still runs and returns its usual
            // value after the report.
            ADD_FAILURE() << "a view was used off the user-interface thread";
        }
    }

private:
    // Taken when the guard is constructed, so a view or frame must be created on the thread that
    // will use it.
    std::thread::id owner = std::this_thread::get_id();
};

// What a point over a fake pane finds, and whether it has the focus.
class FakePane {
public:
    // The test sets these three independently. Coordinates are ignored, so the same answer holds
    // for any point, and setting pointNode does not make pointInside true.
    bool focus = false;
    bool pointInside = false;
    CFolderNode* pointNode = nullptr;

protected:
    bool Focused() const {
        thread.Check();
        return focus;
    }
    bool Inside() const {
        thread.Check();
        return pointInside;
    }
    CFolderNode* AtPoint() const {
        thread.Check();
        return pointNode;
    }
    ViewThread thread;
};

class FakeTree : public IFolderTreeView, public FakePane {
public:
    TreeItem InsertNode(TreeItem parent, std::unique_ptr<CFolderNode> node) override {
        thread.Check();
        const TreeItem item = nextItem++;
        // The node learns its item number before the move below, which leaves this pointer empty.
        node->SetTreeItem(item);
        items[item] = Item{parent, {}, std::move(node)};
        if (parent != kNoTreeItem) {
            // The parent must be a live item: operator[] would otherwise create an entry without a
            // node for it.
            items[parent].children.push_back(item);
        } else {
            roots.push_back(item);
        }
        ++inserted;
        return item;
    }
    // Removes the subtree from the leaves up and counts each node: deleting a folder with two leaf
    // children raises the deleted count by 3. An unknown item returns false and changes nothing.
    bool DeleteItem(TreeItem item) override {
        thread.Check();
        auto it = items.find(item);
        if (it == items.end()) {
            return false;
        }
        // Walks a copy, because each recursive call erases its child from the original vector. The
        // iterator stays usable meanwhile, since erasing other keys of a std::map does not
        // invalidate it.
        for (const TreeItem child : std::vector<TreeItem>(it->second.children)) {
            DeleteItem(child);
        }
        // The item is unlinked while its entry still exists, as the parent is read from that
        // entry.
        auto& siblings = it->second.parent ? items[it->second.parent].children : roots;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
        if (selected == item) {
            selected = kNoTreeItem;
        }
        // Destroys the node along with the entry; pointers handed out by GetItemNode for this item
        // dangle from here on.
        items.erase(item);
        ++deleted;
        return true;
    }
    CFolderNode* GetItemNode(TreeItem item) const override {
        thread.Check();
        auto it = items.find(item);
        return it == items.end() ? nullptr : it->second.node.get();
    }
    TreeItem GetParentItem(TreeItem item) const override {
        thread.Check();
        auto it = items.find(item);
        return it == items.end() ? kNoTreeItem : it->second.parent;
    }
    TreeItem GetFirstChildItem(TreeItem item) const override {
        thread.Check();
        auto it = items.find(item);
        return it == items.end() || it->second.children.empty() ? kNoTreeItem
                                                                : it->second.children.front();
    }
    TreeItem GetNextSiblingItem(TreeItem item) const override {
        thread.Check();
        auto it = items.find(item);
        if (it == items.end()) {
            return kNoTreeItem;
        }
        // Siblings stand in insertion order. With children 2, 5 and 7, asking for 5 gives 7 and
        // asking for 7 gives kNoTreeItem.
        const auto& siblings = it->second.parent ? items.at(it->second.parent).children : roots;
        auto at = std::find(siblings.begin(), siblings.end(), item);
        return at == siblings.end() || at + 1 == siblings.end() ? kNoTreeItem : *(at + 1);
    }
    void SetDropHighlightItem(TreeItem item) override {
        thread.Check();
        dropHighlight = item;
    }
    TreeItem GetSelectedItem() const override {
        thread.Check();
        return selected;
    }
    void SelectItem(TreeItem item) override {
        thread.Check();
        selected = item;
    }
    void ExpandItem(TreeItem) override { thread.Check(); }
    void Invalidate(bool) override { thread.Check(); }
    bool HasFocus() const override { return Focused(); }
    CFolderNode* NodeFromPoint(int, int) const override { return AtPoint(); }
    bool IsPointInside(int, int) const override { return Inside(); }
    void ScreenToClient(int&, int&) const override { thread.Check(); }

    // The item must exist: at() throws std::out_of_range for an unknown one, where the lookups
    // above answer null or kNoTreeItem.
    std::vector<CFolderNode*> Children(TreeItem item) const {
        std::vector<CFolderNode*> nodes;
        for (const TreeItem child : items.at(item).children) {
            nodes.push_back(GetItemNode(child));
        }
        return nodes;
    }
    std::vector<std::string> ChildNames(TreeItem item) const {
        std::vector<std::string> names;
        for (CFolderNode* node : Children(item)) {
            names.push_back(node->GetName());
        }
        return names;
    }

    // Running totals that are not reset here; a test that cares about one step compares the values
    // before and after it.
    int inserted = 0;
    int deleted = 0;
    TreeItem dropHighlight = kNoTreeItem;

private:
    struct Item {
        TreeItem parent = kNoTreeItem;
        std::vector<TreeItem> children;
        std::unique_ptr<CFolderNode> node;
    };
    // Keyed by item number. A map is needed for its stable iterators, which DeleteItem relies on
    // during its recursion.
    std::map<TreeItem, Item> items;
    std::vector<TreeItem> roots;
    TreeItem selected = kNoTreeItem;
    // Counts up only, so a number is not given out again after a deletion and a lookup with an old
    // one finds nothing.
    TreeItem nextItem = 1;
};

class FakeList : public IFileListView, public FakePane {
public:
    void ClearItems() override {
        thread.Check();
        rows.clear();
        ++clears;
    }
    int InsertNode(CFolderNode* node) override {
        thread.Check();
        rows.emplace_back(node);
        // The new row goes last, so its index is the count before the insertion: 0 for the first
        // row.
        return static_cast<int>(rows.size()) - 1;
    }
    // Only counts the request. The rows keep their insertion order, so Names() shows the order in
    // which they were added.
    void SortByName() override {
        thread.Check();
        ++sorts;
    }
    int GetColumnMode() const override { return columnMode; }
    void SetColumns(int mode) override { columnMode = mode; }
    int GetImageSource() const override { return imageSource; }
    void SetImageSource(int source) override { imageSource = source; }
    int GetItemCount() const override {
        thread.Check();
        return static_cast<int>(rows.size());
    }
    CFolderNode* GetItemNode(int index) const override {
        thread.Check();
        // Valid indexes run from 0 to the count minus 1; with three rows, -1 and 3 both give null.
        return index >= 0 && index < GetItemCount() ? rows[static_cast<std::size_t>(index)].Get()
                                                    : nullptr;
    }
    // Returns the first row whose name matches without regard to case, or -1. Null rows are
    // skipped before their name is read.
    int FindItem(const std::string& text) const override {
        thread.Check();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].IsNull() && strcasecmp(rows[i].GetName().c_str(), text.c_str()) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void EditLabel(int index) override { editedItem = index; }
    int GetFirstSelectedItem() const override {
        thread.Check();
        return selectedItem;
    }
    bool HasFocus() const override { return Focused(); }
    CFolderNode* NodeFromPoint(int, int) const override { return AtPoint(); }
    bool IsPointInside(int, int) const override { return Inside(); }
    void ScreenToClient(int&, int&) const override { thread.Check(); }
    void SetDropHighlight(int index) override {
        thread.Check();
        dropHighlight = index;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CNodeRef& row : rows) {
            names.push_back(row.GetName());
        }
        return names;
    }

    std::vector<CNodeRef> rows;
    int columnMode = -1;
    int imageSource = 0;
    int clears = 0;
    int sorts = 0;
    int editedItem = -1;
    int selectedItem = -1;
    int dropHighlight = -1;
};

// The main frame: records every box and answers questions from a queue
// (then No). Jobs run on a worker thread of their own, as behind the real
// progress dialog, against a ScriptedJobProgress that the test prepares in
// `nextJob`; the last one stays in `lastJob`. Server calls run on a worker
// thread too, as behind the server-wait dialog.
class FakeFrame : public IFrameWindow {
public:
    void ShowInfo(const std::string& text) override { boxes.push_back(text); }
    void ShowWarning(const std::string& text) override { boxes.push_back(text); }
    int Confirm(const std::string& caption, int, const std::string& text) override {
        captions.push_back(caption);
        boxes.push_back(text);
        if (answers.empty()) {
            return 7;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    int RunJob(const std::string& caption, int animationId, const Job& job) override {
        jobCaptions.push_back(caption);
        jobAnimations.push_back(animationId);
        // The script moves to the heap and stays there after the job for inspection. This destroys
        // the previous lastJob, so pointers into it must not be kept across jobs.
        lastJob = std::make_unique<ScriptedJobProgress>(std::move(nextJob));
        // A moved-from script has unspecified contents; the fresh one keeps answers and a cancel
        // step from reaching the next job.
        nextJob = ScriptedJobProgress();
        int result = 0;
        // An empty job counts as result 0. An exception must not leave the job, since that would
        // end the process through std::terminate.
        std::thread worker([&] { result = job ? job(*lastJob) : 0; });
        // The join makes the plain int readable here without a lock, and ends the use of the
        // captured references before they go out of scope.
        worker.join();
        // Any non-zero result becomes 1 and zero becomes 2, so a job returning 5 yields 1.
        // CProgressDialog::DoModal reports in the same way.
        return result != 0 ? 1 : 2;
    }
    int RunServerCall(const std::string& message, int, const ServerCall& call) override {
        callMessages.push_back(message);
        int result = 0;
        // Runs and maps its result as RunJob does, but with no progress object: the call gets
        // nothing to report to or to poll for cancelling.
        std::thread worker([&] { result = call ? call() : 0; });
        worker.join();
        return result != 0 ? 1 : 2;
    }
    bool HoldPainting() override { return true; }
    void ResumePainting() override {}
    int ShowProperties(CFolderNode* node, bool fromFileList) override {
        propertiesShown.emplace_back(node, fromFileList);
        return propertiesResult;
    }
    // The registration settings: what was asked is kept, the scripted
    // answer given.
    int RunRegisterFlow(const std::vector<IdNameRecord>& items,
                        const std::vector<std::string>& titles,
                        std::vector<ResourceRoomItem>& records,
                        std::vector<std::string>& keywordTexts, bool& perFile) override {
        thread.Check();
        registerAsked.push_back(RegisterQuestion{items, titles});
        // The outputs are written only for result 1; for other results the caller's values stay as
        // they were. The question has been recorded either way.
        if (registerAnswer.result == 1) {
            records = registerAnswer.records;
            keywordTexts = registerAnswer.keywordTexts;
            perFile = registerAnswer.perFile;
        }
        return registerAnswer.result;
    }

    // Information, warnings and questions share this list in the order shown, while captions grows
    // with questions only. After one warning and one question, the question's text is boxes[1] and
    // its caption is captions[0].
    std::vector<std::string> boxes;
    std::vector<std::string> captions; // of the questions
    std::deque<int> answers;
    std::vector<std::string> jobCaptions;
    std::vector<int> jobAnimations;
    std::vector<std::string> callMessages; // of the server calls
    ScriptedJobProgress nextJob;
    std::unique_ptr<ScriptedJobProgress> lastJob;
    // Plain pointers that do not keep a node alive; once the tree has deleted the node they must
    // not be followed.
    std::vector<std::pair<CFolderNode*, bool>> propertiesShown;
    int propertiesResult = 2;

    struct RegisterAnswer {
        int result = 2; // 1 filled, 2 cancelled
        std::vector<ResourceRoomItem> records;
        std::vector<std::string> keywordTexts;
        bool perFile = false;
    };
    struct RegisterQuestion {
        std::vector<IdNameRecord> items;
        std::vector<std::string> titles;
    };
    RegisterAnswer registerAnswer;
    std::vector<RegisterQuestion> registerAsked;

private:
    ViewThread thread;
};

} // namespace dokubox::test
