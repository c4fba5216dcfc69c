#pragma once
// The folder-kind records of the run (one of the fixed tables, names set as
// the places are found) and the choice of those a user may see.

#include "dokubox/model/core/folder_kind_info.h"

#include <span>
#include <string>
#include <vector>

namespace dokubox {

class CFolderController;
class CUserProfile;

class CFolderKindList {
public:
    // The records up to the table's end record.
    void Load(std::span<const FolderKindInfo> table);
    // The records under `parentKind` that the user may see; the municipality
    // folder only with server type 1 or 2, the home folder only with a kadai.
    void List(int parentKind, const CUserProfile& profile, int serverType,
              std::vector<FolderKindInfo>& out) const;
    void SetName(int kind, const std::string& name);
    const std::vector<FolderKindInfo>& All() const { return records; }

private:
    std::vector<FolderKindInfo> records;
};

// The records of the controller's list under `parentKind` that its user may
// see (with its server type): the selection of a place that exists only in
// the client.
void ListFolderKinds(const CFolderController& controller, int parentKind,
                     std::vector<FolderKindInfo>& out);

} // namespace dokubox
