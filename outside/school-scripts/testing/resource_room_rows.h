#pragma once
// What the resource-room stand-in holds after a registration, as tests
// compare it: the rows of a resource-room folder with the content of their
// hidden folders, and the hidden folders themselves.

#include "outside/school-scripts/school_db.h"
#include "outside/school-scripts/school_scripts_server.h"
#include "outside/school-server/school_server.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace outside::test_support {

// The files below a local folder, as "path=content" (folders end in "/"),
// sorted.
inline std::vector<std::string> TreeOf(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> found;
    if (!fs::is_directory(folder)) {
        return found;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = fs::relative(entry.path(), folder).string();
        if (entry.is_directory()) {
            found.push_back(path + "/");
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        found.push_back(path + "=" + std::string(std::istreambuf_iterator<char>(in), {}));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The rows of a resource-room folder (location: below the WebDAV root,
// ending in "/"), in the order of registration: "title|author|file|keywords
// =>" each, followed by the hidden folder's content as TreeOf gives it.
inline std::vector<std::string> RegisteredRows(const SchoolServer& server,
                                               const std::string& location) {
    school::SchoolDb db(SchoolDatabasePath(server), "");
    auto rows = db.Prepare("SELECT folder, title, author, file, keywords FROM rr_items "
                           "WHERE location = ?1 ORDER BY registered, rowid");
    rows.Bind(1, location);
    std::vector<std::string> found;
    while (rows.Step()) {
        std::string line =
            rows.Text(1) + "|" + rows.Text(2) + "|" + rows.Text(3) + "|" + rows.Text(4) + " =>";
        for (const std::string& file :
             TreeOf(server.DavRoot() + "/" + location + ".!" + rows.Text(0))) {
            line += " " + file;
        }
        found.push_back(line);
    }
    return found;
}

// The hidden folders (".!" names) of a resource-room folder.
inline std::vector<std::string> HiddenFolders(const SchoolServer& server,
                                              const std::string& location) {
    std::vector<std::string> found;
    for (const auto& entry :
         std::filesystem::directory_iterator(server.DavRoot() + "/" + location)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".!", 0) == 0) {
            found.push_back(name);
        }
    }
    return found;
}

} // namespace outside::test_support
