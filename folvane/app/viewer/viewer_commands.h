#pragma once
// The editor's preview command: the open binder played in the viewer
// dialog in preview mode, with the viewer's drawing of the pages, and the
// editor's page shown again afterwards.

#include "folvane/app/start/application_state.h"
#include "folvane/document/page_document.h"
#include "folvane/editor/rules/command_ids.h"

class QWidget;

namespace folvane {

class MciSound;

class ViewerCommands {
public:
    ViewerCommands(CPageDocument& document, const ApplicationState& state, QWidget* owner)
        : document_(document), state_(state), owner_(owner) {}

    static bool Builds(int command) { return command == kCmdPreview; }
    bool Run(int command);
    bool IsEnabled(int command) const { return Builds(command); }

private:
    CPageDocument& document_;
    const ApplicationState& state_;
    QWidget* owner_;
};

// What a viewer click may use in this process: its sound player (the
// dialog adds the guarded opener of links).
ViewerServices BinderViewerServices(MciSound& sound);

} // namespace folvane
