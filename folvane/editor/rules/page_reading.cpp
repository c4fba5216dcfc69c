/*
 * Turns a page into a list of items with text, bounds and press points, as a screen reader would
 * need them. A question page is read from its material and answers, any other page from its
 * objects, and both lists then pass through the same reading order. Choices hang as parts below
 * their question. Keys are built from slots and indexes rather than list positions, so an item can
 * be found again in a list read later, and a choice's key leads back to its container.
 */
#include "folvane/editor/rules/page_reading.h"

#include "folvane/document/objects/wide_text.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_slots.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace folvane {

namespace {

// Keys: an object is its kind and slot; the material's items and every
// choice carry a tag above them.
constexpr uint64_t kChoiceTag = uint64_t{1} << 40;
// The tags fill bits 40 to 47. An object key is at most 2^24, so it has tag 0, and even shifted up
// by 8 for a choice it stays below the tag.
constexpr uint64_t kMaterialTextTag = uint64_t{2} << 40;
constexpr uint64_t kAnswerTag = uint64_t{3} << 40;
constexpr uint64_t kAnswerChoiceTag = uint64_t{4} << 40;
constexpr uint64_t kTagMask = uint64_t{0xFF} << 40;

// The container goes into the bits from 8 up and n + 1 into the low byte. An answer's own tag is
// dropped and replaced by the answer choice tag, so choice 0 of answer 2 becomes that tag with
// 0x201. ReadItemContainer undoes this, so the two must change together.
uint64_t ChoiceKey(uint64_t container, int n) {
    return (container & kTagMask) == kAnswerTag
               ? kAnswerChoiceTag | ((container & 0xFF) << 8) | static_cast<uint64_t>(n + 1)
               : kChoiceTag | (container << 8) | static_cast<uint64_t>(n + 1);
}

std::u16string Words(const char* utf8) {
    return platform::utf8ToUtf16(utf8);
}

// Line ends as a reader takes them.
std::u16string Lines(std::u16string text) {
    std::u16string out;
    out.reserve(text.size());
    // CR LF and a lone CR both become one LF: "a\r\nb\rc" gives "a\nb\nc". An LF already there is
    // copied.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

// The right and bottom edges are taken from the left and top ones, so an odd size is kept in full:
// cx 10 with width 5 gives 8 to 13.
IntRect Bounds(const PRIM& prim) {
    const int32_t left = prim.cx - prim.width / 2;
    const int32_t top = prim.cy - prim.height / 2;
    return {left, top, left + prim.width, top + prim.height};
}

// Each edge is converted before the sum, which avoids integer overflow and keeps the half pixel: 8
// and 13 give 10.5.
FloatPoint Middle(const IntRect& r) {
    return {(static_cast<float>(r.left) + static_cast<float>(r.right)) / 2,
            (static_cast<float>(r.top) + static_cast<float>(r.bottom)) / 2};
}

// The forms of the shapes, as the shape menus name them.
std::u16string ShapeName(int32_t type) {
    static constexpr const char* kForms[] = {
        "四角形",
        "直線",
        "矢印（片方向）",
        "矢印（両方向）",
        "四角形",
        "円",
        "丸い四角形",
        "三角形",
        "自由な四角形",
        "大きな矢じるし（片方向）",
        "大きな矢じるし（両方向）",
        "正三角形",
        "直角三角形",
    };
    // A type outside the table gets the general word instead of an index past its end.
    return Words(type >= 0 && type < static_cast<int32_t>(std::size(kForms)) ? kForms[type]
                                                                             : "ずけい");
}

// What a press on an object opens in the viewer, besides what its kind does.
std::u16string Attachments(const PRIM& prim) {
    std::u16string said;
    const auto add = [&said](const char* word) {
        // The separator goes in only after a first word, so a sound with a link reads "おと、リンク" and
        // no attachment leaves the text empty.
        said += (said.empty() ? u"" : u"、") + Words(word);
    };
    if (prim.soundIndex != -1) {
        add("おと");
    }
    if (prim.fileIndex != -1) {
        add("ファイル");
    }
    if (!prim.Link().empty()) {
        add("リンク");
    }
    return said;
}

// The fields common to every object are filled first, then the branch for the slot's type adds to
// them or overrides them. The branches are chosen at compile time because each slot type has
// different members.
void ReadObject(const auto& slot, PRIM_KIND kind, int32_t index, bool output,
                std::vector<ReadItem>& items) {
    using Kind = std::remove_cvref_t<decltype(slot)>;
    ReadItem item;
    item.key = ObjectReadKey(kind, index);
    item.bounds = Bounds(slot.prim);
    item.selected = slot.prim.selected != 0;
    item.pressAt = Middle(item.bounds);
    item.description = Attachments(slot.prim);
    // Relies on the description holding nothing but attachments at this point; the branches below
    // may add other words to it.
    item.pressable = output && !item.description.empty();
    if constexpr (std::is_same_v<Kind, PRIM_RichTEXT>) {
        item.name = Words("もじ");
        // This text is stored in code page 932 and has to be converted; the next branch's text is
        // already UTF-16.
        item.text = Lines(platform::cp932ToUtf16(slot.Text()));
    } else if constexpr (std::is_same_v<Kind, PRIM_TEXT>) {
        item.name = Words("もじ");
        item.text = Lines(std::u16string(slot.Text()));
    } else if constexpr (std::is_same_v<Kind, PRIM_DRAW>) {
        item.role = ReadRole::Picture;
        item.name = Words("え");
    } else if constexpr (std::is_same_v<Kind, PRIM_LABEL>) {
        item.name = Words("めくりシール");
        item.text = std::u16string(slot.Text());
        // An opened seal counts as chosen. From then on just its attachments, through the value
        // set above, keep it pressable.
        item.chosen = slot.opened != 0;
        // A closed seal opens at a press.
        item.pressable = output && (slot.opened == 0 || item.pressable);
    } else if constexpr (std::is_same_v<Kind, PRIM_BALLOON>) {
        item.name = Words("ふせんシール");
        item.text = std::u16string(slot.Text());
    } else if constexpr (std::is_same_v<Kind, PRIM_SHAPE>) {
        item.role = ReadRole::Shape;
        item.name = ShapeName(slot.shapeType);
    } else if constexpr (std::is_same_v<Kind, PRIM_LINKUNIT>) {
        static constexpr const char* kOpens[] = {"おと", "ファイル", "もんだい"};
        item.role = ReadRole::Link;
        item.name = std::u16string(slot.Caption());
        const char* opens = slot.linkType >= 0 && slot.linkType < 3 ? kOpens[slot.linkType] : "";
        // Without a caption the word for what the link opens becomes the name. With one, that word
        // leads the description, so a captioned file link with a sound reads "ファイル、おと". A link
        // type outside 0 to 2 adds no word.
        if (item.name.empty()) {
            item.name = Words(opens);
        } else if (*opens != 0) {
            item.description =
                Words(opens) + (item.description.empty() ? u"" : u"、") + item.description;
        }
        // Replaces the attachment rule: in output a link can be pressed even with nothing
        // attached.
        item.pressable = output;
    } else if constexpr (std::is_same_v<Kind, PRIM_QUESTION>) {
        item.role = ReadRole::Question;
        item.name = Words("もんだい");
        std::array<QuestionBox, PRIM_QUESTION::kBoxes> boxes;
        const PRIM& p = slot.prim;
        // The corner is computed as in Bounds and the scale is 1, so the boxes share the
        // coordinates of the question's own bounds.
        PRIM_QUESTION::GetBoxes(slot.layout, p.cx - p.width / 2, p.cy - p.height / 2, p.width,
                                p.height, 1.0f, boxes);
        for (int i = 0; i < PRIM_QUESTION::kBoxes; ++i) {
            const QuestionBox& box = boxes[static_cast<std::size_t>(i)];
            // A box of no width gives no choice, but i still counts it, so the keys of the others
            // keep their box numbers.
            if (box.width == 0) {
                continue;
            }
            // In output the order table says which choice a box shows: with order[0] = 2, box 0
            // reads caption 2. The key and the chosen mark stay with the box. An entry out of
            // range leaves the choice listed without a name.
            const int32_t shown = output ? slot.order[static_cast<std::size_t>(i)] : i;
            ReadItem choice;
            choice.key = ChoiceKey(item.key, i);
            choice.role = ReadRole::Choice;
            if (shown >= 0 && shown < PRIM_QUESTION::kBoxes) {
                choice.name = std::u16string(slot.Caption(shown));
                // The correct mark is read for choices 0 to 3 and never in output, where the item
                // would otherwise tell the answer.
                if (!output && shown < 4 && slot.correct[static_cast<std::size_t>(shown)] == 1) {
                    choice.description = Words("せいかい");
                }
            }
            choice.bounds = {box.x, box.y, box.x + box.width, box.y + box.height};
            choice.chosen = output && slot.chosen == i;
            choice.pressable = output && slot.judged == 0;
            // The mark a click must hit: the inner half of the box.
            choice.pressAt = Middle(choice.bounds);
            item.parts.push_back(std::move(choice));
        }
    }
    items.push_back(std::move(item));
}

// A height may be negative and counts by its size: y 100 with height -20 ends at 120.
IntRect WidgetBounds(const KyozaiAnswerWidget& w) {
    const int32_t height = w.height < 0 ? -w.height : w.height;
    return {w.x, w.y, w.x + w.width, w.y + height};
}

// Falls back from the text of a style 0 widget to the caption and then to the number counted from
// 1, so a choice always has a name.
std::u16string WidgetLabel(const KyozaiAnswerItem& answer, int k) {
    const KyozaiAnswerWidget& widget = answer.widgets[static_cast<std::size_t>(k)];
    if (widget.style == 0 && !widget.text.empty()) {
        return widget.text;
    }
    if (!answer.captions[static_cast<std::size_t>(k)].empty()) {
        return answer.captions[static_cast<std::size_t>(k)];
    }
    return platform::utf8ToUtf16(std::to_string(k + 1));
}

// A question page: its material's texts and pictures and its answers.
void ReadMaterial(const KyozaiData& data, bool output, std::vector<ReadItem>& items) {
    // Unless both states are 1, the message is the sole item and neither material nor answers are
    // touched.
    if (data.loadState != 1 || data.downloadState != 1) {
        ReadItem failed;
        failed.key = kMaterialTextTag | 0xFFFF;
        failed.text = Words("サーバーに接続できません");
        failed.bounds = {0, 0, 650, 30};
        items.push_back(std::move(failed));
        return;
    }
    // Group 0 is read on every question page, together with one of groups 1 to 3. The clamp keeps
    // the index in that range: a viewGroup of 5 reads group 3.
    const std::size_t shown = 1 + static_cast<std::size_t>(std::clamp(data.viewGroup, 0, 2));
    for (const std::size_t group : {std::size_t{0}, shown}) {
        for (std::size_t n = 0; n < KyozaiParameters::kGroupItems; ++n) {
            const KyozaiDisplayItem& shownItem = data.displayItems[group][n];
            if (!shownItem.inUse) {
                continue;
            }
            const uint64_t key = kMaterialTextTag | (group << 8) | n;
            // Text wins over a picture in the same item. A negative x means that part is absent,
            // and a seal picture gives no item.
            if (shownItem.textX >= 0 && !shownItem.text.empty()) {
                ReadItem text;
                text.key = key;
                text.text = shownItem.text;
                const auto x = static_cast<int32_t>(shownItem.textX);
                const auto y = static_cast<int32_t>(shownItem.textY);
                // The width is an estimate of one text size per UTF-16 unit on a single line: 5
                // characters of size 20 make 100 by 20.
                text.bounds = {x, y,
                               x + shownItem.textSize * static_cast<int32_t>(text.text.size()),
                               y + shownItem.textSize};
                items.push_back(std::move(text));
            } else if (shownItem.imageX >= 0 && !shownItem.isSealPicture) {
                ReadItem picture;
                picture.key = key;
                picture.role = ReadRole::Picture;
                picture.name = Words("え");
                picture.bounds = {shownItem.imageX, shownItem.imageY,
                                  shownItem.imageX + shownItem.imageWidth,
                                  shownItem.imageY + shownItem.imageHeight};
                items.push_back(std::move(picture));
            }
        }
    }
    for (std::size_t a = 0; a < data.answers.size(); ++a) {
        const KyozaiAnswerItem& answer = data.answers[a];
        if (!answer.InUse()) {
            continue;
        }
        const int32_t state = answer.answer.state;
        const bool judged = (state & kAnswerJudged) != 0;
        const bool answered = (state & kAnswerAnswered) != 0;
        // The cap keeps k inside the widget and caption arrays, whatever count the data carries.
        const int choices = std::min(answer.answer.choiceCount, KyozaiAnswerItem::kWidgets);
        ReadItem item;
        item.key = kAnswerTag | a;
        // The first widget stands for the whole answer until the choices below, if there are any,
        // widen the bounds.
        item.bounds = WidgetBounds(answer.widgets[0]);
        item.pressAt = Middle(item.bounds);
        // An open list falls through to the last branch and offers its choices like any other
        // choice question.
        const bool listOpen = answer.answer.kind == 2 && (state & kAnswerListOpen) != 0;
        if (answer.answer.kind == 3) {
            item.role = ReadRole::Entry;
            item.name = Words("こたえ");
            item.text = platform::cp932ToUtf16(answer.answer.answerText.data());
            item.pressable = output && !judged;
        } else if (answer.answer.kind == 2 && !listOpen) {
            // A closed list: a press opens it.
            item.role = ReadRole::Question;
            item.name = Words("こたえをえらぶ");
            item.pressable = output && !judged;
        } else {
            item.role = ReadRole::Question;
            item.name = Words("もんだい");
            for (int k = 0; k < choices; ++k) {
                ReadItem choice;
                choice.key = ChoiceKey(item.key, k);
                choice.role = ReadRole::Choice;
                choice.name = WidgetLabel(answer, k);
                choice.bounds = WidgetBounds(answer.widgets[static_cast<std::size_t>(k)]);
                choice.pressAt = Middle(choice.bounds);
                // The chosen number means something only once the answered flag is set; without
                // that test a number of 0 would mark the first choice.
                choice.chosen = answered && (state & kAnswerChosenMask) == k;
                choice.pressable = output && !judged;
                item.parts.push_back(std::move(choice));
            }
            if (!item.parts.empty()) {
                // Starting from the first choice, not from an empty rectangle, keeps the page
                // origin out of the union.
                IntRect all = item.parts.front().bounds;
                for (const ReadItem& choice : item.parts) {
                    all.left = std::min(all.left, choice.bounds.left);
                    all.top = std::min(all.top, choice.bounds.top);
                    all.right = std::max(all.right, choice.bounds.right);
                    all.bottom = std::max(all.bottom, choice.bounds.bottom);
                }
                item.bounds = all;
            }
        }
        items.push_back(std::move(item));
    }
}

// Top to bottom, then left to right: the items are taken by their tops; an
// item whose middle lies within the height of the first item of a row
// joins that row, and each row reads from the left.
void InReadingOrder(std::vector<ReadItem>& items) {
    // The row pass below needs this order by top, because it compares each item with the bottom of
    // its row's first item only.
    std::stable_sort(items.begin(), items.end(), [](const ReadItem& a, const ReadItem& b) {
        return a.bounds.top != b.bounds.top ? a.bounds.top < b.bounds.top
                                            : a.bounds.left < b.bounds.left;
    });
    for (std::size_t row = 0; row < items.size();) {
        const IntRect& first = items[row].bounds;
        std::size_t end = row + 1;
        while (end < items.size()) {
            const IntRect& next = items[end].bounds;
            // Summed in 64 bits so that large coordinates cannot overflow. With a first item from
            // 100 to 140, one from 110 to 150 has its middle at 130 and joins; one from 130 to 170
            // has 150 and starts the next row.
            const int64_t middle = (int64_t{next.top} + next.bottom) / 2;
            if (middle > first.bottom) {
                break;
            }
            ++end;
        }
        // This reorders the items that first refers to, so it must come after the row's end is
        // found.
        std::stable_sort(
            items.begin() + static_cast<std::ptrdiff_t>(row),
            items.begin() + static_cast<std::ptrdiff_t>(end),
            [](const ReadItem& a, const ReadItem& b) { return a.bounds.left < b.bounds.left; });
        row = end;
    }
    // Parts get the same order, so a choice's place in the list can differ from its number; its
    // key still tells which it is. The recursion ends at items without parts.
    for (ReadItem& item : items) {
        InReadingOrder(item.parts);
    }
}

} // namespace

// The added 1 keeps 0 from ever being a key, which lets ReadItemContainer return 0 for no
// container. Kind 2 in slot 3 gives 0x20004.
uint64_t ObjectReadKey(PRIM_KIND kind, int32_t slot) {
    return ((static_cast<uint64_t>(kind) & 0xFF) << 16 | static_cast<uint64_t>(slot & 0xFFFF)) + 1;
}

// Box 1 of object 0x20004 has the low bits 0x2000402; shifting out the last byte gives 0x20004
// again.
uint64_t ReadItemContainer(uint64_t key) {
    switch (key & kTagMask) {
    case kChoiceTag:
        return (key & ~kTagMask) >> 8;
    case kAnswerChoiceTag:
        return kAnswerTag | ((key >> 8) & 0xFF);
    default:
        return 0;
    }
}

std::vector<ReadItem> ReadPage(const CPageData& page, bool output) {
    std::vector<ReadItem> items;
    // With the flag set, the page's own objects are not read at all.
    if (page.kyozaiFlag != 0) {
        ReadMaterial(page.kyozai, output, items);
    } else {
        ForEachObject(page, [&](const auto& slot, PRIM_KIND kind, int32_t index) {
            ReadObject(slot, kind, index, output, items);
        });
    }
    InReadingOrder(items);
    return items;
}

// Looks at an item before its parts, depth first, and returns a copy, parts included, that stays
// valid after the list is gone.
std::optional<ReadItem> FindReadItem(const std::vector<ReadItem>& items, uint64_t key) {
    for (const ReadItem& item : items) {
        if (item.key == key) {
            return item;
        }
        if (auto part = FindReadItem(item.parts, key)) {
            return part;
        }
    }
    return std::nullopt;
}

} // namespace folvane
