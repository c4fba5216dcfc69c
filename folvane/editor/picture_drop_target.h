#pragma once
// The page pad as the target of picture files dragged from a file manager:
// a drag is taken only when every file it carries is a raster picture and
// the current page holds no question material; each dropped file becomes a
// picture frame of its own pixel size, 16 pixels further right and down
// than the one before.

#include <QPoint>

class QMimeData;
class QWidget;

namespace folvane {

class CPageDocument;
class CPageEditWindow;

bool AcceptsPictureDrag(const CPageDocument& document, const QMimeData& data);

// Drops the pictures at the point of the page edit window; a page whose
// picture frames are all taken stops the drop with a message (the pictures
// added before stay). Returns how many were added.
int DropPictures(CPageDocument& document, CPageEditWindow& editWindow, const QMimeData& data,
                 QPoint at, QWidget* owner);

} // namespace folvane
