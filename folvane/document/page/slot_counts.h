#pragma once
// How many slots a page has of each kind: every object lies in a fixed slot
// array of its kind (folvane/document/page/page_data.h).

namespace folvane {

// Slots in each array (the add operations fill one fewer, except the panel).
inline constexpr int kTextSlots = 51;
inline constexpr int kPictureSlots = 11;
inline constexpr int kLabelSlots = 101;
inline constexpr int kLinkUnitSlots = 21;
inline constexpr int kBalloonSlots = 101;
inline constexpr int kQuestionSlots = 1;
inline constexpr int kShapeSlots = 101;
inline constexpr int kRichTextSlots = 51;
// The slot records of one page record (old text objects are never written).
inline constexpr int kPageRecordSlots = kRichTextSlots + kPictureSlots + kLabelSlots +
                                        kLinkUnitSlots + kBalloonSlots + kQuestionSlots +
                                        kShapeSlots;
// Every slot of a page, old text objects included.
inline constexpr int kPageSlots = kTextSlots + kPageRecordSlots;

} // namespace folvane
