#pragma once
// The editor's preview command: the open binder played in the viewer
// dialog in preview mode, with the viewer's drawing of the pages, while the
// editor shows none of them; then the score of a binder with questions,
// every answer of the preview forgotten, the thumbnails drawn again and the
// editor's page shown again.

#include "folvane/app/start/application_state.h"
#include "folvane/document/page/page_document.h"
#include "folvane/editor/command_family.h"
#include "folvane/editor/editor_view.h"
#include "folvane/editor/rules/command_ids.h"

class QWidget;

namespace folvane {

class MciSound;

// What the preview asks of the editor's view (the child view) besides its
// refresh, page switch and edit-mode ends.
class PreviewView : public EditorView {
public:
    // While set, the page edit window shows no page: the viewer moves the
    // document through its pages meanwhile.
    virtual void SetPreviewing(bool previewing) = 0;
    // Lays the view out again at its size, the page list kept in place.
    virtual void LayoutInPlace() = 0;
    // Draws every page's thumbnail again.
    virtual void PrepareThumbnails() = 0;
};

class ViewerCommands : public CommandFamily {
public:
    ViewerCommands(CPageDocument& document, const ApplicationState& state, PreviewView& view,
                   QWidget* owner)
        : document_(document), state_(state), view_(view), owner_(owner) {}

    static bool Builds(int command) { return command == kCmdPreview; }
    bool Run(int command) override;
    bool IsEnabled(int command) const override { return Builds(command); }

private:
    CPageDocument& document_;
    const ApplicationState& state_;
    PreviewView& view_;
    QWidget* owner_;
};

// What a viewer click may use in this process: its sound player (the
// dialog adds the guarded opener of links).
ViewerServices BinderViewerServices(MciSound& sound);

} // namespace folvane
