#include "dokubox/model/ops/transfer/drag_out.h"

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/nodes/folder_node.h"
#include "dokubox/model/ops/transfer/download_job.h"
#include "dokubox/model/ops/transfer/transfer_data.h"
#include "service/handoff/clipboard_formats.h"
#include "service/handoff/transfer_blocks.h"
#include "service/text/path_util.h"

#include <QDrag>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

namespace dokubox {
namespace {

bool IsOwnFormat(const QString& mimeType) {
    for (const std::string_view name :
         {service::kFormatHdropEx, service::kFormatFolvaneTitle, service::kFormatFromPath}) {
        if (mimeType == TransferMimeType(name)) {
            return true;
        }
    }
    return false;
}

// Sees the release of the button that ends a drag before the drag does, so
// that the copies are there when the target takes the drop. Put on the
// application from inside the drag's own loop, it is asked before the
// drag's filter.
class CReleaseWatch : public QObject {
public:
    CReleaseWatch(CDragOut& dragOut, QDrag& drag) : out(dragOut) {
        connect(&drag, &QDrag::actionChanged, this,
                [this](Qt::DropAction action) { accepted = action != Qt::IgnoreAction; });
        // What the target asked for is its own: another target asks afresh.
        connect(&drag, &QDrag::targetChanged, this,
                [this](QObject*) { out.State().askedFormat.clear(); });
        QTimer::singleShot(0, this,
                           [this] { QCoreApplication::instance()->installEventFilter(this); });
    }
    ~CReleaseWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && !released) {
            released = true;
            // A target that refuses the drop gets nothing: no download.
            if (accepted) {
                out.RenderDragData();
            }
        }
        return false;
    }

private:
    CDragOut& out;
    bool accepted = true;
    bool released = false;
};

} // namespace

CDragOutMimeData::CDragOutMimeData(CFolderController& controller, bool render)
    : c(controller), generation(controller.GetDragOut().State().generation),
      renderOnRequest(render) {}

QStringList CDragOutMimeData::formats() const {
    QStringList list = QMimeData::formats();
    list << QString::fromLatin1(kFileListMimeType);
    return list;
}

bool CDragOutMimeData::hasFormat(const QString& mimeType) const {
    return formats().contains(mimeType);
}

QVariant CDragOutMimeData::retrieveData(const QString& mimeType, QMetaType type) const {
    DragOutState& state = c.GetDragOut().State();
    // The data of an earlier drag or copy: its copies may be gone.
    const bool current = state.generation == generation;
    if (current) {
        state.askedFormat = mimeType;
    }
    if (mimeType != QLatin1String(kFileListMimeType)) {
        return QMimeData::retrieveData(mimeType, type);
    }
    if (current && renderOnRequest) {
        c.GetDragOut().RenderDragData();
        // A copy none of whose files came (the download failed or was
        // stopped) offers no file list rather than an empty one, and the
        // next request downloads afresh.
        if (state.localPaths.empty() && !state.items.empty()) {
            state.dataReady = 0;
            return {};
        }
    }
    if (!current || state.dataReady == 0) {
        return {}; // not there yet
    }
    const std::string list = service::BuildUriList(state.localPaths);
    return QByteArray(list.data(), static_cast<qsizetype>(list.size()));
}

void CDragOut::Reset() {
    state.dataReady = 0;
    state.askedFormat.clear();
    state.items.clear();
    state.localPaths.clear();
    state.generation = ++generations;
}

bool CDragOut::CollectItems(const CNodeList& nodes, bool needCopy, std::string* sourcePath,
                            std::vector<std::string>* titles) {
    for (int i = 0; i < nodes.GetCount(); ++i) {
        const CNodeRef node = nodes.GetAt(i);
        if (needCopy && !node.CanCopy()) {
            return false;
        }
        const std::string path = node.GetPath();
        if (!needCopy && !service::IsHttpUrl(path)) {
            return false;
        }
        if (i == 0) {
            *sourcePath = node.GetParent().GetPath();
        }
        state.items.push_back(IdNameRecord{node.GetKind(), path});
    }
    if (nodes.GetCount() > 0 && nodes.GetAt(0).GetKind() == NODE_BINDER_DOCUMENT) {
        for (int i = 0; i < nodes.GetCount(); ++i) {
            titles->push_back(nodes.GetAt(i).GetName());
        }
    }
    return true;
}

bool CDragOut::BeginDrag(QObject* source, const CNodeList& nodes, int* effect) {
    if (effect != nullptr) {
        *effect = 0;
    }
    if (c.GetMode() != 0) {
        return true;
    }
    Reset();
    std::string sourcePath;
    std::vector<std::string> titles;
    if (nodes.GetCount() == 0 || !CollectItems(nodes, false, &sourcePath, &titles)) {
        return false;
    }
    auto* data = new CDragOutMimeData(c, false);
    PutServerItems(*data, state.items, sourcePath, titles.empty() ? nullptr : &titles);
    // Qt deletes the drag (with its data) once the target is done with it,
    // which may be after exec() has returned.
    QPointer<QDrag> drag = new QDrag(source);
    drag->setMimeData(data);
    CReleaseWatch watch(*this, *drag);
    const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    if (effect != nullptr) {
        *effect = done == Qt::CopyAction ? 1 : done == Qt::MoveAction ? 2 : 0;
    }
    return true;
}

void CDragOut::RenderDragData() {
    if (rendering || state.dataReady != 0) {
        return;
    }
    rendering = true;
    if (!IsOwnFormat(state.askedFormat) && !state.items.empty()) {
        CDownloadJob job(&c);
        switch (state.items.front().id) {
        case NODE_DAV_SUBFOLDER:
        case NODE_DAV_FILE:
            job.DownloadItems(state.items);
            break;
        case NODE_BINDER_DOCUMENT:
            job.DownloadBinderItems(state.items);
            break;
        case NODE_RESOURCE_ITEM:
            job.DownloadResourceItems(state.items);
            break;
        default:
            break;
        }
        state.localPaths = job.LocalPaths();
    }
    state.dataReady = 1;
    rendering = false;
}

} // namespace dokubox
