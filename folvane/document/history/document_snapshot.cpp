/*
 * Turns the live document into snapshots and puts a snapshot back. Taking runs from Take or
 * TakeAfter, through the page writer or the page files, into MakeRecord, which cuts a record into
 * pieces for the store; restoring joins the pieces and hands the bytes back to the document.
 * Records, attachment copies and the last attachment image are remembered here through weak
 * pointers: the snapshots own them, and what no snapshot holds any longer is freed. Restore sets
 * the attachment tables first, then the page or the page list, and the selection last, on the page
 * shown by then.
 */
#include "folvane/document/history/document_snapshot.h"

#include "folvane/document/file/document_messages.h"
#include "folvane/document/file/file_handle.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/slot_records.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_list.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/document/page/page_thumbnails.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace folvane {

namespace fs = std::filesystem;

namespace {

// Tells whether a path still holds the file seen before: device and inode name the file, size and
// modification time catch one rewritten in place.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t changed = 0; // nanoseconds
};

bool Identify(const std::string& path, FileIdentity& identity) {
    struct stat st {};
    // A folder or other non-regular file counts as absent, so TakeTable keeps no copy for it.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    identity.device = static_cast<uint64_t>(st.st_dev);
    identity.inode = static_cast<uint64_t>(st.st_ino);
    identity.size = static_cast<int64_t>(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    identity.changed = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// A second name for the file, or a copy of it where links cannot be made.
bool LinkOrCopy(const std::string& from, const std::string& to) {
    // Neither the link nor the copy replaces an existing target, so a caller that means to replace
    // a file removes it first, as RestoreTable does.
    if (::link(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    std::error_code ec;
    return fs::copy_file(from, to, fs::copy_options::none, ec) && !ec;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FileHandle file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        return false;
    }
    const bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // fclose writes out what is still buffered, so its result counts as much as that of fwrite. It
    // stands first in the test so that the file is closed after a failed write too, and release()
    // keeps the handle from closing it again.
    return std::fclose(file.release()) == 0 && written;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return false;
    }
    const long length = std::ftell(file.get());
    if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(length));
    // An empty file succeeds with no bytes; a read shorter than the measured length fails.
    return std::fread(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
}

// Pushes a byte for unused slots too, so that position i means the same slot when RestoreSelection
// walks the page in the same order.
std::vector<uint8_t> SelectionOf(const CPageData& page) {
    std::vector<uint8_t> selection;
    selection.reserve(kPageSlots);
    ForEachSlot(page, [&selection](const auto& slot, PRIM_KIND, int32_t) {
        selection.push_back(slot.prim.inUse && slot.prim.selected ? 1 : 0);
    });
    return selection;
}

} // namespace

bool PageRecordImage::Bytes(std::vector<uint8_t>& out) const {
    out.clear();
    out.reserve(key.size);
    // One reader serves the whole record, so parts lying in the same pack share one open file.
    StoredPiece::Reader reader;
    for (const Piece& part : parts) {
        // On failure out may already hold the earlier parts, so it is usable only after true.
        if (!part->AppendTo(out, reader)) {
            return false;
        }
    }
    return true;
}

// Removes the history's own name for the file. Where that was a link, the work folder's name still
// leads to the data. Errors go to ec, as a destructor must not throw.
KeptAttachment::~KeptAttachment() {
    std::error_code ec;
    fs::remove(path_, ec);
}

bool Snapshot::SameContent(const Snapshot& a, const Snapshot& b) {
    const auto sameRecord = [](const PageRecord& x, const PageRecord& y) {
        return x && y && x->key == y->key;
    };
    // The copies compare as pointers, which works because TakeTable hands out the same
    // KeptAttachment for an unchanged file. A snapshot that was not taken equals nothing, not even
    // another such one.
    if (!a.taken || !b.taken || a.pageList != b.pageList || !a.attachments || !b.attachments ||
        !(*a.attachments == *b.attachments)) {
        return false;
    }
    // For a single page its number counts as well: equal records on pages 2 and 3 are different
    // content.
    if (!a.pageList) {
        return a.page == b.page && sameRecord(a.current, b.current);
    }
    return a.pageWidth == b.pageWidth && a.pageHeight == b.pageHeight &&
           a.pages.size() == b.pages.size() &&
           std::equal(a.pages.begin(), a.pages.end(), b.pages.begin(), sameRecord);
}

// The store copies folder before folder_ moves from it. This rests on store_ being declared before
// folder_, since members are initialized in the order of their declaration.
SnapshotTaker::SnapshotTaker(CPageDocument& document, std::string folder, ThumbnailPainter painter)
    : document_(document), store_(folder), folder_(std::move(folder)),
      painter_(std::move(painter)) {}

SnapshotTaker::~SnapshotTaker() = default;

// Finds a record that some snapshot still holds. An entry whose record is gone is erased on the
// way and reported as null.
PageRecord SnapshotTaker::Known(const ContentKey& key) {
    const auto found = records_.find(key);
    if (found == records_.end()) {
        return nullptr;
    }
    if (PageRecord record = found->second.lock()) {
        return record;
    }
    records_.erase(found);
    return nullptr;
}

PageRecord SnapshotTaker::MakeRecord(std::span<const uint8_t> bytes, std::u16string name,
                                     int32_t questionKind) {
    // The whole record is looked up before it is cut, so an unchanged page costs a hash and no new
    // pieces.
    const ContentKey key = ContentKey::Of(bytes);
    if (PageRecord known = Known(key)) {
        return known;
    }
    auto record = std::make_shared<PageRecordImage>();
    record->key = key;
    record->name = std::move(name);
    record->questionKind = questionKind;
    // The ends become half-open ranges: ends of 9000 and 15000 would give the parts 0 to 8999 and
    // 9000 to 14999.
    std::size_t start = 0;
    for (const std::size_t end : PieceEnds(bytes)) {
        record->parts.push_back(store_.Keep(bytes.subspan(start, end - start)));
        start = end;
    }
    records_[key] = record;
    return record;
}

PageRecord SnapshotTaker::TakePage(const CPageData& page) {
    XFILE out;
    {
        // What the writer would tell the user (a text frame's markup cut to
        // the record) is for a save: a snapshot tells nothing.
        const ScopedDocumentMessageSink quiet([](const std::string&, DocumentMessageIcon) {});
        // A nonzero result of either call is a failure; the null record then marks the snapshot as
        // not taken.
        if (out.OpenWriteBytes() || page.Write(out, WRITE_ALL)) {
            return nullptr;
        }
    }
    return MakeRecord({out.data(), static_cast<std::size_t>(out.position())},
                      std::u16string(page.Name()), page.kyozaiFlag);
}

PageRecord SnapshotTaker::TakePageFile(int n) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(document_.PageFilePath(n), bytes)) {
        return nullptr;
    }
    const PageListEntry& entry = document_.store().entry(n);
    return MakeRecord(bytes, std::u16string(entry.name.data()), entry.questionKind);
}

