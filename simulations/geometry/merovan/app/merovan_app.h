#pragma once
// The cube-cutting program: the geometry shell with its INI file, caption,
// quit question and view.

#include "simulations/geometry/merovan/app/merovan_view.h"
#include "simulations/geometry/shell/geometry_shell.h"

namespace simulations::merovan {

using CMerovanDoc = geometry::CGeometryDoc;

class CMerovanApp : public geometry::CGeometryApp {
    Q_OBJECT
public:
    explicit CMerovanApp(common::ResourceModule module = common::ResourceModule());

    CMerovanView* view() {
        return mainFrame() != nullptr ? static_cast<CMerovanView*>(mainFrame()->activeView())
                                      : nullptr;
    }
};

} // namespace simulations::merovan
