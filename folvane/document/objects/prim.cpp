/*
 * Holds the part that page objects share: position, size, lock, link, group and attachment
 * numbers, with its record, its copying and its hit testing. Read resets the header, takes the
 * stored fields and then brings them into range, so that later code can index tables with them.
 * CopyHeader duplicates a header with its attachment numbers, while CopyForPaste finds the
 * clipboard's files in the work root and enters them in the document's tables. HitTestHandles
 * relies on FrameAt for the outline and on HandleSquares for the grips, both measured from the
 * object's centre in zoomed pixels.
 */
#include "folvane/document/objects/prim.h"

#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/stored_ranges.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace folvane {

namespace fs = std::filesystem;

// Rounds 2.5 to 3 and -2.5 to -3. NaN gives 0 and values beyond the range give the nearest limit,
// because casting such a double to int32_t is undefined.
int32_t RoundHalfAway(double v) {
    if (std::isnan(v)) {
        return 0;
    }
    const double r = v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5);
    if (r >= 2147483647.0) {
        return INT32_MAX;
    }
    if (r <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(r);
}

// For the attachment numbers -1 means none, as 0 is a valid table entry; for the group 0 means
// none.
void PRIM::Init() {
    inUse = 0;
    selected = 0;
    lock = LOCK_NONE;
    zOrder = cx = cy = width = height = 0;
    link.clear();
    soundIndex = -1;
    fileIndex = -1;
    groupId = 0;
}

// The rect carries centre and size, not edges: {100, 80, 40, 20} is an object 40 wide and 20 high
// around (100, 80).
void PRIM::InitWithRect(const IntRect& rect) {
    Init();
    inUse = 1;
    cx = rect.left;
    cy = rect.top;
    width = rect.right;
    height = rect.bottom;
}

void PRIM::SetLink(std::u16string_view text) {
    // Without a null character find returns npos, the largest value, so the length limit decides;
    // otherwise the text ends at whichever comes first.
    link.assign(text.substr(0, std::min(text.find(u'\0'), kLinkLength - 1)));
}

std::u16string_view PRIM::Link() const {
    return link;
}

bool PRIM::Write(XFILE& stream) const {
    // An unused object is a single 0 byte, which Read tells from a full record by looking at the
    // first byte.
    if (!inUse) {
        return stream.PutByte(0);
    }
    return stream.PutTag(kTag) || stream.PutShort(static_cast<int16_t>(lock)) ||
           stream.PutInt(zOrder) || stream.PutRect({cx, cy, width, height}) ||
           stream.PutInt(groupId) || stream.PutInt(soundIndex) || stream.PutInt(fileIndex) ||
           stream.PutWideString(Link()) || stream.PutTag(XFILE_END_MARK);
}

bool PRIM::Read(XFILE& stream) {
    Init();
    uint8_t first = 0;
    if (stream.PeekByte(first)) {
        return true;
    }
    // The byte is peeked, not taken, because ExpectString must still find the whole tag. Any other
    // first byte is consumed and has to be the 0 of an unused object.
    if (first != 'e') {
        if (stream.GetByte(first)) {
            return true;
        }
        if (first != 0) {
            // A status already set by the stream is kept; otherwise the unexpected byte is
            // reported as a bad end mark.
            return stream.status() == XFILE_STATUS_OK ? stream.Fail(XFILE_STATUS_BAD_END_MARK)
                                                      : true;
        }
        return false;
    }
    if (stream.ExpectString(kTag)) {
        return true;
    }
    inUse = 1;
    IntRect r;
    if (stream.GetUShort(lock) || stream.GetInt(zOrder) || stream.GetRect(r) ||
        stream.GetInt(groupId) || stream.GetInt(soundIndex) || stream.GetInt(fileIndex) ||
        stream.GetWideString(link, kLinkLength) || stream.ExpectString(XFILE_END_MARK)) {
        return true;
    }
    cx = HoldCentre(r.left);
    cy = HoldCentre(r.top);
    width = HoldSide(r.right);
    height = HoldSide(r.bottom);
    // Numbers that index tables and buckets: outside values from a damaged
    // file become "none" or the nearest valid value.
    if (soundIndex < -1 || soundIndex >= AttachmentTableBase::kEntries) {
        soundIndex = -1;
    }
    if (fileIndex < -1 || fileIndex >= AttachmentTableBase::kEntries) {
        fileIndex = -1;
    }
    if (zOrder < 0) {
        zOrder = 0;
    } else if (zOrder > kMaxZOrder) {
        zOrder = kMaxZOrder;
    }
    // A group number out of range is dropped, not moved to the nearest limit as zOrder is, since
    // that would join the object to whatever group has the highest number.
    if (groupId < 0 || groupId > kMaxGroupId) {
        groupId = 0;
    }
    return false;
}

