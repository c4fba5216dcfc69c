// One page file of an old binder into the page object. The old pages name
// the kind of each object in the id of its div and keep its geometry in the
// div's style; VML elements are only checked, the shapes are rebuilt from
// the style.

#include "folvane/document/file/picture_file.h"
#include "folvane/document/file/xfile.h"
#include "folvane/document/objects/attachment_tables.h"
#include "folvane/document/objects/link_unit.h"
#include "folvane/document/objects/object_ref.h"
#include "folvane/document/objects/picture_frame.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/shape.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/import/markup_reader.h"
#include "folvane/import/old_binder_import.h"
#include "folvane/import/old_binder_schemas.h"
#include "folvane/import/old_binder_values.h"
#include "folvane/import/old_import_support.h"
#include "platform/text.h"

#include <algorithm>
#include <new>

namespace folvane {
namespace {

// Limits of one page's parse result, handed to MarkupOutput: 300 records and 1,048,576 text units.
constexpr std::size_t kPageRecords = 300;
constexpr std::size_t kPageTextUnits = 1u << 20;
// Numbers start at 0, so the import fills at most 100 entries of an attachment table.
constexpr int32_t kMaxAttachmentNumber = 99;
constexpr std::size_t kMaterialIdUnits = 64;

// Style keys every object has first.
enum GeometryKey { KEY_LEFT, KEY_TOP, KEY_WIDTH, KEY_HEIGHT, kGeometryKeys };

struct Geometry {
    int32_t left, top, width, height;
    // The centre form the objects take: centre x, centre y, width, height.
    IntRect Centred() const { return {left + width / 2, top + height / 2, width, height}; }
};

// keys must begin with left, top, width and height in the order of GeometryKey; further keys may
// follow. Units are dropped ("120px" gives 120), and a negative position reads as 0.
Geometry readGeometry(const StyleKey* keys) {
    return {ParseLeadingDecimal(keys[KEY_LEFT].value), ParseLeadingDecimal(keys[KEY_TOP].value),
            ParseLeadingDecimal(keys[KEY_WIDTH].value),
            ParseLeadingDecimal(keys[KEY_HEIGHT].value)};
}

// An attribute that was not given reads as empty text. The view points into the record and must
// not outlive it.
std::u16string_view attribute(const MarkupRecord& record, std::size_t slot) {
    const std::optional<std::u16string>& value = record.values[slot];
    return value ? std::u16string_view(*value) : std::u16string_view();
}

// The face, size and colour of a text frame, on the whole frame.
void applyTextAttributes(PRIM_RichTEXT& frame, std::u16string_view face, float points,
                         uint32_t colour) {
    StatedText64 faceValue;
    SetTextValue64(face.substr(0, 63), faceValue);
    frame.ApplyFaceName(faceValue, frame.WholeText());
    frame.ApplyPointSize({1, points}, frame.WholeText());
    frame.ApplyColor({1, colour}, 0, frame.WholeText());
}

// The line's two ends from the corner where it starts.
bool lineEnds(std::u16string_view origin, int32_t halfWidth, int32_t halfHeight, IntPoint& start,
              IntPoint& end) {
    // The ends are offsets from the line's centre, with y growing downwards: "topleft" with halves
    // 50 and 20 starts at (-50, -20) and ends at (50, 20). For an unknown corner neither point is
    // written.
    if (origin == u"topleft") {
        start = {-halfWidth, -halfHeight};
    } else if (origin == u"topright") {
        start = {halfWidth, -halfHeight};
    } else if (origin == u"bottomright") {
        start = {halfWidth, halfHeight};
    } else if (origin == u"bottomleft") {
        start = {-halfWidth, halfHeight};
    } else {
        return false;
    }
    end = {-start.x, -start.y};
    return true;
}

// Builds the page's objects from the records in their order. An object's div creates the object
// and notes it in last_; the text, image and link records after it work on whatever last_ names,
// so the order of the records must be kept. One converter serves one page, as last_, removed_ and
// pendingLink_ must not carry over to the next.
class PageConverter {
public:
    // Keeps references only, so the four arguments have to outlive the converter.
    PageConverter(OldPageAttachments& attachments, OldPageSize& size, CPageData& page,
                  const std::string& folder)
        : attachments_(attachments), size_(size), page_(page), folder_(folder) {}