// Records the name and the kept copy of each entry. An entry without a readable work copy, or
// whose copy could not be kept, has its name with a null copy, and RestoreTable then leaves the
// file at its path alone.
void SnapshotTaker::TakeTable(const AttachmentTableBase& table, AttachmentImage::Table& image) {
    const std::string& folder = document_.workFolder();
    for (int n = 0; n < AttachmentTableBase::kEntries; ++n) {
        const auto i = static_cast<std::size_t>(n);
        image.names[i] = table.Name(n);
        const std::string path = table.CopyPath(folder, n);
        FileIdentity identity;
        if (path.empty() || !Identify(path, identity)) {
            continue;
        }
        // A file replaced or rewritten under the same path gets another key here, and so a copy of
        // its own.
        const std::string known =
            path + '\n' + std::to_string(identity.device) + ':' + std::to_string(identity.inode) +
            ':' + std::to_string(identity.size) + ':' + std::to_string(identity.changed);
        // A new key puts an empty weak pointer in the map. If no copy gets made it stays empty,
        // and the next TakeAttachments sweeps it out.
        std::weak_ptr<const KeptAttachment>& kept = attachments_[known];
        if (auto copy = kept.lock()) {
            image.copies[i] = std::move(copy);
            continue;
        }
        if (folder_.empty() || !platform::makeDirs(folder_)) {
            continue;
        }
        const std::string keptPath =
            folder_ + "/attachment" + std::to_string(nextAttachment_++) + ".dat";
        if (!LinkOrCopy(path, keptPath)) {
            continue;
        }
        auto copy =
            std::make_shared<const KeptAttachment>(keptPath, identity.device, identity.inode);
        kept = copy;
        image.copies[i] = std::move(copy);
    }
}

std::shared_ptr<const AttachmentImage> SnapshotTaker::TakeAttachments() {
    std::erase_if(attachments_, [](const auto& entry) { return entry.second.expired(); });
    auto image = std::make_shared<AttachmentImage>();
    TakeTable(document_.files(), image->files);
    TakeTable(document_.sounds(), image->sounds);
    // Most changes leave the tables alone: the snapshots share one image.
    if (std::shared_ptr<const AttachmentImage> last = lastAttachments_.lock();
        last && *last == *image) {
        return last;
    }
    lastAttachments_ = image;
    return image;
}

