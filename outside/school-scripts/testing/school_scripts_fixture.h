#pragma once
// GoogleTest fixtures with the script stand-ins running in the test server:
// a server of its own for each test, or one for the whole suite (each test
// then begins with a fresh database and an empty document root).

#include "outside/school-scripts/school_scripts_server.h"
#include "outside/school-server/school_server.h"

namespace outside {

class SchoolScriptsTest : public SchoolServerTest {
protected:
    SchoolServerOptions ServerOptions() const override { return WithSchoolScripts(); }
};

class SharedSchoolScriptsTest : public SharedSchoolServerTest {
protected:
    SchoolServerOptions ServerOptions() const override { return WithSchoolScripts(); }
};

} // namespace outside
