#pragma once
// A page as a screen reader reads it aloud, decided without a window: its
// objects in reading order (top to bottom, then left to right: an object
// whose middle lies beside the top object of a row belongs to that row),
// each with what it is and what it says. A text frame, a peel seal and a
// sticky note hold their text; a picture frame and a shape are named by
// their kind (a shape by its form); a link unit by its caption; a question
// panel holds its answer boxes as choices with their captions and whether
// each is chosen. A question page reads its material instead: its texts
// and pictures, and its answers with their choices.
//
// Each item has a key that stays while the object stays (its kind and slot,
// or its place in the material); a choice's key names its question too.

#include "folvane/document/geometry/geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace folvane {

class CPageData;
enum class PRIM_KIND : int32_t;

enum class ReadRole {
    Text,     // a text frame, a peel seal, a sticky note, a text of the material
    Picture,  // a picture frame, a picture of the material
    Shape,    // a shape
    Link,     // a link unit: a sound, a file or a question to open
    Question, // a question panel or an answer of the material: its choices
    Choice,   // one choice of a question
    Entry,    // an answer typed into a box
};

struct ReadItem {
    uint64_t key = 0;
    ReadRole role = ReadRole::Text;
    // What it is called: its kind's word, a shape's form, a caption, a
    // choice's label.
    std::u16string name;
    // What it says (text items) or what was typed (an entry).
    std::u16string text;
    // What else it tells: the right choice in the editor, what a press
    // opens.
    std::u16string description;
    // Left, top, right and bottom in page pixels (zoom 1).
    IntRect bounds;
    // Selected in the editor.
    bool selected = false;
    // A choice chosen (in the viewer), or a peel seal opened.
    bool chosen = false;
    // In the viewer a press (a click at pressAt, page pixels) does something.
    bool pressable = false;
    FloatPoint pressAt;
    std::vector<ReadItem> parts;
};

// The page's items in reading order. output: as the viewer shows the page
// (the boxes of a question in their shuffled order, the chosen one marked).
std::vector<ReadItem> ReadPage(const CPageData& page, bool output);

// The item of key in the page (a choice among its question's parts);
// nothing when it is no longer there.
std::optional<ReadItem> FindReadItem(const std::vector<ReadItem>& items, uint64_t key);
// The key of the item that holds a choice; 0 for an item of the page.
uint64_t ReadItemContainer(uint64_t key);
// The key of an object of the page.
uint64_t ObjectReadKey(PRIM_KIND kind, int32_t slot);

} // namespace folvane
