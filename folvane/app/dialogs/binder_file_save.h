#pragma once
// Saving the open binder to a file of the computer, as the editor's save
// and overwrite commands and the viewer's save button do it: under a wait
// cursor, then the status text when it failed or "ほぞんしました" when it
// succeeded, after which the binder is no longer modified. The caller
// records where it was saved.

#include <string>

class QWidget;

namespace folvane {

class CPageDocument;

// path is UTF-8; the boxes are owner's. True when the binder was saved.
bool SaveBinderFile(QWidget* owner, CPageDocument& document, const std::string& path);

} // namespace folvane
