/*
 * Hands the geometry shell its settings and a view factory; the factory keeps its own copy of the
 * module for use after construction.
 */
#include "simulations/geometry/rotvak/app/rotvak_app.h"

#include "simulations/geometry/rotvak/view/rotvak_strings.h"

namespace simulations::rotvak {

CRotvakApp::CRotvakApp(common::ResourceModule module)
    : CGeometryApp(geometry::ShellProgram{".\\Rotvak.ini", std::string(kRotvakCaption),
                                          std::string(RotvakString(IDS_QUIT_QUESTION))},
                   [module](QWidget* parent) { return new CRotvakView(module, parent); }) {}

} // namespace simulations::rotvak
