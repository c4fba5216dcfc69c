#pragma once
// The items a clipboard or a drag carries, in the client's formats: server
// items as "ValtoDokuboxHdropEx" with their source folder
// ("ValtoCopyFromPath") and binder titles ("ValtoCopyFolvaneTitle"), local
// files as the platform's file list ("text/uri-list"). Each registered
// format travels as its own MIME type (service/handoff/clipboard_formats.h).

#include "dokubox/server/scripts/script_records.h"

#include <QString>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QClipboard;
class QMimeData;

namespace dokubox {

// The MIME type of a registered format name.
QString TransferMimeType(std::string_view formatName);
// The platform's list of local files.
extern const char* const kFileListMimeType;

enum class TransferKind {
    Nothing,     // neither server items nor local files are offered
    ServerItems, // id = NODE_KIND, name = server URL
    LocalFiles,  // id 0, name = local path (UTF-8)
};

struct TransferData {
    TransferKind kind = TransferKind::Nothing;
    // False when the offered data are missing or do not hold what their
    // layout says (a foreign block is never trusted); items are then empty.
    bool readable = false;
    std::vector<IdNameRecord> items;
    std::string sourcePath;                         // empty when none came
    std::optional<std::vector<std::string>> titles; // when they came
};

// Server items when they are offered, else local files.
TransferData ReadTransferData(const QMimeData* data);

// Puts the server items, their source folder and, when given, the binder
// titles into the data.
void PutServerItems(QMimeData& data, const std::vector<IdNameRecord>& items,
                    const std::string& sourcePath, const std::vector<std::string>* titles);

// The application's clipboard; null when there is no application.
QClipboard* SystemClipboard();

} // namespace dokubox