    // The first failing record ends the page. Text, image and link records return no status: a
    // missing picture or attachment does not fail the page.
    int Run(const MarkupOutput& out) {
        for (const MarkupRecord& record : out.records) {
            int status = XFILE_STATUS_OK;
            switch (record.id) {
            case OLD_PAGE_BODY:
                status = body(record);
                break;
            case OLD_PAGE_MAIN:
                status = main(record);
                break;
            case OLD_PAGE_OBJECT:
                status = object(record);
                break;
            case OLD_PAGE_TEXT:
                text(record);
                break;
            case OLD_PAGE_IMAGE:
                image(record);
                break;
            case OLD_PAGE_LINK:
                link(record);
                break;
            default:
                break;
            }
            if (status != XFILE_STATUS_OK) {
                return status;
            }
        }
        // Runs after the last record because it empties the question units' slots, which last_ may
        // still name until then.
        collectMaterialIds();
        return XFILE_STATUS_OK;
    }

private:
    // Returns the status so that a step can end with "return fail(...)". The message is converted
    // to code page 932, the form the page keeps it in.
    int fail(std::string_view message) {
        SetImportMessage(page_, platform::sjis(message));
        return XFILE_STATUS_IMPORT_NG;
    }

    // The background key has to be there for the style to parse, but its value is not used. The
    // width read here later bounds the text frames.
    int body(const MarkupRecord& record) {
        StyleKey keys[] = {StyleKey(u"width"), StyleKey(u"height"), StyleKey(u"background")};
        if (ParseStyle(attribute(record, kOldStyle), keys)) {
            return fail("ページ要素：属性指定が不足したか、重複する(code 401)");
        }
        size_.width = ParseLeadingDecimal(keys[0].value);
        size_.height = ParseLeadingDecimal(keys[1].value);
        return XFILE_STATUS_OK;
    }

    int main(const MarkupRecord& record) {
        if (attribute(record, kOldId) != u"fvl_main") {
            return fail("旧データの要素を判定できない(code 412)");
        }
        return XFILE_STATUS_OK;
    }

    int object(const MarkupRecord& record) {
        // Cleared for each new object, so that only the links of the removed object's own element
        // are passed over.
        removed_ = false;
        const std::u16string_view kind = attribute(record, kOldId);
        const std::u16string_view style = attribute(record, kOldStyle);
        if (kind == u"fvl_txt") {
            return textFrame(style);
        }
        if (kind == u"fvl_mon") {
            return questionUnit(style);
        }
        if (kind == u"fvl_app" || kind == u"fvl_snd") {
            return attachmentUnit(style, kind == u"fvl_app" ? LINK_DATA : LINK_SOUND);
        }
        if (kind == u"fvl_v_line") {
            return line(style);
        }
        if (kind == u"fvl_v_rect" || kind == u"fvl_v_oval" || kind == u"fvl_v_rrect") {
            const int32_t type = kind == u"fvl_v_rect"   ? SHAPE_RECTANGLE
                                 : kind == u"fvl_v_oval" ? SHAPE_ELLIPSE
                                                         : SHAPE_ROUND_RECTANGLE;
            return figure(style, type);
        }
        if (kind == u"fvl_img") {
            return pictureFrame(style);
        }
        // A kind that is not listed fails the whole page; the comparison is exact, capitals
        // included.
        return fail("旧データの要素が判定できない(code 403)");
    }

    int textFrame(std::u16string_view style) {
        StyleKey keys[] = {StyleKey(u"left"),   StyleKey(u"top"),         StyleKey(u"width"),
                           StyleKey(u"height"), StyleKey(u"font-family"), StyleKey(u"font-size"),
                           StyleKey(u"color")};
        if (ParseStyle(style, keys)) {
            return fail("テキスト要素：属性指定が不足したか、重複する(code 401)");
        }
        const Geometry g = readGeometry(keys);
        // The old pages measured text narrower than frames do.
        int32_t width = static_cast<int32_t>(static_cast<double>(g.width) * 1.07);
        // Without a page width the bound would squeeze the frame to 0, hence the test. A width of
        // 200 becomes 214, or 210 on a page 210 wide.
        if (size_.width > 0) {
            width = std::min(width, size_.width);
        }
        PRIM_RichTEXT source;
        // The centre is taken from the widened width, so the left edge stays: left 50 and width
        // 214 give centre 157. The frame starts without text, which text() appends from the nobr
        // records.
        source.InitWithText({g.left + width / 2, g.top + g.height / 2, width, g.height}, "");
        applyTextAttributes(source, keys[4].value,
                            static_cast<float>(ParseLeadingDecimal(keys[5].value)),
                            ParseHtmlColour(keys[6].value));
        source.prim.SetLink(pendingLink_);
        if (!page_.merge().AddTextFrameFrom(source, last_, paste_)) {
            return fail("テキストプリミティブを追加できない(code 402)");
        }
        return XFILE_STATUS_OK;
    }

