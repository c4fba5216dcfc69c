// The resource-room script: folders are the WebDAV folders below a location;
// a registered data item is a row of the database plus the hidden folder
// ".!" + its registration name, which holds its files.

#include "outside/school-scripts/scripts.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace outside::school {

namespace {

constexpr char kMagic[] = "DOKUBIX_QUERY_DR";
constexpr char kHidden[] = ".!";

struct Location {
    std::string key; // relative to the WebDAV root, ending with "/"
    fs::path folder;
};

long long Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Replies are tab-separated lines, so a tab or line break inside a value would shift the columns
// or split the row. The bytes are read as unsigned because UTF-8 bytes from 0x80 up can be
// negative as plain char and would count as below 0x20.
bool HasControl(const std::string& text) {
    for (const unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

// A folder name a user may give: one path segment, not hidden.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
           name[0] != '.' && !HasControl(name);
}

// The location of a "path" field: a URL below the WebDAV prefix whose
// segments stay inside the document root.
std::optional<Location> ResolveLocation(const DavPlace& dav, const std::string& url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return std::nullopt;
    const std::size_t slash = url.find('/', scheme + 3);
    if (slash == std::string::npos)
        return std::nullopt;
    const std::string path = url.substr(slash);
    if (path.rfind(dav.prefix, 0) != 0 || path.back() != '/' || HasControl(path))
        return std::nullopt;
    const std::string rel = path.substr(dav.prefix.size());
    std::size_t start = 0;
    // With the prefix "/dav/" the path "/dav/a/b/" leaves rel "a/b/", tested as "a" and "b". The
    // path had to end with a slash, so find meets one for each segment and never returns npos. An
    // empty rel, the root itself, skips the loop.
    while (start < rel.size()) {
        const std::size_t end = rel.find('/', start);
        const std::string segment = rel.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..")
            return std::nullopt;
        start = end + 1;
    }
    Location location{rel, fs::path(dav.root) / rel};
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(location.folder, ec)))
        return std::nullopt;
    return location;
}

std::string Header(int func) {
    return std::string(kMagic) + "\n" + std::to_string(func) + "\n";
}
std::string Ok(int func) {
    return Header(func) + "OK\n";
}
std::string Ng(int func, const std::string& why) {
    return Header(func) + "NG\n" + why + "\n";
}

// Reads the columns by position, so the SELECT lists in Search and Detail must keep the same
// order. The leading 0 marks a data item, where FolderRow writes 1. The database holds the bare
// registration name, and the hidden mark is put back here.
std::string ItemRow(Statement& row, bool withKeywords) {
    // folder, title, author, file, registered, keywords
    std::string line = "0\t" + row.Text(1) + "\t" + row.Text(2) + "\t" + kHidden + row.Text(0) +
                       "\t" + row.Text(3) + "\t" + std::to_string(row.Int(4));
    if (withKeywords) {
        // The keyword text holds one keyword per line (CR separated).
        const std::string keywords = row.Text(5);
        // For "a", CR, "b" the first pass takes 0 to 1; the second starts at 2, finds no CR, and
        // min turns npos into the size 3, giving "b". A CR at the very end adds no empty column.
        for (std::size_t start = 0; start < keywords.size();) {
            const std::size_t end = std::min(keywords.find('\r', start), keywords.size());
            line += "\t" + keywords.substr(start, end - start);
            start = end + 1;
        }
    }
    return line + "\n";
}

// A folder made by CreateFolder has its creation time in rr_folders. One made in another way, such
// as directly over WebDAV, has no row and gets its modification time from the disk, or 0 when stat
// fails.
long long FolderTime(SchoolDb& db, const Location& at, const std::string& name) {
    Statement known =
        db.Prepare("SELECT created FROM rr_folders WHERE location = ?1 AND name = ?2");
    known.Bind(1, at.key).Bind(2, name);
    if (known.Step())
        return known.Int(0);
    struct stat info {};
    const std::string path = (at.folder / name).string();
    return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_mtime) : 0;
}

// Fills the same positions as ItemRow, with author and file blank and the folder name also
// standing as the title.
std::string FolderRow(SchoolDb& db, const Location& at, const std::string& name) {
    return "1\t" + name + "\t\t" + name + "\t\t" + std::to_string(FolderTime(db, at, name)) + "\n";
}

