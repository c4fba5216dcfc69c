#pragma once
// The folder client's window icon, drawn in code at the small and large sizes.

#include <QIcon>

namespace dokubox {

QIcon MakeProgramIcon();

} // namespace dokubox
