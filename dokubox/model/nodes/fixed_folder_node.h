#pragma once
// A place of the tree with a fixed display name: a place that exists only in
// the client, a top-level server folder, a binder box, the resource room.
// Base is the node class whose listing the place uses (CFolderNode, or
// CDavListingNode for a server folder). No parent lists such a place: it has
// no times and no size, a fresh listing of its parent changes nothing of it,
// and it is never deleted.

#include "dokubox/model/nodes/folder_node.h"

#include <cstdint>
#include <string>
#include <utility>

namespace dokubox {

class CContentList;

template <class Base> class CFixedFolderNode : public Base {
public:
    // path: the full server address (CP932, unescaped); empty for a place of
    // the client only.
    CFixedFolderNode(NODE_KIND kind, std::string name, std::string path, CFolderController* owner)
        : Base(kind, owner), name(std::move(name)), path(std::move(path)) {
        this->ChangeFlags(0, NODE_FLAG_FIXED | NODE_FLAG_HAS_CHILDREN);
    }

    std::string GetPathPart() const override { return path; }
    std::string GetName() const override { return name; }
    std::string GetKey() const override { return name; }
    bool IsFolder() const override { return true; }
    std::uint32_t GetCreationTime() const override { return 0; }
    std::uint32_t GetModifiedTime() const override { return 0; }
    std::uint64_t GetSize() const override { return 0; }
    bool UpdateFromContent(int, const CContentList&) override { return true; }
    bool Delete() override { return false; }

protected:
    std::string name;
    std::string path;
};

} // namespace dokubox
