#pragma once
// Deleting the selected items: the question, then one job behind the
// progress dialog ("削除しています...") that deletes the items in their order
// and stops at the first failure.

#include "dokubox/model/nodes/folder_node.h"

#include <string>
#include <vector>

namespace dokubox {

class CFolderController;
class IJobProgress;

class CDeleteJob {
public:
    explicit CDeleteJob(CFolderController& controller) : c(controller) {}

    // Refused without a message when a node may not be deleted or the list
    // is empty; No to the question deletes nothing. `started` is 1 once the
    // job ran (the views then refresh whatever the result), else 0. True
    // when every item was deleted or the user stopped the job.
    bool DeleteSelection(const CNodeList& nodes, int* started);

private:
    // What one item's deletion needs, taken from its node before the job
    // starts: the job reads no node, and a refresh that destroys the node
    // while the dialog is up leaves the job alone.
    struct Item {
        std::string name;
        NodeJobStep remove;
    };
    // The job's body (worker thread): 1 unless an item failed.
    static int RunDelete(IJobProgress& progress, const std::vector<Item>& items);

    CFolderController& c;
};

} // namespace dokubox
