#pragma once
// The records that travel in the server scripts' replies. Texts are code page
// 932 bytes, as the server sends them.

#include <string>

namespace dokubox {

// The value of a resource-room request's "func" key.
enum ResourceRoomFunc {
    RR_SEARCH = 0,
    RR_REQUEST_REGISTRATION = 1,
    RR_REGISTER = 2,
    RR_DELETE_DATA = 3,
    RR_DELETE_FOLDER = 4,
    RR_CREATE_FOLDER = 5,
    RR_DETAIL = 6,
    RR_RENAME_DATA_TITLE = 7,
    RR_RENAME_FOLDER = 8,
};

// One row of a resource-room search or detail reply.
struct ResourceRoomItem {
    int isFolder = 0;   // 1 for a folder, 0 for a data item
    std::string folder; // a folder's own name; for a data item its hidden folder
    std::string file;   // the data item's file; may be empty for a folder
    std::string title;
    std::string author;
    int registered = 0; // seconds since 1970

    bool operator==(const ResourceRoomItem&) const = default;
};

// One entry of a year, grade or class list.
struct IdNameRecord {
    int id = 0;
    std::string name;

    bool operator==(const IdNameRecord&) const = default;
};

// One entry of a pupil list; the id is the server's text.
struct StudentRecord {
    std::string id;
    std::string name;

    bool operator==(const StudentRecord&) const = default;
};

// The home-folder setting of a user. kind 0 means that no home is set.
struct HomeFolderInfo {
    int kind = 0;        // node kind of the home folder
    std::string path;    // its server path
    std::string homeKey; // the key the home node finds the place again by

    bool operator==(const HomeFolderInfo&) const = default;
};

// What the retrieve script is told of a material chosen as an exercise.
struct RetrieveChoice {
    int userType = 0;
    std::string userId;    // "UserID" of the start command
    std::string requestId; // "RequestID" of the start command
    std::string pathName;  // the material's server path
    std::string fileName;  // its display name
};

} // namespace dokubox
