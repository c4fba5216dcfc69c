#pragma once
// The freehand commands of the picture bar: the tools (pencil, line,
// arrow, eraser, fill, dropper), undo and redo of a stroke, and the pen's
// width and colour. A tool is taken only while exactly one picture frame
// is selected; the dropper remembers the tool it interrupts, once, and the
// page edit window returns to it after the pick.

#include "folvane/editor/command_family.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace folvane {

class CChildView;
class CPageDocument;

class DrawToolCommands : public CommandFamily {
public:
    // The colour dialog: the start colour in, the chosen one out (nothing
    // when cancelled).
    using ColourChooser = std::function<std::optional<uint32_t>(uint32_t start)>;

    DrawToolCommands(CChildView& view, CPageDocument& document);

    // The line colour runs only once a chooser is given.
    static bool Builds(int command);
    bool Run(int command) override;
    bool IsEnabled(int command) const override;

    void SetColourChooser(ColourChooser chooser) { chooseColour_ = std::move(chooser); }

    // The tool a tool command chooses; 0 for other commands.
    static int32_t ToolOf(int command);

private:
    bool OnePictureFrameSelected() const;
    void ChooseLineWidth();
    void ChooseLineColour();

    CChildView& view_;
    CPageDocument& document_;
    ColourChooser chooseColour_;
};

} // namespace folvane