    int questionUnit(std::u16string_view style) {
        StyleKey keys[] = {StyleKey(u"left"), StyleKey(u"top"), StyleKey(u"width"),
                           StyleKey(u"height"), StyleKey(u"fvl_monid", true)};
        if (ParseStyle(style, keys)) {
            return fail("教材問題要素：属性指定が不足したか、重複する(code 401)");
        }
        const Geometry g = readGeometry(keys);
        PRIM_LINKUNIT unit;
        // The unit is twice as high as the old element and keeps its top edge: top 100 and height
        // 40 give centre 140 and height 80, so it reaches from 100 to 180.
        unit.InitNew({g.left + g.width / 2, g.top + g.height, g.width, 2 * g.height},
                     LINK_QUESTION);
        // The caption carries the material id, cut to 63 units, until collectMaterialIds moves it
        // into the page's list.
        unit.SetCaption(std::u16string_view(keys[4].value).substr(0, kMaterialIdUnits - 1));
        return addUnit(unit);
    }

    int attachmentUnit(std::u16string_view style, int32_t type) {
        StyleKey keys[] = {StyleKey(u"left"), StyleKey(u"top"), StyleKey(u"width"),
                           StyleKey(u"height")};
        if (ParseStyle(style, keys)) {
            return fail("アプリ要素：属性指定が不足したか、重複する(code 401)");
        }
        PRIM_LINKUNIT unit;
        // The unit has no file yet; attach() enters the number of its table entry when the link
        // record follows.
        unit.InitNew(readGeometry(keys).Centred(), type);
        return addUnit(unit);
    }

    // Adds question and attachment units alike, with the link held in pendingLink_, which is empty
    // unless a link came before the first object.
    int addUnit(PRIM_LINKUNIT& unit) {
        unit.prim.SetLink(pendingLink_);
        if (!page_.merge().AddLinkUnitFrom(unit, last_, paste_)) {
            return fail("リンク属性プリミティブを追加できない(code 402)");
        }
        return XFILE_STATUS_OK;
    }

    int line(std::u16string_view style) {
        StyleKey keys[] = {StyleKey(u"left"),
                           StyleKey(u"top"),
                           StyleKey(u"width"),
                           StyleKey(u"height"),
                           StyleKey(u"fvl_strokecolor"),
                           StyleKey(u"fvl_strokeweight"),
                           StyleKey(u"fvl_lineorigin"),
                           StyleKey(u"fvl_startarrow", true),
                           StyleKey(u"fvl_endarrow", true)};
        if (ParseStyle(style, keys)) {
            return fail("ライン要素：属性指定が不足したか、重複する(code 401)");
        }
        const Geometry g = readGeometry(keys);
        IntPoint start;
        IntPoint end;
        if (!lineEnds(keys[6].value, g.width / 2, g.height / 2, start, end)) {
            return fail("ライン要素の方向指定が違反(code 422)");
        }
        // Only the exact text "true" gives an arrow; other values count as no arrow.
        const bool startArrow = keys[7].value == u"true";
        const bool endArrow = keys[8].value == u"true";
        int32_t type = SHAPE_LINE;
        if (startArrow && endArrow) {
            type = SHAPE_DOUBLE_ARROW;
        } else if (startArrow) {
            // An arrow is drawn at the line's end.
            std::swap(start, end);
            type = SHAPE_ARROW;
        } else if (endArrow) {
            type = SHAPE_ARROW;
        }
        PRIM_SHAPE shape;
        shape.Create(g.Centred(), type);
        // The two ends are points 0 and 2; point 1 keeps what Create gave it.
        shape.points[0] = start;
        shape.points[2] = end;
        shape.lineColour = ParseHtmlColour(keys[4].value);
        shape.lineWidth = ParseLeadingDecimal(keys[5].value);
        return addShape(shape, "直線プリミティブを追加できない(code 424)");
    }

    int figure(std::u16string_view style, int32_t type) {
        StyleKey keys[] = {StyleKey(u"left"),
                           StyleKey(u"top"),
                           StyleKey(u"width"),
                           StyleKey(u"height"),
                           StyleKey(u"fvl_fill"),
                           StyleKey(u"fvl_fillcolor"),
                           StyleKey(u"fvl_strokecolor"),
                           StyleKey(u"fvl_strokeweight")};
        if (ParseStyle(style, keys)) {
            return fail("ライン要素：属性指定が不足したか、重複する(code 425)");
        }
        PRIM_SHAPE shape;
        shape.Create(readGeometry(keys).Centred(), type);
        // The fill colour is taken over even when the fill is off.
        shape.fillOn = keys[4].value == u"true" ? 1 : 0;
        shape.fillColour = ParseHtmlColour(keys[5].value);
        shape.lineColour = ParseHtmlColour(keys[6].value);
        // Whole numbers only: "1.5px" gives 1, as the reading stops at the first character that is
        // not a digit.
        shape.lineWidth = ParseLeadingDecimal(keys[7].value);
        return addShape(shape, "四角プリミティブを追加できない(code 423)");
    }

