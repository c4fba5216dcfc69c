#pragma once
// In-memory stand-ins of the folder tree and the file list, keeping the
// ownership rules of the real panes: the tree owns its nodes, the list only
// shows them.

#include "dokubox/model/core/view_interfaces.h"
#include "dokubox/model/nodes/folder_node.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <strings.h>
#include <vector>

namespace dokubox::test {

class FakeTree : public IFolderTreeView {
public:
    TreeItem InsertNode(TreeItem parent, std::unique_ptr<CFolderNode> node) override {
        const TreeItem item = nextItem++;
        node->SetTreeItem(item);
        items[item] = Item{parent, {}, std::move(node)};
        if (parent != kNoTreeItem) {
            items[parent].children.push_back(item);
        } else {
            roots.push_back(item);
        }
        ++inserted;
        return item;
    }
    bool DeleteItem(TreeItem item) override {
        auto it = items.find(item);
        if (it == items.end()) {
            return false;
        }
        for (const TreeItem child : std::vector<TreeItem>(it->second.children)) {
            DeleteItem(child);
        }
        auto& siblings = it->second.parent ? items[it->second.parent].children : roots;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), item), siblings.end());
        if (selected == item) {
            selected = kNoTreeItem;
        }
        items.erase(item);
        ++deleted;
        return true;
    }
    CFolderNode* GetItemNode(TreeItem item) const override {
        auto it = items.find(item);
        return it == items.end() ? nullptr : it->second.node.get();
    }
    TreeItem GetParentItem(TreeItem item) const override {
        auto it = items.find(item);
        return it == items.end() ? kNoTreeItem : it->second.parent;
    }
    TreeItem GetFirstChildItem(TreeItem item) const override {
        auto it = items.find(item);
        return it == items.end() || it->second.children.empty() ? kNoTreeItem
                                                                : it->second.children.front();
    }
    TreeItem GetNextSiblingItem(TreeItem item) const override {
        auto it = items.find(item);
        if (it == items.end()) {
            return kNoTreeItem;
        }
        const auto& siblings = it->second.parent ? items.at(it->second.parent).children : roots;
        auto at = std::find(siblings.begin(), siblings.end(), item);
        return at == siblings.end() || at + 1 == siblings.end() ? kNoTreeItem : *(at + 1);
    }
    TreeItem GetSelectedItem() const override { return selected; }
    void SelectItem(TreeItem item) override { selected = item; }
    void ExpandItem(TreeItem) override {}
    void Invalidate(bool) override {}
    bool HasFocus() const override { return focus; }
    CFolderNode* NodeFromPoint(int, int) const override { return nullptr; }
    bool IsPointInside(int, int) const override { return false; }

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

    bool focus = false;
    int inserted = 0;
    int deleted = 0;

private:
    struct Item {
        TreeItem parent = kNoTreeItem;
        std::vector<TreeItem> children;
        std::unique_ptr<CFolderNode> node;
    };
    std::map<TreeItem, Item> items;
    std::vector<TreeItem> roots;
    TreeItem selected = kNoTreeItem;
    TreeItem nextItem = 1;
};

class FakeList : public IFileListView {
public:
    void ClearItems() override {
        rows.clear();
        ++clears;
    }
    int InsertNode(CFolderNode* node) override {
        rows.emplace_back(node);
        return static_cast<int>(rows.size()) - 1;
    }
    void SortByName() override { ++sorts; }
    int GetColumnMode() const override { return columnMode; }
    void SetColumns(int mode) override { columnMode = mode; }
    int GetImageSource() const override { return imageSource; }
    void SetImageSource(int source) override { imageSource = source; }
    int GetItemCount() const override { return static_cast<int>(rows.size()); }
    CFolderNode* GetItemNode(int index) const override {
        return index >= 0 && index < GetItemCount() ? rows[static_cast<std::size_t>(index)].Get()
                                                    : nullptr;
    }
    int FindItem(const std::string& text) const override {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].IsNull() && strcasecmp(rows[i].GetName().c_str(), text.c_str()) == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void EditLabel(int index) override { editedItem = index; }
    int GetFirstSelectedItem() const override { return selectedItem; }
    bool HasFocus() const override { return focus; }
    CFolderNode* NodeFromPoint(int, int) const override { return nullptr; }
    bool IsPointInside(int, int) const override { return false; }
    void SetDropHighlight(int) override {}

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
    bool focus = false;
};

// The main frame: records every box and answers questions from a queue
// (then No); jobs are not run.
class FakeFrame : public IFrameWindow {
public:
    void ShowInfo(const std::string& text) override { boxes.push_back(text); }
    void ShowWarning(const std::string& text) override { boxes.push_back(text); }
    int Confirm(const std::string&, int, const std::string& text) override {
        boxes.push_back(text);
        if (answers.empty()) {
            return 7;
        }
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    int RunJob(const std::string&, int, const Job&) override { return 2; }
    bool HoldPainting() override { return true; }
    void ResumePainting() override {}

    std::vector<std::string> boxes;
    std::deque<int> answers;
};

} // namespace dokubox::test
