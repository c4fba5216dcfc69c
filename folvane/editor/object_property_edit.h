#pragma once
// The double click's property dialogs of peel seals, sticky notes and the
// question panel: the selection's values into the dialog and, on OK, back
// into the selected objects.

#include "folvane/document/objects/prim.h"

class QWidget;

namespace folvane {

class CPageDocument;
struct SelectionInfo;

// Runs the kind's dialog over owner for the selection summarised in info;
// true when the kind has one (peel seal, sticky note, question panel). An
// OK applies the values to the selected objects.
bool EditObjectProperties(QWidget* owner, CPageDocument& document, SelectionInfo& info,
                          PRIM_KIND kind);

} // namespace folvane
