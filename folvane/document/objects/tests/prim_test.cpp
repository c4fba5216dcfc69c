/*
 * Checks the header that page objects carry: coordinate rounding, the binary record, copying,
 * pasting with attachments, and hit testing. The record tests fill a sample header, write it
 * through an XFILE, take the bytes from its buffer and read them into another PRIM, so Write and
 * Read are tested against each other. XFILE's open calls and PRIM's Write and Read return true on
 * failure, hence the ASSERT_FALSE around them, while writeToBytes returns true on success.
 */
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/prim.h"

#include "folvane/document/testing/test_area.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <utility>

namespace folvane {
namespace {

// The values differ from what a reset header holds, so a field that is skipped in writing, reading
// or copying shows up. The rectangle is centre x, centre y, width, height.
PRIM sampleHeader() {
    PRIM prim;
    prim.InitWithRect({100, 80, 40, 30});
    prim.lock = LOCK_MOVE;
    prim.zOrder = 12;
    prim.groupId = 3;
    prim.soundIndex = 4;
    prim.fileIndex = 5;
    prim.SetLink(u"http://example.invalid/資料");
    prim.selected = 1;
    return prim;
}

bool writeToBytes(const PRIM& prim, std::string& out) {
    // Declared before the stream so that the stream is destroyed first and the folder is removed
    // last.
    TempDir dir;
    XFILE stream;
    if (stream.OpenWrite(dir.file("p")) || prim.Write(stream)) {
        return false;
    }
    // Only the bytes up to the write position belong to the record. They are copied because the
    // buffer dies with the stream.
    out.assign(reinterpret_cast<const char*>(stream.data()),
               static_cast<std::size_t>(stream.position()));
    return true;
}

TEST(PrimTest, RoundingIsHalfAwayFromZeroAndStaysInTheIntegerRange) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Ties go away from zero, so 2.5 gives 3 and -2.5 gives -3. Values beyond 32 bits, infinities
    // included, stop at the nearest limit, and NaN gives 0.
    const std::pair<double, int32_t> cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {2.4, 2},
        {-0.4, 0},
        {1e12, INT32_MAX},
        {-1e12, INT32_MIN},
        {infinity, INT32_MAX},
        {-infinity, INT32_MIN},
        {nan, 0},
    };
    for (const auto& [value, rounded] : cases) {
        EXPECT_EQ(RoundHalfAway(value), rounded) << value;
    }
}

TEST(PrimTest, HeaderRoundTripsAndComesBackInUseNotSelected) {
    const PRIM prim = sampleHeader();
    std::string bytes;
    ASSERT_TRUE(writeToBytes(prim, bytes));
    EXPECT_EQ(bytes.substr(0, 6), "e_prim");
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "_e_");

    XFILE stream;
    ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    PRIM back;
    ASSERT_FALSE(back.Read(stream));
    EXPECT_EQ(back.inUse, 1);
    // The sample was written with selected set to 1, so this 0 proves that the flag does not
    // survive a round trip.
    EXPECT_EQ(back.selected, 0);
    EXPECT_EQ(back.lock, LOCK_MOVE);
    EXPECT_EQ(back.zOrder, 12);
    EXPECT_EQ((IntRect{back.cx, back.cy, back.width, back.height}), (IntRect{100, 80, 40, 30}));
    EXPECT_EQ(back.groupId, 3);
    EXPECT_EQ(back.soundIndex, 4);
    EXPECT_EQ(back.fileIndex, 5);
    EXPECT_EQ(back.Link(), prim.Link());
    // Read has to consume the whole record; a byte left over would be taken as the start of the
    // next slot.
    EXPECT_EQ(stream.position(), stream.size());
}

