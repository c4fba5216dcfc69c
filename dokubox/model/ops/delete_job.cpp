/*
 * Deletes a selection in stages: check that every node allows it, ask the user once, then run the
 * prepared steps as one job. The nodes hand over their names and deletion steps beforehand, so
 * RunDelete works from the items alone. A refusal before the job leaves *started at 0 and runs no
 * step.
 */
#include "dokubox/model/ops/delete_job.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/server/wait/job_progress.h"
#include "platform/text.h"

#include <algorithm>
#include <limits>

namespace dokubox {

bool CDeleteJob::DeleteSelection(const CNodeList& nodes, int* started) {
    int ignored = 0;
    // Lets the code below write the flag without testing for a null pointer.
    int& ran = started != nullptr ? *started : ignored;
    ran = 0;
    for (int i = 0; i < nodes.GetCount(); ++i) {
        if (!nodes.GetAt(i).CanDelete()) {
            return false;
        }
    }
    const int count = nodes.GetCount();
    if (count == 0) {
        return false;
    }
    const CNodeRef first = nodes.GetAt(0);
    int answer = 7;
    // Several items are asked about by count, a single one by name. The name is an argument and
    // not part of the format, so a % in it is printed as it stands.
    if (count > 1) {
        answer = c.Confirm(
            platform::sjis("複数ファイルの削除の確認"), 6,
            platform::sjis("これらの %d 個のファイルを削除してもよろしいですか？").c_str(), count);
    } else if (first.IsFolder()) {
        answer = c.Confirm(
            platform::sjis("フォルダの削除の確認"), 6,
            platform::sjis(
                "フォルダ '%s' とフォルダ内のすべてのファイルを削除してもよろしいですか？")
                .c_str(),
            first.GetName().c_str());
    } else {
        answer = c.Confirm(platform::sjis("ファイルの削除の確認"), 6,
                           platform::sjis("'%s' を削除してもよろしいですか？").c_str(),
                           first.GetName().c_str());
    }
    if (answer != 6) {
        return false;
    }
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) {
        const CNodeRef node = nodes.GetAt(i);
        NodeJobStep remove = node.PrepareDelete();
        // One missing step gives up the whole selection, including the steps already collected,
        // before any has run.
        if (!remove) {
            return false;
        }
        items.push_back(Item{node.GetName(), std::move(remove)});
    }
    ran = 1;
    // The job holds `items` by reference, so the vector must live until RunJob returns.
    const int result =
        c.RunJob(platform::sjis("削除しています..."), 212,
                 [&items](IJobProgress& progress) { return RunDelete(progress, items); });
    return result == 1;
}

int CDeleteJob::RunDelete(IJobProgress& progress, const std::vector<Item>& items) {
    progress.SetSteps(items.size());
    for (const Item& item : items) {
        progress.SetText(item.name);
        progress.StepIt();
        // The first failure ends the job: the items behind it stay.
        if (!item.remove(progress)) {
            return 0;
        }
        // A cancel counts as success: what was deleted stays deleted and the result is still 1.
        if (progress.IsCancelled()) {
            break;
        }
    }
    return 1;
}

} // namespace dokubox
