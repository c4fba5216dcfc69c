/*
 * Turns the MIME data of a clipboard or drag into a TransferData record, and writes server items
 * into such data in the same formats. Reading sets the kind as soon as a format is offered but
 * marks the result readable only once the main block has parsed, so a caller can tell broken data
 * from none. The block layouts are left to the service functions; the code here picks formats and
 * converts records.
 */
#include "dokubox/model/ops/transfer/transfer_data.h"

#include "service/handoff/clipboard_formats.h"
#include "service/handoff/transfer_blocks.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace dokubox {
namespace {

// The view borrows the bytes. A temporary QByteArray passed in lives until the end of the full
// expression, so the parsing has to finish within that expression.
std::string_view View(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray Bytes(const std::string& block) {
    return QByteArray(block.data(), static_cast<qsizetype>(block.size()));
}

} // namespace

const char* const kFileListMimeType = "text/uri-list";

QString TransferMimeType(std::string_view formatName) {
    return QString::fromStdString(service::ClipboardMimeType(formatName));
}

TransferData ReadTransferData(const QMimeData* data) {
    TransferData result;
    if (data == nullptr) {
        return result;
    }
    const QString itemsType = TransferMimeType(service::kFormatHdropEx);
    // Server items win over a file list offered beside them, and a broken block does not fall back
    // to that list: the kind stays ServerItems with readable false.
    if (data->hasFormat(itemsType)) {
        result.kind = TransferKind::ServerItems;
        const std::optional<std::vector<service::TransferRecord>> records =
            service::ParseHdropEx(View(data->data(itemsType)));
        if (!records) {
            return result;
        }
        for (const service::TransferRecord& record : *records) {
            result.items.push_back(IdNameRecord{static_cast<int>(record.kind), record.path});
        }
        const QString fromType = TransferMimeType(service::kFormatFromPath);
        if (data->hasFormat(fromType)) {
            // The source folder is optional: a block that does not parse counts as an empty path
            // and leaves the items readable.
            result.sourcePath = service::ReadTextBlock(View(data->data(fromType))).value_or("");
        }
        const QString titlesType = TransferMimeType(service::kFormatFolvaneTitle);
        if (data->hasFormat(titlesType)) {
            result.titles = service::ParseTitleList(View(data->data(titlesType)));
        }
        result.readable = true;
        return result;
    }
    if (data->hasFormat(kFileListMimeType)) {
        result.kind = TransferKind::LocalFiles;
        const std::optional<std::vector<std::string>> paths =
            service::ParseUriList(View(data->data(kFileListMimeType)));
        if (!paths) {
            return result;
        }
        for (const std::string& path : *paths) {
            result.items.push_back(IdNameRecord{0, path});
        }
        result.readable = true;
    }
    return result;
}

void PutServerItems(QMimeData& data, const std::vector<IdNameRecord>& items,
                    const std::string& sourcePath, const std::vector<std::string>* titles) {
    std::vector<service::TransferRecord> records;
    for (const IdNameRecord& item : items) {
        records.push_back(service::TransferRecord{static_cast<std::uint32_t>(item.id), item.name});
    }
    data.setData(TransferMimeType(service::kFormatHdropEx), Bytes(service::BuildHdropEx(records)));
    data.setData(TransferMimeType(service::kFormatFromPath),
                 Bytes(service::BuildTextBlock(sourcePath)));
    // Without titles the format is left out altogether, so ReadTransferData reports no list rather
    // than an empty one.
    if (titles != nullptr) {
        data.setData(TransferMimeType(service::kFormatFolvaneTitle),
                     Bytes(service::BuildTitleList(*titles)));
    }
}

QClipboard* SystemClipboard() {
    // The cast gives null both for a missing application and for one without a GUI, which has no
    // clipboard to ask for.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::clipboard()
               : nullptr;
}

} // namespace dokubox