    // The caller passes the message, so that a line and a figure that cannot be added report
    // different codes.
    int addShape(PRIM_SHAPE& shape, std::string_view message) {
        shape.prim.SetLink(pendingLink_);
        if (!page_.merge().AddShapeFrom(shape, last_, paste_)) {
            return fail(message);
        }
        return XFILE_STATUS_OK;
    }

    int pictureFrame(std::u16string_view style) {
        StyleKey keys[] = {StyleKey(u"left"), StyleKey(u"top"), StyleKey(u"width"),
                           StyleKey(u"height")};
        if (ParseStyle(style, keys)) {
            return fail("イメージ要素：属性指定が不足したか、重複する(code 401)");
        }
        if (!page_.AddPictureFrame(readGeometry(keys).Centred(), last_, false)) {
            return fail("画像プリミティブを追加できない(code 423)");
        }
        // Unlike the other objects, the frame is created in the page itself and not copied from a
        // local one, so its link is set in the slot afterwards. last_ may be used for this only
        // because the call above succeeded.
        page_.Slot<PRIM_DRAW>(last_.slot).prim.SetLink(pendingLink_);
        return XFILE_STATUS_OK;
    }

    void text(const MarkupRecord& record) {
        // Text that follows another kind of object, or a removed one, is dropped.
        if (last_.kind != PRIM_KIND::RichText || !record.content) {
            return;
        }
        // The file's own line ends are no part of the text ("<br>" is).
        std::u16string content = *record.content;
        std::erase(content, u'\r');
        PRIM_RichTEXT& frame = page_.Slot<PRIM_RichTEXT>(last_.slot);
        // Appended, not set, so several nobr elements of one frame add up.
        frame.AppendText(platform::utf16ToCp932(content));
        // Copied, because the call below writes the frame's face while it still reads this text.
        const std::u16string face(frame.FaceName());
        // The attributes were first applied to an empty frame; applying them again makes them
        // cover the text just appended.
        applyTextAttributes(frame, face, frame.pointSize, frame.color);
    }

    void image(const MarkupRecord& record) {
        if (last_.kind != PRIM_KIND::Draw) {
            return;
        }
        PRIM_DRAW& frame = page_.Slot<PRIM_DRAW>(last_.slot);
        // A picture that cannot be read leaves the frame white.
        if (const std::string path = ReadableBinderFile(folder_, attribute(record, kOldSrc));
            !path.empty()) {
            if (const PictureFileResult read = ReadPictureFile(path); read.image) {
                frame.picture.LoadFromImage(FitOldPicture(*read.image));
            }
        }
        if (!pendingLink_.empty()) {
            frame.prim.SetLink(pendingLink_);
        }
    }

    void link(const MarkupRecord& record) {
        if (removed_) {
            return; // the rest of a removed object's element goes with it
        }
        std::string cp932 = platform::utf16ToCp932(attribute(record, kOldHref));
        // The limit counts bytes of code page 932, so the link is cut in that form and then
        // converted back. Everything below uses the converted text, not the attribute itself.
        cp932.resize(platform::safeCutLength(cp932, MarkupReader::kMaxMessageBytes));
        const std::u16string href = platform::cp932ToUtf16(cp932);
        const std::u16string_view name = BaseName(href);
        // Tested before the link is stored or a file is copied in, so neither happens for a
        // program.
        if (LinkStartsProgram(href)) {
            // A link that starts a program takes its object with it.
            switch (last_.kind) {
            case PRIM_KIND::RichText:
            case PRIM_KIND::Draw:
            case PRIM_KIND::Shape:
            case PRIM_KIND::LinkUnit:
                VisitObject(page_, last_, [](auto& slot) { ResetSlot(slot); });
                // last_ must not go on naming the emptied slot, or later text and image records
                // would write into it. removed_ also keeps a further link of the same element from
                // being held as pending.
                last_ = {};
                removed_ = true;
                break;
            default:
                break;
            }
            return;
        }
        switch (last_.kind) {
        case PRIM_KIND::RichText:
        case PRIM_KIND::Draw:
        case PRIM_KIND::Shape:
            VisitObject(page_, last_, [&href](auto& slot) { slot.prim.SetLink(href); });
            break;
        case PRIM_KIND::LinkUnit:
            // Only the last element of the link is passed on, so "snd/a.wav" is looked for as
            // "a.wav" directly in the binder folder.
            attach(page_.Slot<PRIM_LINKUNIT>(last_.slot), name);
            break;
        case PRIM_KIND::None:
            // No object exists yet, so the link is held for the objects added later; a link record
            // of their own replaces it.
            pendingLink_ = href;
            break;
        default:
            break;
        }
    }