TEST(PrimTest, LinkKeepsAtMost999Characters) {
    PRIM prim = sampleHeader();
    prim.SetLink(std::u16string(999, u'a'));
    std::string bytes;
    ASSERT_TRUE(writeToBytes(prim, bytes));
    XFILE stream;
    ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    PRIM back;
    ASSERT_FALSE(back.Read(stream));
    EXPECT_EQ(back.Link().size(), 999u);

    // One unit too many is cut off by SetLink itself, without an error. A stored link of that
    // length is refused instead, as the broken records below show.
    prim.SetLink(std::u16string(1000, u'b'));
    EXPECT_EQ(prim.Link(), std::u16string(999, u'b'));
}

TEST(PrimTest, EmptySlotAndBrokenRecords) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t status;
    };
    std::string longLink;
    {
        PRIM prim = sampleHeader();
        ASSERT_TRUE(writeToBytes(prim, longLink));
        // Replace the link's terminator and end mark with 1000 more units.
        longLink.resize(longLink.size() - 5);
        // The sample's link of 25 units stays in front, so the stored link has 1025 units, above
        // the 999 allowed. The explicit length 2 keeps the zero byte of each unit.
        for (int i = 0; i < 1000; ++i) {
            longLink += std::string("a\0", 2);
        }
        longLink += std::string("\0\0_e_", 5);
    }
    // A single zero byte is a good record of an empty slot. The others each fail at a different
    // stage: the first byte, the tag, the fields after it, and the link.
    const Case cases[] = {
        {"empty slot", std::string(1, '\0'), XFILE_STATUS_OK},
        {"other byte", "x", XFILE_STATUS_BAD_END_MARK},
        {"wrong tag", "e_prin", XFILE_STATUS_READ_STRING_NG},
        {"cut short", "e_prim\x01", XFILE_STATUS_UNEXPECTED_END},
        {"link too long", longLink, XFILE_STATUS_STRING_TOO_LONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XFILE stream;
        ASSERT_FALSE(stream.OpenReadBytes(c.bytes.data(), c.bytes.size()));
        // Starts filled, so that reading an empty slot has to reset it: fileIndex goes from 5 to
        // -1.
        PRIM prim = sampleHeader();
        EXPECT_EQ(prim.Read(stream), c.status != XFILE_STATUS_OK);
        EXPECT_EQ(stream.status(), c.status);
        if (c.status == XFILE_STATUS_OK) {
            EXPECT_EQ(prim.inUse, 0);
            EXPECT_EQ(prim.fileIndex, -1);
        }
    }
}

TEST(PrimTest, IndexesOutsideTheirTablesAreDroppedOnReading) {
    PRIM prim = sampleHeader();
    prim.soundIndex = 100;
    prim.fileIndex = -7;
    prim.zOrder = 5000;
    prim.groupId = 900;
    std::string bytes;
    ASSERT_TRUE(writeToBytes(prim, bytes));
    XFILE stream;
    ASSERT_FALSE(stream.OpenReadBytes(bytes.data(), bytes.size()));
    PRIM back;
    ASSERT_FALSE(back.Read(stream));
    // Bad values do not make Read fail. Attachment indexes become -1, meaning none, the z-order is
    // limited to its maximum, and the group falls back to 0.
    EXPECT_EQ(back.soundIndex, -1);
    EXPECT_EQ(back.fileIndex, -1);
    EXPECT_EQ(back.zOrder, kMaxZOrder);
    EXPECT_EQ(back.groupId, 0);
}

TEST(PrimTest, CopyHeaderMovesGroupsAboveThePage) {
    PRIM source = sampleHeader();
    PRIM target;
    source.groupId = 500;
    PRIM::CopyHeader(source, target);
    // The shift is not one fixed offset: 500 rises by 375 to 875, while 2 rises by 438 to 440.
    // Group 0 means no group and has to stay 0.
    EXPECT_EQ(target.groupId, 875);
    source.groupId = 0;
    PRIM::CopyHeader(source, target);
    EXPECT_EQ(target.groupId, 0);
    source.groupId = 2;
    PRIM::CopyHeader(source, target);
    EXPECT_EQ(target.groupId, 440);
    EXPECT_EQ(target.Link(), source.Link());
}

