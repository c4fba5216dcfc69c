#pragma once
// The quadratic-graph program in the test process.

#include "simulations/graphs/quenby/quenby_program.h"

#include "simulations/graphs/framework/tests/graph_app_fixture.h"

namespace simulations::quenby::test_support {

class QuenbyAppTest : public graphs::test_support::GraphAppTest {
protected:
    QuenbyAppTest() : GraphAppTest(QuenbyProgram(), "quenby.ini") {}
};

} // namespace simulations::quenby::test_support
