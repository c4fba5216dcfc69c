/*
 * Lists in two constant tables the element paths of an old binder's index and page files, and
 * which of them make a record for the import. A row with id 0 is checked but makes no record. The
 * place of an attribute name in its row is the slot its value is read from, so a row and the slot
 * constants of the header have to change together.
 */
#include "folvane/import/old_binder_schemas.h"

namespace folvane {
namespace {

constexpr MarkupTag tag(bool keep, bool skip, bool content, int32_t id, std::u16string_view path,
                        std::array<std::u16string_view, kMarkupAttributes> attributes = {}) {
    return MarkupTag{keep, skip, content, id, path, attributes};
}

// The longest list, so kMarkupAttributes cannot be less than 5; shorter lists are filled up with
// empty names.
constexpr std::array<std::u16string_view, kMarkupAttributes> kFigure{
    u"style", u"filled", u"fillcolor", u"strokecolor", u"strokeweight"};
constexpr std::array<std::u16string_view, kMarkupAttributes> kLine{u"from", u"to", u"strokecolor",
                                                                   u"strokeweight"};
constexpr std::array<std::u16string_view, kMarkupAttributes> kStroke{u"startarrow", u"endarrow"};
// src has to stay first, since kOldSrc is 0 and the converter takes the picture's file name from
// that slot.
constexpr std::array<std::u16string_view, kMarkupAttributes> kImage{u"src", u"width", u"height"};

constexpr MarkupTag kIndexSchema[] = {
    tag(false, true, true, 0, u"/html"),
    tag(true, true, false, OLD_INDEX_META, u"/html/meta", {u"name", u"content"}),
    tag(false, true, true, 0, u"/html/head"),
    tag(false, true, true, 0, u"/html/head/title"),
    tag(false, true, true, 0, u"/html/frameset", {u"cols"}),
    tag(true, true, false, OLD_INDEX_FRAME, u"/html/frameset/frame", {u"name", u"src"}),
};

// The VML elements are checked but make no record: the shapes are rebuilt
// from the style of their div.
constexpr MarkupTag kPageSchema[] = {
    tag(false, true, true, 0, u"/html", {u"xmlns:v"}),
    tag(false, true, true, 0, u"/html/head"),
    tag(false, true, true, 0, u"/html/head/style"),
    tag(false, true, true, 0, u"/html/head/script"),
    tag(true, true, true, OLD_PAGE_BODY, u"/html/body", {u"style"}),
    tag(true, true, true, OLD_PAGE_MAIN, u"/html/body/div", {u"style", u"id"}),
    tag(true, true, true, OLD_PAGE_OBJECT, u"/html/body/div/div", {u"style", u"id"}),
    tag(true, false, true, OLD_PAGE_TEXT, u"/html/body/div/div/nobr"),
    tag(true, true, false, OLD_PAGE_IMAGE, u"/html/body/div/div/img", kImage),
    tag(true, true, true, OLD_PAGE_LINK, u"/html/body/div/div/a", {u"href"}),
    tag(true, true, false, OLD_PAGE_IMAGE, u"/html/body/div/div/a/img", kImage),
    tag(true, true, true, OLD_PAGE_TEXT, u"/html/body/div/div/a/nobr"),
    tag(false, true, true, 0, u"/html/body/div/div/v:line", kLine),
    tag(false, true, true, 0, u"/html/body/div/div/a/v:line", kLine),
    tag(false, true, true, 0, u"/html/body/div/div/v:rect", kFigure),
    tag(false, true, true, 0, u"/html/body/div/div/a/v:rect", kFigure),
    tag(false, true, true, 0, u"/html/body/div/div/v:roundrect", kFigure),
    tag(false, true, true, 0, u"/html/body/div/div/a/v:roundrect", kFigure),
    tag(false, true, true, 0, u"/html/body/div/div/v:oval", kFigure),
    tag(false, true, true, 0, u"/html/body/div/div/a/v:oval", kFigure),
    tag(false, true, false, 0, u"/html/body/div/div/v:line/v:stroke", kStroke),
    tag(false, true, false, 0, u"/html/body/div/div/a/v:line/v:stroke", kStroke),
};

} // namespace

// The table has static storage, so a schema that refers to it stays valid after the return.
MarkupSchema OldIndexSchema() {
    return kIndexSchema;
}

// Text and images have two rows each with one id, directly in an object's div and inside a link.
// The converter handles both alike and learns of the link only from the OLD_PAGE_LINK record.
MarkupSchema OldPageSchema() {
    return kPageSchema;
}

} // namespace folvane