Snapshot SnapshotTaker::Take(ChangeReach reach) {
    Snapshot snapshot;
    const CPageData& page = document_.page();
    snapshot.page = document_.currentPage();
    snapshot.pageCount = document_.pageCount();
    // The page shown goes through the writer because its page file may be older than what is on
    // the screen.
    snapshot.current = TakePage(page);
    snapshot.selection = SelectionOf(page);
    snapshot.attachments = TakeAttachments();
    snapshot.taken = snapshot.current != nullptr;
    if (reach == ChangeReach::Pages) {
        std::erase_if(records_, [](const auto& entry) { return entry.second.expired(); });
        snapshot.pageList = true;
        snapshot.pageWidth = document_.pageWidth();
        snapshot.pageHeight = document_.pageHeight();
        for (int n = 0; n < document_.pageCount(); ++n) {
            // The record just written stands in for the page shown; the other pages come from
            // their files.
            PageRecord record = n == snapshot.page ? snapshot.current : TakePageFile(n);
            // One unreadable page spoils the whole snapshot. Restore relies on this: when taken is
            // set, no record it follows is null.
            snapshot.taken = snapshot.taken && record != nullptr;
            snapshot.pages.push_back(std::move(record));
        }
    }
    // The next snapshot's new pieces go to a pack of their own.
    store_.Seal();
    return snapshot;
}

Snapshot SnapshotTaker::TakeAfter(const Snapshot& before) {
    if (before.pageList || document_.currentPage() == before.page) {
        return Take(before.pageList ? ChangeReach::Pages : ChangeReach::Page);
    }
    // The page was left (and stored) while it changed: what it became is
    // in its page file; the page now shown is not this change's.
    Snapshot after;
    after.page = before.page;
    after.pageCount = document_.pageCount();
    after.attachments = TakeAttachments();
    // The page may no longer exist; current then stays null and the snapshot counts as not taken.
    if (before.page < document_.pageCount()) {
        after.current = TakePageFile(before.page);
    }
    // The selection went when the page was left, so the slots are recorded as unselected, in the
    // number before had.
    after.selection.assign(before.selection.size(), 0);
    after.taken = after.current != nullptr;
    store_.Seal();
    return after;
}

void SnapshotTaker::RestoreTable(AttachmentTableBase& table, const AttachmentImage::Table& image) {
    const std::string& folder = document_.workFolder();
    for (int n = 0; n < AttachmentTableBase::kEntries; ++n) {
        const auto i = static_cast<std::size_t>(n);
        std::error_code ec;
        // The old file must be removed while the table still has the old name; the path is asked
        // for again below, after SetName.
        if (table.Name(n) != image.names[i]) {
            // The entry's copy goes with its name (the history keeps it).
            if (const std::string path = table.CopyPath(folder, n); !path.empty()) {
                fs::remove(path, ec);
            }
            table.SetName(n, image.names[i]);
        }
        const KeptAttachment* kept = image.copies[i].get();
        const std::string path = table.CopyPath(folder, n);
        if (kept == nullptr || path.empty()) {
            continue;
        }
        FileIdentity present;
        FileIdentity keptIdentity;
        // The work file needs no replacing when it is the file the copy was made from, or when it
        // shares its inode with the kept file, as after an earlier restore by link.
        if (Identify(path, present) &&
            (kept->Is(present.device, present.inode) ||
             (Identify(kept->path(), keptIdentity) && keptIdentity.device == present.device &&
              keptIdentity.inode == present.inode))) {
            continue;
        }
        // The path has to be free first, since LinkOrCopy fails on an existing target.
        fs::remove(path, ec);
        LinkOrCopy(kept->path(), path);
    }
}

// Counts i up for unused slots too, to stay in step with SelectionOf. Unused slots and those past
// the end of the vector become unselected.
void SnapshotTaker::RestoreSelection(const std::vector<uint8_t>& selection) {
    std::size_t i = 0;
    ForEachSlot(document_.page(), [&](auto& slot, PRIM_KIND, int32_t) {
        slot.prim.selected = i < selection.size() && slot.prim.inUse ? selection[i] : 0;
        ++i;
    });
}

int SnapshotTaker::RestorePage(const Snapshot& to) {
    if (to.page < 0 || to.page >= document_.pageCount()) {
        return XFILE_STATUS_BAD_VALUE;
    }
    // ReplaceCurrentPage works on the page shown, so the step's page has to be shown before its
    // record is read in.
    if (document_.currentPage() != to.page) {
        if (const int status = document_.GoToPage(to.page)) {
            return status;
        }
    }
    std::vector<uint8_t> bytes;
    if (!to.current->Bytes(bytes)) {
        return XFILE_STATUS_OPEN_NG;
    }
    XFILE stream;
    if (stream.OpenReadBytes(bytes.data(), bytes.size()) ||
        document_.store().ReplaceCurrentPage(stream)) {
        // The replacing can fail while the stream itself reports no error; a failure code is then
        // supplied, because Restore would take OK for success.
        return stream.status() != XFILE_STATUS_OK ? stream.status() : XFILE_STATUS_READ_STRING_NG;
    }
    return XFILE_STATUS_OK;
}

