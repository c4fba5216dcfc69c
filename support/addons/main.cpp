// ValtoAddons00: the browser set-up tool. Reads no command line, shows no
// window; all its work is one run of the application object.

#include "support/addons/valto_addons.h"

int main() {
    support::addons::CValtoAddons00App app;
    app.InitInstance();
    return 0;
}