TEST(PrimTest, PasteBringsAttachedFileIntoTheFirstFreeEntry) {
    TempDir root;
    TempDir work;
    AttachedFileTable files;
    AttachedSoundTable sounds;
    // Entries 0 to 2 are occupied, so the pasted file has to land in entry 3 and its copy gets the
    // number 0003.
    for (int n = 0; n < 3; ++n) {
        files.SetName(n, "taken.txt");
    }
    writeAll(root.file("__e_fovina_f$$$0007_map.doc"), {'m', 'a', 'p'});
    writeAll(root.file("__e_fovina_f$$$0123_far.doc"), {'x'});
    PasteAttachments attachments{sounds, files, root.folder(), work.folder()};

    PRIM source = sampleHeader();
    source.fileIndex = 7;
    source.soundIndex = 2; // no clipboard copy of sound 2
    source.groupId = 500;
    PRIM target;
    // The third argument decides about the group: with true 500 is moved to 875 as in CopyHeader,
    // with false it becomes 0.
    PRIM::CopyForPaste(source, target, true, attachments);
    EXPECT_EQ(target.fileIndex, 3);
    EXPECT_EQ(target.soundIndex, -1);
    EXPECT_EQ(target.groupId, 875);
    EXPECT_EQ(files.Name(3), "map.doc");
    EXPECT_EQ(readAll(work.file("__e_fovina_f$$$0003_map.doc")),
              (std::vector<char>{'m', 'a', 'p'}));

    source.fileIndex = 8; // missing from the work root
    PRIM::CopyForPaste(source, target, false, attachments);
    EXPECT_EQ(target.fileIndex, -1);
    EXPECT_EQ(target.groupId, 0);
}

TEST(PrimTest, FrameAndHandleHits) {
    PRIM prim;
    prim.InitWithRect({0, 0, 20, 20});
    const SelectionFrame f = prim.FrameAt(1);
    EXPECT_EQ(f.left, -10);
    EXPECT_EQ(f.right, 10);

    PRIM big;
    // Centre 200 and size 100 put the edges at 150 and 250, so the point 147, 147 lies 3 pixels
    // outside the top left corner.
    big.InitWithRect({200, 200, 100, 100});
    big.selected = 1;
    const PrimTransform identity;
    // 2 pixels outside the right edge at mid-height.
    EXPECT_EQ(big.HitTestHandles({252, 200}, 1, identity, false, false), HIT_RIGHT);
    EXPECT_EQ(big.HitTestHandles({200, 200}, 1, identity, false, false), HIT_BODY);
    EXPECT_EQ(big.HitTestHandles({147, 147}, 1, identity, false, false), HIT_TOP_LEFT);
    EXPECT_EQ(big.HitTestHandles({252, 252}, 1, identity, true, false), HIT_CORNER);
    EXPECT_EQ(big.HitTestHandles({252, 200}, 1, identity, false, true), HIT_NONE);
    big.selected = 0;
    EXPECT_EQ(big.HitTestHandles({252, 200}, 1, identity, false, false), HIT_NONE);

    // A 10 x 10 object has corner handles only.
    PRIM small;
    small.InitWithRect({0, 0, 10, 10});
    small.selected = 1;
    // The right edge is at 5, so x = 7 is 2 pixels outside, the same distance that hits the right
    // handle of the big object.
    EXPECT_EQ(small.HitTestHandles({7, 0}, 1, identity, false, false), HIT_NONE);

    // Turned by 90 degrees, the right handle lies below the centre.
    PrimTransform turned;
    PrimTransform::Rotate(turned, 90);
    big.selected = 1;
    EXPECT_EQ(big.HitTestHandles({200, 252}, 1, turned, false, false), HIT_RIGHT);
}

} // namespace
} // namespace folvane
