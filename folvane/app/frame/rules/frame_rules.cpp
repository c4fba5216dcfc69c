/*
 * Holds the frame's decisions as plain functions and one constant table, with no state kept
 * between calls. For scrolling, WheelScrollCode turns a wheel step into a code, and
 * ScrolledPosition turns a code into a position within the bar's limits.
 */
#include "folvane/app/frame/rules/frame_rules.h"

#include "folvane/editor/rules/command_ids.h"

#include <algorithm>
#include <cstdlib>

namespace folvane {

bool IsFileCommand(int command) {
    switch (command) {
    case kCmdNew:
    case kCmdOpenMenu:
    case kCmdOpenLocal:
    case kCmdImportOld:
    case kCmdOpenServer:
    case kCmdSaveMenu:
    case kCmdSaveLocal:
    case kCmdSaveServer:
    case kCmdOverwrite:
    case kCmdSavePictures:
    case kCmdPrint:
        return true;
    default:
        return false;
    }
}

FrameRect FramePlacement(int screenWidth, const FrameRect& workArea) {
    if (screenWidth > kMinimumScreenWidth) {
        return {0, 0, kFrameWidth, kFrameHeight};
    }
    // Only the work area's size is used, not its origin: an area from 30 to 768 gives a frame from
    // 0 to 738.
    return {0, 0, workArea.Width(), workArea.Height()};
}

std::optional<int> SaveCommandForChoice(int choice, bool overwriteOffered) {
    switch (choice) {
    case 0:
        return kCmdSaveLocal;
    case 100:
        return kCmdSaveServer;
    case 200:
        if (overwriteOffered) {
            return kCmdOverwrite;
        }
        break;
    default:
        break;
    }
    return std::nullopt;
}

// The rows stand in the order of ToolBarIndex, so a row and its enumerator must move together. A
// missing row would still compile and leave a zeroed entry at the end. Bars that share a rectangle
// occupy the same place in the view.
const std::array<ToolBarPlace, kToolBarCount> kToolBarPlaces = {{
    {"m_fileBar", {0, 0, 280, 56}, 131, 56},
    {"m_objectBar", {280, 0, 672, 56}, 133, 56},
    {"m_pageBar", {0, 56, 216, 128}, 134, 36},
    {"m_emptyObjectBar", {280, 0, 672, 56}, 133, 56},
    {"m_textBar", {252, 56, 828, 92}, 135, 36},
    {"m_richTextBar", {252, 56, 828, 92}, 247, 36},
    {"m_peelSealBar", {252, 56, 828, 92}, 135, 36},
    {"m_linkBar", {252, 56, 828, 92}, 135, 36},
    {"m_shapeBar", {252, 56, 828, 92}, 141, 36},
    {"m_stickyNoteBar", {252, 56, 828, 92}, 135, 36},
    {"m_questionBar", {252, 56, 828, 92}, 135, 36},
    {"m_pictureBar", {252, 56, 828, 92}, 155, 36},
    {"m_emptyContextBar", {252, 56, 1188, 92}, 135, 36},
    {"m_arrangeBar", {648, 92, 1008, 128}, 142, 36},
    {"m_emptyArrangeBar", {648, 92, 1008, 128}, 142, 36},
}};

PageBarTable PageBarTableFor(bool teacherMode, bool standAlone) {
    return teacherMode && !standAlone ? PageBarTable::Teacher : PageBarTable::Pupil;
}

std::optional<ScrollCode> WheelScrollCode(int delta, const ScrollState& bar) {
    if (delta == 0) {
        return std::nullopt;
    }
    const bool line = std::abs(delta) <= 120;
    if (delta > 0) {
        if (bar.position <= bar.minimum) {
            return std::nullopt;
        }
        return line ? ScrollCode::LineUp : ScrollCode::PageUp;
    }
    // The last reachable position is the maximum less the page: 700 for a maximum of 1000 and a
    // page of 300.
    if (bar.position >= bar.maximum - bar.page) {
        return std::nullopt;
    }
    return line ? ScrollCode::LineDown : ScrollCode::PageDown;
}

int ScrolledPosition(const ScrollState& bar, ScrollCode code, int thumb, int line) {
    int position = bar.position;
    switch (code) {
    case ScrollCode::LineUp:
        position -= line;
        break;
    case ScrollCode::LineDown:
        position += line;
        break;
    case ScrollCode::PageUp:
        position -= bar.page / 2;
        break;
    case ScrollCode::PageDown:
        position += bar.page / 2;
        break;
    case ScrollCode::Top:
        position = bar.minimum;
        break;
    case ScrollCode::Bottom:
        // Beyond the last position on purpose; the limit below brings it back to the maximum less
        // the page.
        position = bar.maximum;
        break;
    case ScrollCode::ThumbPosition:
    case ScrollCode::ThumbTrack:
        position = thumb;
        break;
    }
    // The minimum is applied last so that it wins when the page exceeds the range: with maximum
    // 100 and page 300 the first step gives -200, the second 0.
    position = std::min(position, bar.maximum - bar.page);
    return std::max(position, bar.minimum);
}

} // namespace folvane
