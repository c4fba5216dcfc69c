#pragma once
// What the history keeps of the document at one moment, and how it puts the
// document back in that state. A page is kept as its page record, the bytes
// the document writes into its page file (the page shown written as it
// would be stored, the others read from their files), in the store's
// pieces, so that snapshots of one page share what did not change. A
// snapshot holds the page shown with its selection and the attachment
// tables, and for a change of the page list every page with the page size.

#include "folvane/document/history/history_store.h"
#include "folvane/document/objects/attachment_tables.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace folvane {

class CPageDocument;
class CPageData;

// How far a change may reach: the page shown, or the page list.
enum class ChangeReach { Page, Pages };

// One page record as kept, and what the page list shows of it.
struct PageRecordImage {
    std::vector<Piece> parts;
    ContentKey key; // of the whole record
    std::u16string name;
    int32_t questionKind = 0;

    // The record's bytes; false when a part cannot be read back.
    bool Bytes(std::vector<uint8_t>& out) const;
};
using PageRecord = std::shared_ptr<const PageRecordImage>;

// An attachment's copy in the work folder as the history keeps it: a link
// to the same file (or a copy where the folder takes no links).
class KeptAttachment {
public:
    KeptAttachment(std::string path, uint64_t device, uint64_t inode)
        : path_(std::move(path)), device_(device), inode_(inode) {}
    ~KeptAttachment();
    KeptAttachment(const KeptAttachment&) = delete;
    KeptAttachment& operator=(const KeptAttachment&) = delete;
    const std::string& path() const { return path_; }
    // Whether a file is this one (a link to it).
    bool Is(uint64_t device, uint64_t inode) const { return device == device_ && inode == inode_; }

private:
    std::string path_;
    uint64_t device_;
    uint64_t inode_;
};

struct AttachmentImage {
    struct Table {
        std::array<std::string, AttachmentTableBase::kEntries> names;
        std::array<std::shared_ptr<const KeptAttachment>, AttachmentTableBase::kEntries> copies;
        bool operator==(const Table&) const = default;
    };
    Table files;
    Table sounds;
    bool operator==(const AttachmentImage&) const = default;
};

struct Snapshot {
    bool taken = false; // false: the document could not be read
    int page = 0;       // the page shown
    int pageCount = 0;
    PageRecord current; // its record
    // The selected byte of every slot of the page shown, in the slot order.
    std::vector<uint8_t> selection;
    std::shared_ptr<const AttachmentImage> attachments;
    // A snapshot of the page list: every page in order, and the page size.
    bool pageList = false;
    std::vector<PageRecord> pages;
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;

    // Whether both hold the same document (the page shown and the selection
    // aside, for a page list).
    static bool SameContent(const Snapshot& a, const Snapshot& b);
};

class SnapshotTaker {
public:
    // Draws the thumbnail of page n, the page shown, as the page list draws
    // it.
    using ThumbnailPainter = std::function<void(int n)>;

    // folder: where the store keeps large pieces and the attachments' links.
    // Without a painter the thumbnails are drawn from the page alone
    // (RenderPageThumbnail).
    SnapshotTaker(CPageDocument& document, std::string folder, ThumbnailPainter painter = {});
    ~SnapshotTaker();
    SnapshotTaker(const SnapshotTaker&) = delete;
    SnapshotTaker& operator=(const SnapshotTaker&) = delete;

    Snapshot Take(ChangeReach reach);
    // The state after a change of the page shown that began at before: when
    // the change left that page, its page file holds what became of it.
    Snapshot TakeAfter(const Snapshot& before);
    // Puts the document in state to, from state from, which it is in.
    // Returns an XFILE_STATUS.
    int Restore(const Snapshot& from, const Snapshot& to);

    const HistoryStore& store() const { return store_; }
    std::size_t KeptAttachmentCount() const;

private:
    PageRecord MakeRecord(std::span<const uint8_t> bytes, std::u16string name,
                          int32_t questionKind);
    PageRecord TakePage(const CPageData& page);
    PageRecord TakePageFile(int n);
    PageRecord Known(const ContentKey& key);
    std::shared_ptr<const AttachmentImage> TakeAttachments();
    void TakeTable(const AttachmentTableBase& table, AttachmentImage::Table& image);
    void RestoreTable(AttachmentTableBase& table, const AttachmentImage::Table& image);
    int RestorePage(const Snapshot& to);
    int RestorePageList(const Snapshot& from, const Snapshot& to);
    void RestoreSelection(const std::vector<uint8_t>& selection);

    CPageDocument& document_;
    HistoryStore store_;
    std::string folder_;
    ThumbnailPainter painter_;
    // The records kept, by their content, so that a page file holding a
    // record kept before shares it.
    std::unordered_map<ContentKey, std::weak_ptr<const PageRecordImage>, ContentKeyHash> records_;
    // The attachments' copies kept, by the work copy's path and identity.
    std::unordered_map<std::string, std::weak_ptr<const KeptAttachment>> attachments_;
    uint64_t nextAttachment_ = 0;
    std::weak_ptr<const AttachmentImage> lastAttachments_;
};

} // namespace folvane
