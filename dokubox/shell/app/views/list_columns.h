#pragma once
// The column model of the file list: the three column layouts and the sort
// order of each. Knows nothing of widgets.
//
// Sort rules: folders and files are kept apart, and each group is ordered
// by the key of the sort column (names by the locale collation, sizes and
// times as numbers). An ascending sort puts folders first and each group in
// ascending key order; a descending sort is its exact reverse. A sort
// compares keys made once per row (SortKey), so that a name is collated once
// rather than at every comparison.

#include "dokubox/model/core/view_interfaces.h"

#include <string>
#include <vector>

namespace dokubox {

class CFolderNode;

enum class ColumnAlign { Left, Right, Center };

struct ListColumnLayout {
    std::string header; // code page 932
    int width;          // pixels
    ColumnAlign align;
    // A text the column is never too narrow for, whatever the font (code
    // page 932); empty when the width alone counts.
    std::string widest = {};
};

// The layout of LIST_COLUMN_MODE 0 to 2; empty for any other value.
const std::vector<ListColumnLayout>& ColumnLayout(int mode);

class CFileListColumns {
public:
    virtual ~CFileListColumns() = default;

    int GetMode() const { return mode; }
    void SetMode(int newMode) { mode = newMode; }

    // The node's key in a sort of `column` (-1 before the first sort): two
    // keys compared as bytes give the order of an ascending sort (a
    // descending one is its reverse). Empty, so that all compare equal, when
    // no mode is set. A node that is gone (null) counts as a file with empty
    // texts and zero values.
    std::string SortKey(const CFolderNode* node, int column) const;

private:
    std::string Part(const CFolderNode* node, int column) const;

    int mode = -1;
};

} // namespace dokubox
