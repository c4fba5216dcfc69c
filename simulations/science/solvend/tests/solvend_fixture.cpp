/*
 * Drives the program through mouse events: Start launches it, Click and Move aim at points of the
 * view, and Place and BuildOneLoop combine them to lay parts on the board. Start has to succeed
 * before the others, since they reach the view through app.
 */
#include "simulations/science/solvend/tests/solvend_fixture.h"

#include <QTest>

#include <fstream>

namespace simulations::solvend::test_support {

SolvendAppTest::~SolvendAppTest() {
    if (app) {
        app->m_bCloseRequested = 1; // no question while the test ends
        if (app->mainFrame())
            app->mainFrame()->close();
        app->ExitInstance();
    }
    app.reset();
}

bool SolvendAppTest::Start(const char* ini, std::vector<const char*> args,
                           common::ResourceModule module) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program starts.
    if (ini)
        std::ofstream(work.file("Solvend.ini"), std::ios::binary) << ini;
    app = std::make_unique<CSolvendApp>();
    if (!app->InitInstance(static_cast<int>(args.size()), args.data(), std::move(module)))
        return false;
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame()));
    return true;
}

void SolvendAppTest::Click(QPoint pt, Qt::MouseButton button) {
    QTest::mouseMove(view(), pt);
    QTest::mouseClick(view(), button, Qt::NoModifier, pt);
}

void SolvendAppTest::Move(QPoint pt) {
    QTest::mouseMove(view(), pt);
}

void SolvendAppTest::Place(int paletteRow, int paletteColumn, int column, int row) {
    Click(PalettePoint(paletteRow, paletteColumn));
    ASSERT_TRUE(screen().carrying());
    Move(CellPoint(column, row) - QPoint(20, 0));
    Move(CellPoint(column, row));
    Click(CellPoint(column, row));
    ASSERT_FALSE(screen().carrying());
}

// Relies on the horizontal parts a fresh start offers: palette place (6, 1) then gives code 1 + 12
// + 14 = 27.
void SolvendAppTest::BuildOneLoop() {
    Place(1, 0, 1, 1); // ┌
    Place(5, 0, 2, 1); // switch
    Place(6, 1, 3, 1); // ammeter
    Place(1, 1, 4, 1); // ┐
    Place(0, 0, 1, 2); // │
    Place(0, 0, 4, 2); // │
    Place(2, 0, 1, 3); // └
    Place(5, 1, 2, 3); // dry cell
    Place(7, 0, 3, 3); // 10 ohm
    Place(2, 1, 4, 3); // ┘
}

} // namespace simulations::solvend::test_support
