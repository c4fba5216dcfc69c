#pragma once
// The fixed places of the folder kinds below the school server's WebDAV root.
// Every path is built afresh from the controller's start values at the time
// of the call:
//   P = ServerURL + "/" + root ("dav") + "/"
//   area 0: P + "pub/<sid>/"   area 1: P + "dx/<sid>/"
//   area 2: P + "sys/<sid>/"   area 3: P + "dx/"
// Ids and subfolders that would add path elements of their own ("/", "..",
// control bytes) give an empty path, which no request accepts, and so does
// a ServerURL that names no server. The names are joined by the server
// address's own builder (service::ServerAddress::Below).

#include <initializer_list>
#include <string>
#include <string_view>

namespace dokubox {

class CFolderController;

class CServerPathBuilder {
public:
    explicit CServerPathBuilder(const CFolderController& owner) : owner(owner) {}
    virtual ~CServerPathBuilder() = default;

    // Empty for an area other than 0 to 3.
    std::string GetAreaBase(int area) const;
    std::string GetPersonalFolderPath(const std::string& userId) const;
    std::string GetSchoolSharedPath() const;
    std::string GetTeacherSharedPath() const;
    // Server type 1: the municipality's own folder, 2: the common one; any
    // other type: empty. No trailing "/".
    std::string GetMunicipalitySharedPath() const;
    std::string GetPersonalBinderPath(const std::string& userId,
                                      const std::string& subfolder) const;
    std::string GetClassBinderPath(int grade, int classId, const std::string& subfolder) const;
    // No trailing "/".
    std::string GetResourceRoomPath() const;

private:
    // The address of the names below the area's folder; empty for an area
    // other than 0 to 3 or a name that is no single safe path element.
    std::string Below(int area, std::initializer_list<std::string_view> names, bool folder) const;

    const CFolderController& owner;
};

} // namespace dokubox
