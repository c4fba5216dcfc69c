// The template mark of binder documents: the client's own WebDAV property
// "template" (namespace "QIMB:") of a server file.

#include "dokubox/model/core/folder_controller.h"
#include "dokubox/model/ops/dav_ops.h"
#include "dokubox/model/ops/folder_ops.h"
#include "dokubox/server/dav/dav_session.h"
#include "service/text/path_util.h"

namespace dokubox {

bool CFolderOps::GetTemplateFlag(const std::string& url, int* isTemplate) {
    if (isTemplate != nullptr) {
        *isTemplate = 0;
    }
    if (!service::IsHttpUrl(url)) {
        return false;
    }
    DavEntry entry;
    const int status = c.GetDavSession().StatPath(url, entry);
    if (status < 0) {
        return false;
    }
    if (status == kDavOk && isTemplate != nullptr) {
        *isTemplate = entry.IsTemplate();
    }
    return true;
}

bool CFolderOps::SetTemplateFlag(const std::string& url, int on) {
    if (!service::IsHttpUrl(url)) {
        return false;
    }
    // A server that keeps no dead properties (nginx) refuses it: the user
    // is told, as of any request that failed, and the file stays as it was.
    const int status = c.GetDavSession().SetTemplateProperty(url, on);
    if (status < 0) {
        c.ShowWarning("%s", GetDavErrorText(status).c_str());
        return false;
    }
    return true;
}

} // namespace dokubox
