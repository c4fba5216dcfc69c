#pragma once
// The arrangement commands of the child view: free rotation, turning by 90
// degrees, mirroring, undoing both, and moving the one selected object
// through the stacking order. A single selected object that may not move
// refuses to turn or mirror; a selection that is fully locked as a whole
// refuses to restack. The page decides per object for several.

#include "folvane/editor/command_family.h"

namespace folvane {

class CChildView;
class CPageData;
class CPageDocument;

class ArrangeCommands : public CommandFamily {
public:
    ArrangeCommands(CChildView& view, CPageDocument& document);

    static bool Builds(int command);
    // True when the command was one of these.
    bool Run(int command) override;
    // What the arrangement bar offers for the selection.
    bool IsEnabled(int command) const override;

private:
    // The lock rule of turning and mirroring; true when it refused.
    bool SingleObjectLocked() const;
    void Turn(int result);
    void Restack(void (*restack)(CPageData&));

    CChildView& view_;
    CPageDocument& document_;
};

} // namespace folvane