int SnapshotTaker::RestorePageList(const Snapshot& from, const Snapshot& to) {
    const int count = static_cast<int>(to.pages.size());
    // Checked before a file is touched, so a bad snapshot leaves the page files as they are.
    if (count < 1 || count > CPageDocument::kMaxPages || to.page < 0 || to.page >= count) {
        return XFILE_STATUS_BAD_VALUE;
    }
    const auto sameAt = [&](int n) {
        return n < static_cast<int>(from.pages.size()) && from.pages[n] &&
               from.pages[n]->key == to.pages[n]->key;
    };
    std::vector<uint8_t> bytes;
    for (int n = 0; n < count; ++n) {
        // The page shown may be newer than its page file.
        if (sameAt(n) && n != document_.currentPage()) {
            continue;
        }
        if (!to.pages[n]->Bytes(bytes) || !WriteWholeFile(document_.PageFilePath(n), bytes)) {
            return XFILE_STATUS_WIN32_FILE_NG;
        }
    }
    // Going from 5 pages back to 3 removes the files of pages 3 and 4, counted from 0. This comes
    // before AdoptPageFiles, while pageCount() still gives the old number.
    for (int n = count; n < document_.pageCount(); ++n) {
        std::error_code ec;
        fs::remove(document_.PageFilePath(n), ec);
    }
    for (int n = 0; n < count; ++n) {
        PageListEntry& entry = document_.store().entry(n);
        const std::u16string& name = to.pages[n]->name;
        // The name is cut to leave the last unit zero, as TakePageFile reads it up to its
        // terminator.
        entry.name.fill(0);
        std::copy_n(name.begin(), std::min(name.size(), entry.name.size() - 1), entry.name.begin());
        entry.questionKind = to.pages[n]->questionKind;
        entry.hasQuestion = entry.questionKind != 0 ? 1 : 0;
    }
    // Must be worked out before SetPageSize, after which the sizes would no longer differ.
    const bool resized =
        to.pageWidth != document_.pageWidth() || to.pageHeight != document_.pageHeight();
    document_.SetPageSize(to.pageWidth, to.pageHeight);
    if (const int status = document_.store().AdoptPageFiles(count, to.page)) {
        return status;
    }
    // Each page takes the thumbnail of the page it was; the others are
    // drawn again.
    std::vector<int> thumbnailOf(static_cast<std::size_t>(count), -1);
    // Matches pages by content, preferring the same position when several are equal. Undoing the
    // deletion of B, from A C to A B C, gives 0, -1, 1: only page 1 is drawn again. After a change
    // of size the entries stay -1 and the whole list is redrawn.
    for (int n = 0; n < count && !resized; ++n) {
        for (int i = 0; i < static_cast<int>(from.pages.size()); ++i) {
            if (from.pages[i] && from.pages[i]->key == to.pages[n]->key) {
                thumbnailOf[static_cast<std::size_t>(n)] = i;
                if (i == n) {
                    break;
                }
            }
        }
    }
    PageThumbnailCache& thumbnails = document_.thumbnails();
    thumbnails.Rearrange(thumbnailOf);
    for (int n = 0; n < count; ++n) {
        // Drawing works from the page shown, so the page is gone to first. One that cannot be
        // shown is skipped without failing the restore.
        if (thumbnailOf[static_cast<std::size_t>(n)] >= 0 || document_.GoToPage(n) != 0) {
            continue;
        }
        if (painter_) {
            painter_(n);
        } else {
            RenderPageThumbnail(document_.page(), document_.GetPageWidth(),
                                document_.GetPageHeight(), n, thumbnails);
        }
    }
    // The drawing may have left another page shown.
    return document_.GoToPage(to.page);
}

// A failure can leave the document partly changed, since the tables are set before the pages are
// tried.
int SnapshotTaker::Restore(const Snapshot& from, const Snapshot& to) {
    if (!to.taken) {
        return XFILE_STATUS_BAD_VALUE;
    }
    RestoreTable(document_.files(), to.attachments->files);
    RestoreTable(document_.sounds(), to.attachments->sounds);
    const int status = to.pageList ? RestorePageList(from, to) : RestorePage(to);
    if (status == XFILE_STATUS_OK) {
        RestoreSelection(to.selection);
    }
    return status;
}

// Expired entries stay in the map until the next TakeAttachments, so they are left out of the
// count here.
std::size_t SnapshotTaker::KeptAttachmentCount() const {
    return static_cast<std::size_t>(
        std::count_if(attachments_.begin(), attachments_.end(),
                      [](const auto& entry) { return !entry.second.expired(); }));
}

} // namespace folvane
