#pragma once
// SelectionInfo: the summary of the selected objects' attributes that every
// formatting command works through. The command makes one (every state 0),
// has the page fill it (PageSelection::GetInfo), shows or changes
// values, and has the page write back each attribute whose state is 1
// (PageSelection::ApplyInfo). The common attributes come first, then
// one section per kind.

#include "folvane/document/objects/balloon.h"
#include "folvane/document/objects/peel_seal.h"
#include "folvane/document/objects/picture_frame.h"
#include "folvane/document/objects/question_panel.h"
#include "folvane/document/objects/rich_text.h"
#include "folvane/document/objects/shape.h"
#include "folvane/document/objects/stated_value.h"

#include <cstdint>

namespace folvane {

struct SelectionInfo {
    // 0 nothing selected, the kind code when every selected object is of
    // one kind, PRIM_KIND::Mixed when they differ.
    PRIM_KIND kind = PRIM_KIND::None;
    StatedValue<uint16_t> lock;
    StatedText1000 link;
    // Gathered only; never applied.
    StatedValue<int32_t> zOrder;
    StatedValue<int32_t> soundIndex;
    StatedValue<int32_t> fileIndex;
    // Old text objects never stay in use, so they have no section. Link
    // units have only the common attributes.
    LabelSelection label;
    ShapeSelection shape;
    BalloonSelection balloon;
    PRIM_PARAM_RichTEXT text;
    FrameSelection frame;
    QuestionSelection question;
};

// The lock is one value for every selected object, and a full lock: every
// command but the locks is refused.
bool IsFullyLocked(const SelectionInfo& info);

} // namespace folvane
