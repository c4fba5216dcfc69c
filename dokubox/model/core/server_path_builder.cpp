/*
 * Turns an area number and a list of names into a server address. The public getters only choose
 * the area, the names and the trailing slash; Below puts the WebDAV root, the area's folder and,
 * where the area has one, the school id in front and lets the server address join them. An empty
 * result means that there is no such place.
 */
#include "dokubox/model/core/server_path_builder.h"

#include "dokubox/model/core/folder_controller.h"

#include <optional>
#include <string_view>
#include <vector>

namespace dokubox {

namespace {

// The folder of the area below the WebDAV root ("dx/<sid>" and its like).
struct Area {
    std::string_view name;
    bool ofSchool; // the school's own folder below it
};

// Areas 1 and 3 share the folder "dx"; they differ in whether the school id follows it.
std::optional<Area> AreaOf(int area) {
    switch (area) {
    case 0:
        return Area{"pub", true};
    case 1:
        return Area{"dx", true};
    case 2:
        return Area{"sys", true};
    case 3:
        return Area{"dx", false};
    default:
        return std::nullopt;
    }
}

} // namespace

std::string CServerPathBuilder::Below(int area, std::initializer_list<std::string_view> names,
                                      bool folder) const {
    const std::optional<Area> place = AreaOf(area);
    if (!place) {
        return {};
    }
    // These strings need names of their own: path holds only views, which must stay valid until
    // the address is joined.
    const std::string root = owner.GetDavRootName();
    const std::string id = std::to_string(owner.GetSchoolId());
    std::vector<std::string_view> path{root, place->name};
    if (place->ofSchool) {
        path.push_back(id);
    }
    path.insert(path.end(), names);
    return owner.GetStartValues().server.Below(path, folder);
}

std::string CServerPathBuilder::GetAreaBase(int area) const {
    return Below(area, {}, true);
}

// For school 12 and user "34" this gives P + "dx/12/usr/34/", with P as in the header.
std::string CServerPathBuilder::GetPersonalFolderPath(const std::string& userId) const {
    return Below(1, {"usr", userId}, true);
}

std::string CServerPathBuilder::GetSchoolSharedPath() const {
    return Below(1, {"typ", "school"}, true);
}

std::string CServerPathBuilder::GetTeacherSharedPath() const {
    return Below(1, {"typ", "teacher"}, true);
}

std::string CServerPathBuilder::GetMunicipalitySharedPath() const {
    const StartValues& values = owner.GetStartValues();
    if (values.serverType == 1) {
        // Area 3 carries no school id, so the municipality's number takes that position: group
        // 1234 gives P + "dx/101234/typ/teacher". The sum is made in long long, so a large groupId
        // cannot overflow an int.
        return Below(3, {std::to_string(100000LL + values.groupId), "typ", "teacher"}, false);
    }
    if (values.serverType == 2) {
        return Below(3, {"0", "typ", "teacher"}, false);
    }
    return {};
}

std::string CServerPathBuilder::GetPersonalBinderPath(const std::string& userId,
                                                      const std::string& subfolder) const {
    // An empty subfolder stands for the "folvane" folder itself, so the name is left out instead
    // of being passed as an empty path element.
    return subfolder.empty() ? Below(2, {"usr", userId, "folvane"}, true)
                             : Below(2, {"usr", userId, "folvane", subfolder}, true);
}

std::string CServerPathBuilder::GetClassBinderPath(int grade, int classId,
                                                   const std::string& subfolder) const {
    // Named for the same reason as in Below: the views in the list refer to them.
    const std::string gradeName = std::to_string(grade);
    const std::string className = std::to_string(classId);
    return subfolder.empty()
               ? Below(2, {"typ", "school", gradeName, className, "folvane"}, true)
               : Below(2, {"typ", "school", gradeName, className, "folvane", subfolder}, true);
}

std::string CServerPathBuilder::GetResourceRoomPath() const {
    return Below(0, {"typ", "school"}, false);
}

} // namespace dokubox
