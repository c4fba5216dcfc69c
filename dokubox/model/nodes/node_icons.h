#pragma once
// The node icons of the folder tree and the list, 20 pictures in a fixed
// order so that an index names the same picture in the small (16 x 16) and
// the large (32 x 32) list. The node classes return these indexes.

#include <QIcon>
#include <vector>

namespace dokubox {

enum NodeIcon {
    ICON_FOLDER_CLOSED = 0,
    ICON_FOLDER_OPEN = 1,
    ICON_ROOT = 2,
    ICON_HOME = 3,
    ICON_YEAR = 4,
    ICON_GRADE = 5,
    ICON_CLASS = 6,
    ICON_PUPIL = 7,
    ICON_FOLDER_AREA = 8,
    ICON_PUPIL_FOLDER_LIST = 9,
    ICON_PERSONAL_FOLDER = 10,
    ICON_SCHOOL_SHARED = 11,
    ICON_TEACHER_SHARED = 12,
    ICON_BINDER_DOCUMENT = 13,
    ICON_BINDER_AREA = 14,
    ICON_PUPIL_BINDER_LIST = 15,
    ICON_PERSONAL_BINDER = 16,
    ICON_CLASS_BINDER = 17,
    ICON_RESOURCE_ROOM = 18,
    ICON_MUNICIPALITY_SHARED = 19,
    NODE_ICON_COUNT = 20,
};

class CNodeImageList {
public:
    explicit CNodeImageList(int iconSize) : iconSize(iconSize) {}
    int IconSize() const { return iconSize; }
    int Count() const { return static_cast<int>(icons.size()); }
    // Null for an index out of range; drawn at its first ask (a tree shows
    // a few of the pictures, and a start waits for none of them).
    QIcon Icon(int index) const;
    // Makes the 20 pictures at this list's size; needs a QGuiApplication
    // when they are asked for.
    void Load();

private:
    int iconSize;
    mutable std::vector<QIcon> icons; // a null one is not drawn yet
};

} // namespace dokubox
