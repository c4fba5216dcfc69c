/*
 * Configures the geometry shell and passes it a factory for the view; the factory holds its own
 * copy of the module, so it does not depend on the parameter's lifetime.
 */
#include "simulations/geometry/merovan/app/merovan_app.h"

#include "simulations/geometry/merovan/view/merovan_strings.h"

namespace simulations::merovan {

CMerovanApp::CMerovanApp(common::ResourceModule module)
    : CGeometryApp(geometry::ShellProgram{".\\Roverad.ini", std::string(kMerovanCaption),
                                          std::string(MerovanString(IDS_QUIT_QUESTION))},
                   [module](QWidget* parent) { return new CMerovanView(module, parent); }) {}

} // namespace simulations::merovan
