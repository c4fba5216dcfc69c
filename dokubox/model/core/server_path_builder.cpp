#include "dokubox/model/core/server_path_builder.h"

#include "dokubox/model/core/folder_controller.h"
#include "service/text/path_util.h"

namespace dokubox {

std::string CServerPathBuilder::GetAreaBase(int area) const {
    const std::string root = owner.GetStartValues().serverUrl + "/" + owner.GetDavRootName() + "/";
    const std::string id = std::to_string(owner.GetSchoolId());
    switch (area) {
    case 0:
        return root + "pub/" + id + "/";
    case 1:
        return root + "dx/" + id + "/";
    case 2:
        return root + "sys/" + id + "/";
    case 3:
        return root + "dx/";
    default:
        return {};
    }
}

std::string CServerPathBuilder::GetPersonalFolderPath(const std::string& userId) const {
    if (!service::IsSafePathElement(userId)) {
        return {};
    }
    return GetAreaBase(1) + "usr/" + userId + "/";
}

std::string CServerPathBuilder::GetSchoolSharedPath() const {
    return GetAreaBase(1) + "typ/school/";
}

std::string CServerPathBuilder::GetTeacherSharedPath() const {
    return GetAreaBase(1) + "typ/teacher/";
}

std::string CServerPathBuilder::GetMunicipalitySharedPath() const {
    const StartValues& values = owner.GetStartValues();
    if (values.serverType == 1) {
        return GetAreaBase(3) + std::to_string(100000LL + values.groupId) + "/typ/teacher";
    }
    if (values.serverType == 2) {
        return GetAreaBase(3) + "0/typ/teacher";
    }
    return {};
}

std::string CServerPathBuilder::GetPersonalBinderPath(const std::string& userId,
                                                      const std::string& subfolder) const {
    if (!service::IsSafePathElement(userId) ||
        (!subfolder.empty() && !service::IsSafePathElement(subfolder))) {
        return {};
    }
    std::string path = GetAreaBase(2) + "usr/" + userId + "/folvane/";
    if (!subfolder.empty()) {
        path += subfolder + "/";
    }
    return path;
}

std::string CServerPathBuilder::GetClassBinderPath(int grade, int classId,
                                                   const std::string& subfolder) const {
    if (!subfolder.empty() && !service::IsSafePathElement(subfolder)) {
        return {};
    }
    std::string path = GetAreaBase(2) + "typ/school/" + std::to_string(grade) + "/" +
                       std::to_string(classId) + "/folvane/";
    if (!subfolder.empty()) {
        path += subfolder + "/";
    }
    return path;
}

std::string CServerPathBuilder::GetResourceRoomPath() const {
    return GetAreaBase(0) + "typ/school";
}

} // namespace dokubox