    // The file a sound or data unit names is copied in as the next entry.
    void attach(PRIM_LINKUNIT& unit, std::u16string_view name) {
        const bool sound = unit.linkType == LINK_SOUND;
        // Question units have no attachment, so a link inside one has no effect.
        if (!sound && unit.linkType != LINK_DATA) {
            return;
        }
        int& counter = sound ? attachments_.soundCounter : attachments_.fileCounter;
        // Counted before the file is checked, so a file that cannot be read still uses up its
        // number: if the third sound is missing, number 2 stays without an entry and the next
        // sound gets 3. The counters belong to the caller and run on across pages.
        const int number = counter++;
        const std::string source = ReadableBinderFile(folder_, name);
        if (number > kMaxAttachmentNumber || source.empty()) {
            return;
        }
        AttachmentTableBase& table =
            sound ? static_cast<AttachmentTableBase&>(attachments_.sounds) : attachments_.files;
        // A result other than 0 means that nothing was entered, so the number is written to the
        // unit only after this test.
        if (table.ImportFile(number, attachments_.workFolder, source)) {
            return; // the unit names no entry that is not there
        }
        (sound ? unit.prim.soundIndex : unit.prim.fileIndex) = number;
    }

    // Question units stand for the question pages made after this page.
    void collectMaterialIds() {
        // The ids are gathered in the order of the slots. Every question unit is emptied, also
        // when the page's list is already full and its id finds no place.
        for (int i = 0; i < kLinkUnitSlots; ++i) {
            PRIM_LINKUNIT& unit = page_.Slot<PRIM_LINKUNIT>(i);
            if (!unit.prim.inUse || unit.linkType != LINK_QUESTION) {
                continue;
            }
            if (page_.importedMaterialCount <
                static_cast<int32_t>(page_.importedMaterialIds.size())) {
                // The caption has to be copied before the slot is reset below, as it lives in the
                // unit.
                CopyWide(page_.importedMaterialIds[static_cast<std::size_t>(
                             page_.importedMaterialCount++)],
                         unit.Caption());
            }
            ResetSlot(unit);
        }
    }

    // Has to stay declared before paste_, whose initialiser reads it; members are initialised in
    // the order of their declaration.
    OldPageAttachments& attachments_;
    OldPageSize& size_;
    CPageData& page_;
    const std::string& folder_;
    // The object that the next text, image or link record belongs to; kind None until the first
    // object is added and after a removal.
    ObjectRef last_{PRIM_KIND::None, HIT_NONE, -1};
    bool removed_ = false; // the last object went with a link to a program
    std::u16string pendingLink_;
    // New objects bring no attachments: theirs come with the links.
    PasteAttachments paste_{attachments_.sounds, attachments_.files, attachments_.workRoot,
                            attachments_.workFolder};
};

} // namespace

int ConvertOldPage(OldPageAttachments& attachments, OldPageSize& pageSize, CPageData& page,
                   const std::string& pagePath, const std::string& folder) {
    // Covers the buffers, the parse and the conversion, so running out of memory anywhere in them
    // gives the status 20.
    try {
        MarkupOutput out{kPageRecords, kPageTextUnits};
        MarkupReader reader;
        // Loaded before the page is reset: a file that cannot be read changes nothing in the page
        // but its message.
        if (reader.LoadFile(pagePath)) {
            SetImportMessage(page, reader.message());
            return XFILE_STATUS_IMPORT_NG;
        }
        // The page and its material ids are cleared before the parse, so a failure message set
        // afterwards is not wiped, and no id of an earlier import remains.
        page.Reset();
        ClearMaterialIds(page);
        if (reader.Parse(OldPageSchema(), out)) {
            SetImportMessage(page, reader.message());
            return XFILE_STATUS_IMPORT_NG;
        }
        // A new converter for each page; attachment counters and page size live in the caller's
        // structures and outlast it.
        return PageConverter(attachments, pageSize, page, folder).Run(out);
    } catch (const std::bad_alloc&) {
        return XFILE_STATUS_MEMORY_NG;
    }
}

} // namespace folvane
