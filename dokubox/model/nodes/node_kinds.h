#pragma once
// The kinds of folder-client nodes and their flag bits. The numbers travel
// in the clipboard and drag formats and in the home-folder records stored on
// the server, so they must never change.

#include <cstdint>
#include <string>

namespace dokubox {

enum NODE_KIND : std::int32_t {
    NODE_NONE = 0, // no node; as a paste source: a file from the local disk
    NODE_ROOT = 1,
    NODE_FOLDER_AREA = 2,
    NODE_PERSONAL_FOLDER = 3,
    NODE_SCHOOL_SHARED = 4,
    NODE_TEACHER_SHARED = 5,
    NODE_YEAR_TEACHER_SHARED = 6, // reserved: no record carries it
    NODE_DAV_SUBFOLDER = 7,
    NODE_DAV_FILE = 8,
    NODE_BINDER_AREA = 9,
    NODE_PERSONAL_BINDER = 10,
    NODE_CLASS_BINDER = 11,
    NODE_BINDER_SUBFOLDER = 12,
    NODE_BINDER_DOCUMENT = 13,
    NODE_RESOURCE_ROOM = 14,
    NODE_RESOURCE_FOLDER = 15,
    NODE_RESOURCE_ITEM = 16,
    NODE_HOME = 17,
    NODE_CLASS_BINDER_LIST = 18,
    NODE_STUDENT_BINDER_LIST = 19,
    NODE_CLASS_BINDER_YEAR = 20,
    NODE_CLASS_BINDER_GRADE = 21,
    NODE_CLASS_BINDER_OF_CLASS = 22,
    NODE_STUDENT_BINDER_YEAR = 23,
    NODE_STUDENT_BINDER_GRADE = 24,
    NODE_STUDENT_BINDER_CLASS = 25,
    NODE_STUDENT_BINDER = 26,
    NODE_STUDENT_FOLDER_LIST = 27,
    NODE_STUDENT_FOLDER_YEAR = 28,
    NODE_STUDENT_FOLDER_GRADE = 29,
    NODE_STUDENT_FOLDER_CLASS = 30,
    NODE_STUDENT_FOLDER = 31,
    // there is no kind 32
    NODE_MUNICIPALITY_SHARED = 33,
};

using NODE_FLAG = std::uint32_t;

inline constexpr NODE_FLAG NODE_FLAG_FIXED = 0x1;
inline constexpr NODE_FLAG NODE_FLAG_HAS_DATES = 0x2;
inline constexpr NODE_FLAG NODE_FLAG_HAS_SIZE = 0x4;
inline constexpr NODE_FLAG NODE_FLAG_HAS_CHILDREN = 0x10;
inline constexpr NODE_FLAG NODE_FLAG_ABSOLUTE_PATH = 0x20;
inline constexpr NODE_FLAG NODE_FLAG_PATH_ROOT = 0x40;
inline constexpr NODE_FLAG NODE_FLAG_CAN_CREATE_FOLDER = 0x10000;
inline constexpr NODE_FLAG NODE_FLAG_CAN_DELETE = 0x20000;
inline constexpr NODE_FLAG NODE_FLAG_CAN_RENAME = 0x40000;
inline constexpr NODE_FLAG NODE_FLAG_CAN_PASTE = 0x80000;
inline constexpr NODE_FLAG NODE_FLAG_CAN_COPY = 0x100000;
inline constexpr NODE_FLAG NODE_FLAG_STUDENT_READ_ONLY = 0x800000;

// Folders inside a server folder, a binder box or the resource room.
bool IsSubfolderKind(int kind);
// The levels of the class binder boxes' directory: the list, its years,
// grades and classes' boxes.
bool IsClassBinderDirectoryKind(int kind);
// Places that other users can see, and so may be stored as a home folder.
bool CanBeHomeKind(int kind);
// The name a new folder inside a node of this kind starts with (CP932);
// empty where no folder can be made.
const std::string& GetDefaultFolderName(int kind);

} // namespace dokubox
