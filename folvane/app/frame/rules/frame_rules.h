#pragma once
// What the binder's main frame decides without a window: its place on the
// screen, the places of the view's fifteen tool bars, the save command a
// close runs, and the scrolling a wheel turn asks of the page list or the
// page pad.

#include <array>
#include <optional>
#include <string_view>

namespace folvane {

struct FrameRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// Whether the command is one of the file commands (new, open, save,
// overwrite, the pictures, print), which the view hands to the file
// commands it was given.
bool IsFileCommand(int command);

inline constexpr int kFrameWidth = 1024;
inline constexpr int kFrameHeight = 768;
inline constexpr int kMinimumScreenWidth = 1024;

// At (0, 0): 1024 x 768 on a screen wider than 1024 pixels, else the work
// area (the screen less its panels).
FrameRect FramePlacement(int screenWidth, const FrameRect& workArea);

// The smallest client size the frame can be dragged to: 972 wide, 668 high
// and the height of a horizontal scroll bar.
inline constexpr int kMinimumClientWidth = 972;
inline constexpr int kMinimumClientHeight = 668;

// The save command for the choice of a location dialog: 0 the computer, 100
// the server, 200 (only where overwriting was offered) the known location;
// nothing for any other choice.
std::optional<int> SaveCommandForChoice(int choice, bool overwriteOffered);

// One of the view's tool bars as the frame creates it: the view member it
// is, its rectangle in the view, its button-strip picture and the height of
// its buttons.
struct ToolBarPlace {
    std::string_view member;
    FrameRect rect;
    int bitmap;
    int buttonHeight;
};
inline constexpr int kToolBarCount = 15;
// In the order of their creation.
extern const std::array<ToolBarPlace, kToolBarCount> kToolBarPlaces;
enum ToolBarIndex {
    kFileBar,
    kObjectBar,
    kPageBar,
    kEmptyObjectBar,
    kTextBar,
    kRichTextBar,
    kPeelSealBar,
    kLinkBar,
    kShapeBar,
    kStickyNoteBar,
    kQuestionBar,
    kPictureBar,
    kEmptyContextBar,
    kArrangeBar,
    kEmptyArrangeBar,
};

// The page bar's table: the teachers' variant (with the command that makes
// a question page) for a teacher on the school server, the plain one for
// everybody else.
enum class PageBarTable { Pupil, Teacher };
PageBarTable PageBarTableFor(bool teacherMode, bool standAlone);

// The scroll bar codes of the window system that scrolling takes.
enum class ScrollCode {
    LineUp = 0,
    LineDown = 1,
    PageUp = 2,
    PageDown = 3,
    ThumbPosition = 4,
    ThumbTrack = 5,
    Top = 6,
    Bottom = 7,
};

struct ScrollState {
    int minimum = 0;
    int maximum = 0;
    int page = 0;
    int position = 0;
};

// A wheel turn of `delta` over a scroll bar in that state: away from the
// user (delta > 0) scrolls up while the position is above the minimum,
// towards the user down while it is below maximum minus page; a line for a
// step of at most 120, a page for more. Nothing for a delta of 0 or when the
// bar is at that end.
std::optional<ScrollCode> WheelScrollCode(int delta, const ScrollState& bar);

// The position a scroll code gives: a line by `line`, a page by half the
// page, the ends, or the given thumb position; kept between the minimum and
// the maximum less the page.
int ScrolledPosition(const ScrollState& bar, ScrollCode code, int thumb, int line);

} // namespace folvane
