#pragma once
// The binder's program icon (icon 128), drawn in code: a binder's cover
// with its rings.

#include <QIcon>

namespace folvane {

QIcon MakeProgramIcon();

} // namespace folvane