void PRIM::CopyHeader(const PRIM& source, PRIM& target) {
    target.inUse = source.inUse;
    target.selected = source.selected;
    target.lock = source.lock;
    target.zOrder = source.zOrder;
    target.soundIndex = source.soundIndex;
    target.fileIndex = source.fileIndex;
    target.link = source.link;
    target.cx = source.cx;
    target.cy = source.cy;
    target.width = source.width;
    target.height = source.height;
    // Members of one group get the same shift and so stay together, apart from the originals.
    // Shifted numbers above kMaxGroupId all end at that limit.
    target.groupId =
        source.groupId != 0 ? std::min(source.groupId + kPasteGroupOffset, kMaxGroupId) : 0;
}

namespace {

// The clipboard copies of one kind in the work root, by entry number (only
// 0 to 99 are taken; other names are skipped).
struct ClipboardCopies {
    std::array<std::optional<std::string>, AttachmentTableBase::kEntries> localNames;
};

// Parses names made of the prefix, four digits, an underscore and the local name: after the
// prefix, "0007_bell.wav" gives entry 7 the name "bell.wav". If the folder cannot be opened, the
// error goes to ec and the list stays empty.
ClipboardCopies listClipboardCopies(const std::string& workRoot, std::string_view prefix) {
    ClipboardCopies copies;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(workRoot, ec)) {
        std::error_code typeEc;
        if (!entry.is_regular_file(typeEc)) {
            continue;
        }
        const std::string name = entry.path().filename().string();
        // prefix (15 characters), four digits, "_", the file name.
        if (name.size() <= prefix.size() + 5 || name.compare(0, prefix.size(), prefix) != 0 ||
            name[prefix.size() + 4] != '_') {
            continue;
        }
        int number = 0;
        bool digits = true;
        for (std::size_t i = prefix.size(); i < prefix.size() + 4; ++i) {
            if (name[i] < '0' || name[i] > '9') {
                digits = false;
                break;
            }
            number = number * 10 + (name[i] - '0');
        }
        if (!digits || number >= AttachmentTableBase::kEntries) {
            continue;
        }
        // Should two files carry the same number, the one the directory lists later wins.
        copies.localNames[static_cast<std::size_t>(number)] = name.substr(prefix.size() + 5);
    }
    return copies;
}

// Brings the clipboard copy of number index into the document's table;
// returns the new entry, or -1.
int32_t importPasted(int32_t index, AttachmentTableBase& table, const std::string& workRoot,
                     const std::string& workFolder) {
    if (index < 0 || index >= AttachmentTableBase::kEntries) {
        return -1;
    }
    const ClipboardCopies copies = listClipboardCopies(workRoot, table.prefix());
    const auto& local = copies.localNames[static_cast<std::size_t>(index)];
    if (!local) {
        return -1;
    }
    std::string stored;
    // Names are checked before an entry is looked for, so a name that code page 932 cannot hold,
    // or that gives no local name, takes up no entry.
    if (!platform::tryUtf8ToCp932(*local, stored) || LocalNameFromStored(stored).empty()) {
        return -1;
    }
    const int entry = table.FindFreeSlot();
    if (entry < 0) {
        return -1; // no free entry: pasted without the attachment
    }
    table.SetName(entry, stored);
    // Straight from the clipboard copy, so a later object of the same paste
    // never finds a second copy under the new number.
    char number[8];
    // Rebuilds the file name that the listing took apart, 7 becoming "0007" again; index is below
    // kEntries here, so digits and terminator fit the buffer.
    std::snprintf(number, sizeof number, "%04d", index);
    const fs::path from =
        fs::path(workRoot) / (std::string(table.prefix()) + number + "_" + *local);
    const std::string to = table.CopyPath(workFolder, entry);
    std::error_code ec;
    if (!to.empty()) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    }
    return entry;
}

} // namespace

// Attachment numbers in source refer to the clipboard copies, so they are replaced by new entries
// of the document, or by -1 when the import fails. Each call imports for itself: two pasted
// objects with the same sound get an entry each.
void PRIM::CopyForPaste(const PRIM& source, PRIM& target, bool keepGroups,
                        PasteAttachments& attachments) {
    target.inUse = source.inUse;
    target.selected = source.selected;
    target.lock = source.lock;
    target.zOrder = source.zOrder;
    target.soundIndex = source.soundIndex >= 0
                            ? importPasted(source.soundIndex, attachments.sounds,
                                           attachments.workRoot, attachments.workFolder)
                            : -1;
    target.fileIndex = source.fileIndex >= 0
                           ? importPasted(source.fileIndex, attachments.files, attachments.workRoot,
                                          attachments.workFolder)
                           : -1;
    target.link = source.link;
    target.cx = source.cx;
    target.cy = source.cy;
    target.width = source.width;
    target.height = source.height;
    if (keepGroups && source.groupId != 0) {
        const int32_t g = source.groupId + kPasteGroupOffset;
        target.groupId = g < kMaxGroupId + 1 ? g : kMaxGroupId;
    } else {
        target.groupId = 0;
    }
}