std::string Search(SchoolDb& db, const Location& at) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(at.folder)) {
        const std::string name = entry.path().filename().string();
        // Item folders start with a dot and drop out here. Items are listed from rr_items below,
        // so a name that was requested but not yet registered does not show.
        if (entry.is_directory() && !entry.is_symlink() && IsPlainName(name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::string reply = Ok(0);
    for (const std::string& name : names)
        reply += FolderRow(db, at, name);
    Statement items =
        db.Prepare("SELECT folder, title, author, file, registered, keywords FROM rr_items "
                   "WHERE location = ?1 ORDER BY registered, folder");
    items.Bind(1, at.key);
    while (items.Step())
        reply += ItemRow(items, false);
    return reply + "END\n";
}

// Claims a name by creating its hidden folder, which fails when the folder exists, so two requests
// that draw the same name cannot both get it. For time 1700000000 and remainder 42 the name is
// r1700000000_42 and the folder .!r1700000000_42. The reply carries the bare name, which Register
// expects back as its folder field.
std::string RequestRegistration(SchoolDb& db, const Location& at) {
    std::random_device random;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const std::string name =
            "r" + std::to_string(Now()) + "_" + std::to_string(random() % 100000);
        std::error_code ec;
        if (!fs::create_directory(at.folder / (kHidden + name), ec) || ec)
            continue;
        db.Prepare("INSERT INTO rr_names VALUES (?1, ?2, ?3)")
            .Bind(1, at.key)
            .Bind(2, name)
            .Bind(3, Now())
            .Run();
        return Ok(1) + name + "\n";
    }
    return Ng(1, "no free name");
}

std::string Register(SchoolDb& db, const Location& at, const ScriptRequest& request) {
    const std::string folder = Field(request, "folder");
    for (const char* key : {"title", "author", "file", "folder"})
        if (HasControl(Field(request, key)))
            return Ng(2, "control character");
    // The name must have been issued for this location by RequestRegistration. DeleteData leaves
    // the rr_names row in place, so it is the directory test that refuses the name of an item
    // whose folder is gone.
    Statement issued = db.Prepare("SELECT 1 FROM rr_names WHERE location = ?1 AND name = ?2");
    issued.Bind(1, at.key).Bind(2, folder);
    if (!issued.Step() || !fs::is_directory(at.folder / (kHidden + folder)))
        return Ng(2, "unknown registration name");
    const std::string file = Field(request, "file");
    if (file.empty() || file.find('/') != std::string::npos)
        return Ng(2, "bad file name");
    // The key is location and folder, so registering the same name again replaces the item's row.
    // The keywords are not tested for control characters because CR separates them. A sid that
    // does not start with a number is stored as 0.
    db.Prepare("INSERT OR REPLACE INTO rr_items VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .Bind(1, at.key)
        .Bind(2, folder)
        .Bind(3, Field(request, "title"))
        .Bind(4, Field(request, "author"))
        .Bind(5, file)
        .Bind(6, Field(request, "keywd"))
        .Bind(7, std::atoll(Field(request, "sid").c_str()))
        .Bind(8, request.login)
        .Bind(9, Now())
        .Run();
    return Ok(2);
}

// The registration name of a hidden item folder ".!" + name.
std::optional<std::string> ItemName(const std::string& folder) {
    // ".!r17_5" gives "r17_5"; the bare mark, or a name without it, gives nothing. The plain-name
    // test on the rest keeps out slashes, so callers can join the folder to the location as one
    // segment.
    if (folder.rfind(kHidden, 0) != 0 || folder.size() <= 2)
        return std::nullopt;
    const std::string name = folder.substr(2);
    if (!IsPlainName(name))
        return std::nullopt;
    return name;
}

std::string DeleteData(SchoolDb& db, const Location& at, const std::string& folder) {
    const std::optional<std::string> name = ItemName(folder);
    if (!name)
        return Ng(3, "not a data item");
    db.Prepare("DELETE FROM rr_items WHERE location = ?1 AND folder = ?2")
        .Bind(1, at.key)
        .Bind(2, *name)
        .Run();
    // The row count guards the disk: without a registered row the folder is left alone, so one
    // still waiting for Register is not removed.
    if (db.Changes() == 0)
        return Ng(3, "no such data item");
    std::error_code ec;
    fs::remove_all(at.folder / folder, ec);
    return Ok(3);
}

// Rows of everything below a folder move with it or go with it.
void ForEachTable(SchoolDb& db, const std::string& oldPrefix, const std::string* newPrefix) {
    // A null newPrefix chooses DELETE and a given one UPDATE. SQL cannot bind a table name, so the
    // names are joined into the text from this fixed list and must never come from a request.
    for (const char* table : {"rr_items", "rr_folders", "rr_names"}) {
        const std::string where = " WHERE substr(location, 1, ?2) = ?1";
        const std::string sql = newPrefix
                                    ? std::string("UPDATE ") + table +
                                          " SET location = ?3 || substr(location, ?2 + 1)" + where
                                    : std::string("DELETE FROM ") + table + where;
        Statement statement = db.Prepare(sql.c_str());
        statement.Bind(1, oldPrefix).Bind(2, static_cast<long long>(oldPrefix.size()));
        if (newPrefix)
            statement.Bind(3, *newPrefix);
        statement.Run();
    }
}

std::string DeleteFolder(SchoolDb& db, const Location& at, const std::string& folder) {
    // An empty name joined to the location would be the location itself, so the plain-name test
    // must come before remove_all. symlink_status does not follow a link, so a link to a directory
    // is refused as well.
    if (!IsPlainName(folder) || !fs::is_directory(fs::symlink_status(at.folder / folder)))
        return Ng(4, "no such folder");
    std::error_code ec;
    fs::remove_all(at.folder / folder, ec);
    if (ec)
        return Ng(4, "cannot delete");
    ForEachTable(db, at.key + folder + "/", nullptr);
    db.Prepare("DELETE FROM rr_folders WHERE location = ?1 AND name = ?2")
        .Bind(1, at.key)
        .Bind(2, folder)
        .Run();
    return Ok(4);
}

std::string CreateFolder(SchoolDb& db, const Location& at, const std::string& folder) {
    std::error_code ec;
    // create_directory returns false without setting ec when the directory already exists, so both
    // are tested and an existing folder keeps its recorded time.
    if (!IsPlainName(folder) || !fs::create_directory(at.folder / folder, ec) || ec)
        return Ng(5, "cannot create the folder");
    ::chmod((at.folder / folder).c_str(), 0755);
    db.Prepare("INSERT OR REPLACE INTO rr_folders VALUES (?1, ?2, ?3)")
        .Bind(1, at.key)
        .Bind(2, folder)
        .Bind(3, Now())
        .Run();
    return Ok(5);
}

std::string Detail(SchoolDb& db, const Location& at, const std::string& folder) {
    if (const std::optional<std::string> name = ItemName(folder)) {
        Statement item =
            db.Prepare("SELECT folder, title, author, file, registered, keywords FROM rr_items "
                       "WHERE location = ?1 AND folder = ?2");
        item.Bind(1, at.key).Bind(2, *name);
        if (!item.Step())
            return Ng(6, "no such data item");
        return Ok(6) + ItemRow(item, true) + "END\n";
    }
    if (!IsPlainName(folder) || !fs::is_directory(fs::symlink_status(at.folder / folder)))
        return Ng(6, "no such folder");
    return Ok(6) + FolderRow(db, at, folder) + "END\n";
}

std::string RenameTitle(SchoolDb& db, const Location& at, const std::string& folder,
                        const std::string& title) {
    const std::optional<std::string> name = ItemName(folder);
    if (!name || title.empty() || HasControl(title))
        return Ng(7, "bad title");
    db.Prepare("UPDATE rr_items SET title = ?3 WHERE location = ?1 AND folder = ?2")
        .Bind(1, at.key)
        .Bind(2, *name)
        .Bind(3, title)
        .Run();
    // SQLite counts a matched row even when the new title equals the old one, so 0 means that no
    // such item is registered here.
    return db.Changes() ? Ok(7) : Ng(7, "no such data item");
}

std::string RenameFolder(SchoolDb& db, const Location& at, const std::string& folder,
                         const std::string& newName) {
    if (!IsPlainName(folder) || !IsPlainName(newName))
        return Ng(8, "bad name");
    std::error_code ec;
    // On POSIX systems a rename may replace an empty directory, so an existing target is refused
    // first. symlink_status also notices a link whose own target is missing.
    if (!fs::is_directory(fs::symlink_status(at.folder / folder)) ||
        fs::exists(fs::symlink_status(at.folder / newName)))
        return Ng(8, "cannot rename");
    fs::rename(at.folder / folder, at.folder / newName, ec);
    if (ec)
        return Ng(8, "cannot rename");
    const std::string newPrefix = at.key + newName + "/";
    ForEachTable(db, at.key + folder + "/", &newPrefix);
    // The folder's own row is stored under its parent's location, outside the prefix given to
    // ForEachTable, so its name is changed separately. A folder without a row matches nothing,
    // which is no error.
    db.Prepare("UPDATE rr_folders SET name = ?3 WHERE location = ?1 AND name = ?2")
        .Bind(1, at.key)
        .Bind(2, folder)
        .Bind(3, newName)
        .Run();
    return Ok(8);
}

} // namespace

std::string ResourceRoomScript(SchoolDb& db, const DavPlace& dav, const ScriptRequest& request) {
    const std::string funcText = Field(request, "func");
    const int func =
        funcText.size() == 1 && funcText[0] >= '0' && funcText[0] <= '8' ? funcText[0] - '0' : -1;
    if (func < 0)
        return std::string(kMagic) + "\n" + funcText + "\nNG\nunknown func\n";
    const std::optional<Location> at = ResolveLocation(dav, Field(request, "path"));
    if (!at)
        return Ng(func, "no such location");
    const std::string folder = Field(request, "folder");
    // Begin takes the write lock at once, so no other process can change rows between the lookups
    // and updates of one action. NG replies are committed too. An exception skips Commit, and
    // closing the database then rolls the rows back. The row in received was written before Begin
    // and stays.
    db.Begin();
    std::string reply;
    switch (func) {
    case 0:
        reply = Search(db, *at);
        break;
    case 1:
        reply = RequestRegistration(db, *at);
        break;
    case 2:
        reply = Register(db, *at, request);
        break;
    case 3:
        reply = DeleteData(db, *at, folder);
        break;
    case 4:
        reply = DeleteFolder(db, *at, folder);
        break;
    case 5:
        reply = CreateFolder(db, *at, folder);
        break;
    case 6:
        reply = Detail(db, *at, folder);
        break;
    case 7:
        reply = RenameTitle(db, *at, folder, Field(request, "newname"));
        break;
    default:
        reply = RenameFolder(db, *at, folder, Field(request, "newname"));
        break;
    }
    db.Commit();
    return reply;
}

} // namespace outside::school
