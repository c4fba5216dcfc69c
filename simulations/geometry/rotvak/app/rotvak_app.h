#pragma once
// The solids-of-revolution program: the geometry shell with its INI file,
// caption, quit question and view.

#include "simulations/geometry/rotvak/app/rotvak_view.h"
#include "simulations/geometry/shell/geometry_shell.h"

namespace simulations::rotvak {

using CRotvakDoc = geometry::CGeometryDoc;

class CRotvakApp : public geometry::CGeometryApp {
    Q_OBJECT
public:
    explicit CRotvakApp(common::ResourceModule module = common::ResourceModule());

    CRotvakView* view() {
        return mainFrame() != nullptr ? static_cast<CRotvakView*>(mainFrame()->activeView())
                                      : nullptr;
    }
};

} // namespace simulations::rotvak
