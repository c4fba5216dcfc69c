#pragma once
// What a text frame in edit mode reaches of the binder's windows: the caret
// of the window the frame is edited in (CCaret, which keeps the caret's one
// state; the window only draws it) and the input method (CIme: the open
// state of the page edit window, the composition window and font of the
// main window, the result of a finished composition). The edit session owns
// both (text_edit_session.h). The document links no widget: the window that
// shows the page implements TextEditWindow; tests use
// RecordingTextEditWindow (folvane/document/testing/).
//
// Coordinates are the main window's client coordinates, in which the page's
// top-left corner lies at (236, 148).

#include "folvane/document/geometry/geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace folvane {

struct CaretRect;

// Where the input method draws its composition: a point, or a point and
// the area the composition stays in (left, top, right, bottom).
struct ImeCompositionForm {
    bool hasArea = false;
    IntPoint position;
    IntRect area;
    friend bool operator==(const ImeCompositionForm&, const ImeCompositionForm&) = default;
};

// The font of the composition, as a logical font: height in pixels
// (negative: the character height), weight 400 or 700, escapement in
// tenths of a degree (2700 for vertical writing), face in code page 932
// ("@" before it for vertical writing).
struct ImeFont {
    int32_t height = 0;
    int32_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t quality = 0;
    int32_t escapement = 0;
    std::string face;
    friend bool operator==(const ImeFont&, const ImeFont&) = default;
};

class TextEditWindow {
public:
    virtual ~TextEditWindow() = default;

    // The caret changed its place, size or visibility: the window draws it
    // anew where CCaret says.
    virtual void CaretChanged() = 0;

    // The input method of the page edit window.
    virtual void SetImeOpen(bool open) = 0;
    virtual bool ImeOpen() const = 0;
    // The composition window; false when the input method refused it.
    virtual bool SetCompositionWindow(const ImeCompositionForm& form) = 0;
    virtual void SetCompositionFont(const ImeFont& font) = 0;
    // Ends a composition in progress (the window lost the focus).
    virtual void EndComposition() = 0;
    // The result string of the composition being committed, code page 932;
    // nothing when the input method has none to give.
    virtual std::optional<std::string> CompositionResult() = 0;
};

// The caret of the window text frames are edited in, kept as the system
// keeps a window's one caret: made when the window gets the focus (2 x 10,
// not shown), made again in the size of the character it stands at, and
// destroyed when the window is deactivated, which keeps its place, height
// and visibility for the activation.
class CCaret {
public:
    explicit CCaret(TextEditWindow& window) : window_(window) {}

    // The window got the focus.
    void Create();
    // The window is going away.
    void Release();
    // The window was deactivated, and activated again.
    void Deactivate();
    void Activate();

    // Restores what a deactivation kept.
    void Update();
    // Makes and shows the caret of rect: 2 pixels high and as wide as rect
    // in vertical writing, else 2 wide and as high; a null rect only shows
    // the caret as it is.
    void Show(const CaretRect* rect, bool vertical);
    void Hide();

    // Whether the window got the focus since it was made or released.
    bool created() const { return created_ != 0; }
    // Shown as far as the edit knows (also while the window is deactivated).
    bool visible() const { return visible_ != 0; }
    // The height the edit last gave it (2 in vertical writing).
    int32_t height() const { return height_; }

    // What the window draws: whether the caret is on the screen, and where
    // (main-window client coordinates) in what size.
    bool OnScreen() const { return made_ && shown_; }
    IntPoint Position() const { return position_; }
    int32_t DrawnWidth() const { return drawnWidth_; }
    int32_t DrawnHeight() const { return drawnHeight_; }

private:
    // The caret as the system makes, places, shows and destroys it.
    void make(int32_t width, int32_t height);
    void destroy();
    void place(IntPoint at);
    void setShown(bool shown);

    TextEditWindow& window_;
    uint8_t created_ = 0;
    uint8_t visible_ = 0;
    int32_t height_ = 0;
    // The system's caret.
    bool made_ = false;
    bool shown_ = false;
    int32_t drawnWidth_ = 0;
    int32_t drawnHeight_ = 0;
    IntPoint position_;
    // What a deactivation kept.
    uint8_t restorePending_ = 0;
    IntPoint keptPosition_;
    int32_t keptHeight_ = 0;
    uint8_t keptVisible_ = 0;
};

// The input method of the window text frames are edited in, for one call.
class CIme {
public:
    explicit CIme(TextEditWindow* window) : window_(window) {}
    virtual ~CIme() = default;

    // A point form when left, top, right and bottom are all 0, else the area
    // form. 0 without a window or when the input method refuses it.
    int SetCompositionArea(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right,
                           int32_t bottom);
    // 1 with the result string in out; 0 (and a message) when there is none.
    int GetResultString(std::string& out);
    bool IsOpen() const;
    void SetOpen(bool open);
    void SetFont(const ImeFont& font);
    void EndComposition();

private:
    TextEditWindow* window_;
};

} // namespace folvane