// The outline is relative to the centre. A width of 101 at zoom 1.5 gives halfW -50, left -75 and
// right 76.5, rounded to 77, so an odd width puts its extra unit on the right.
SelectionFrame PRIM::FrameAt(float zoom) const {
    // Integer halves toward zero, then rounded half away from zero.
    const double z = zoom;
    const double halfW = -(width / 2);
    const double halfH = -(height / 2);
    return {RoundHalfAway(z * halfW), RoundHalfAway(z * halfH),
            RoundHalfAway(z * halfW + z * width), RoundHalfAway(z * halfH + z * height)};
}

// Writes the four corners, then the middles of sides at least 12 long, and returns 4, 6 or 8. At a
// width of 12, from -6 to 6, the left corner square ends at -5 and the middle one starts at -3, so
// they stay apart. The 64-bit sums keep extreme edges from overflowing.
int HandleSquares(const SelectionFrame& f, HandleSquare out[8]) {
    int n = 0;
    out[n++] = {HIT_TOP_LEFT, f.left - 5, f.top - 5, f.left + 1, f.top + 1};
    out[n++] = {HIT_TOP_RIGHT, f.right - 1, f.top - 5, f.right + 5, f.top + 1};
    out[n++] = {HIT_BOTTOM_RIGHT, f.right - 1, f.bottom - 1, f.right + 5, f.bottom + 5};
    out[n++] = {HIT_BOTTOM_LEFT, f.left - 5, f.bottom - 1, f.left + 1, f.bottom + 5};
    if (std::abs(static_cast<int64_t>(f.left) - f.right) >= 12) {
        const int32_t mx = static_cast<int32_t>((static_cast<int64_t>(f.left) + f.right) / 2);
        out[n++] = {HIT_TOP, mx - 3, f.top - 5, mx + 3, f.top + 1};
        out[n++] = {HIT_BOTTOM, mx - 3, f.bottom - 1, mx + 3, f.bottom + 5};
    }
    if (std::abs(static_cast<int64_t>(f.top) - f.bottom) >= 12) {
        const int32_t my = static_cast<int32_t>((static_cast<int64_t>(f.top) + f.bottom) / 2);
        out[n++] = {HIT_LEFT, f.left - 5, my - 3, f.left + 1, my + 3};
        out[n++] = {HIT_RIGHT, f.right - 1, my - 3, f.right + 5, my + 3};
    }
    return n;
}

// The point is in zoomed page coordinates; it is moved to the object's centre and turned back by
// the inverse transform, so the tests can use upright rectangles.
PRIM_HIT PRIM::HitTestHandles(FloatPoint point, float zoom, const PrimTransform& transform,
                              bool cornerOnly, bool multiple) const {
    FloatPoint local{point.x - zoom * cx, point.y - zoom * cy};
    PrimTransform::InverseTransformPoints(transform, &local, 1);
    const int32_t x = RoundHalfAway(local.x);
    const int32_t y = RoundHalfAway(local.y);
    const SelectionFrame f = FrameAt(zoom);
    // The body is tested first, so the part of a handle that lies over the object counts as body.
    // This test ignores inUse and selected, which a caller must check itself if they matter.
    if (f.left <= x && x <= f.right && f.top <= y && y <= f.bottom) {
        return HIT_BODY;
    }
    if (multiple || !selected || !inUse) {
        return HIT_NONE;
    }
    const auto inside = [x, y](int32_t l, int32_t t, int32_t r, int32_t b) {
        return l <= x && x <= r && t <= y && y <= b;
    };
    if (cornerOnly) {
        // The square reaches 3 pixels each way from the bottom right corner, but its inner quarter
        // has already been answered as body.
        return inside(f.right - 3, f.bottom - 3, f.right + 3, f.bottom + 3) ? HIT_CORNER : HIT_NONE;
    }
    HandleSquare squares[8];
    const int n = HandleSquares(f, squares);
    // On a very small frame corner squares overlap, and the first in the order of HandleSquares
    // wins, top left before the others.
    for (int i = 0; i < n; ++i) {
        if (inside(squares[i].left, squares[i].top, squares[i].right, squares[i].bottom)) {
            return squares[i].hit;
        }
    }
    return HIT_NONE;
}

} // namespace folvane
