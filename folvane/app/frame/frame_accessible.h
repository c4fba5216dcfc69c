#pragma once
// The editor's main window as readers meet it: a window named by its
// title holding the main pane, whose children are the tool bars that have
// buttons, the page list (a list of the pages, each named by its caption,
// the current one selected) and the edit pane holding the page. The empty
// bars and the scroll areas' inner widgets are layout and stay out of the
// tree, as do the untitled boxes the viewer draws round its buttons.

namespace folvane {

// Gives Qt the faces of the binder's frame, main pane, edit pane and viewer (the
// drawn bars, list and page describe themselves: accessible_drawn.h); once,
// later calls do nothing.
void InstallBinderAccessibility();

} // namespace folvane
