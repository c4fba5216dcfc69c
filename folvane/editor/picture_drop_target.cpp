#include "folvane/editor/picture_drop_target.h"

#include "folvane/document/page/document_context.h"
#include "folvane/document/page/page_data.h"
#include "folvane/document/page/page_document.h"
#include "folvane/document/page/page_slots.h"
#include "folvane/editor/page_edit_window.h"
#include "folvane/editor/rules/picture_drop.h"
#include "folvane/messages/message_by_kind.h"
#include "platform/text.h"
#include "platform/wait_cursor.h"

#include <QImageReader>
#include <QMimeData>

#include <algorithm>

namespace folvane {

bool AcceptsPictureDrag(const CPageDocument& document, const QMimeData& data) {
    if (document.page().kyozaiFlag != 0) {
        return false;
    }
    const auto files = DraggedFileNames(data);
    return files && std::all_of(files->begin(), files->end(), IsRasterPicture);
}

int DropPictures(CPageDocument& document, CPageEditWindow& editWindow, const QMimeData& data,
                 QPoint at, QWidget* owner) {
    const auto files = DraggedFileNames(data);
    if (!files || document.page().kyozaiFlag != 0) {
        return 0;
    }
    DocumentContext& context = document.context();
    int added = 0;
    for (std::size_t k = 0; k < files->size(); ++k) {
        const std::string& file = (*files)[k];
        if (!IsRasterPicture(file)) {
            continue;
        }
        const platform::ScopedWaitCursor wait;
        QImageReader reader(QString::fromStdString(file));
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull()) {
            continue;
        }
        const QPoint place = DroppedPicturePlace(at, static_cast<int>(k), document.GetPageWidth(),
                                                 document.GetPageHeight());
        CPageData& page = document.page();
        page.selection().DeselectAll();
        if (!page.AddPictureFromBitmap(image, document.GetPageWidth(), document.GetPageHeight(),
                                       {place.x(), place.y(), image.width(), image.height()})) {
            ShowMessageByKind(owner, MessageKind::Exclamation,
                              platform::sjis("これいじょう、「え」のわくを作れません"));
            break;
        }
        ++added;
        document.SetModified(true);
        context.drawTool = 0;
        editWindow.UpdateDrawTarget();
        context.contextKind = PRIM_KIND::Draw;
    }
    return added;
}

} // namespace folvane
