#include "simulations/science/brevik/model/food_chain.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <utility>

namespace simulations::brevik {
namespace {

// A reproducible generator; values queued with Push come first.
class ScriptedRandom : public RandomSource {
public:
    int Rand() override {
        if (!queued.empty()) {
            const int value = queued.front();
            queued.pop_front();
            return value;
        }
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) & 0x7FFF);
    }
    void Seed(unsigned seed) override {
        state = seed;
        ++seeds;
    }
    void Push(std::initializer_list<int> values) { queued.insert(queued.end(), values); }

    std::deque<int> queued;
    unsigned state = 1;
    int seeds = 0;
};

class FoodChainTest : public ::testing::Test {
protected:
    FoodChainTest() : model(random, [this] { return now; }) {
        model.onMemoryFailure = [this] { ++memoryMessages; };
    }

    // An empty field with the given individuals; the counts follow them.
    void Field(std::vector<std::pair<int, int>> plants, std::vector<std::vector<int>> herbivores,
               std::vector<std::vector<int>> carnivores) {
        model.m_aPlants.clear();
        model.m_aHerbivores.clear();
        model.m_aCarnivores.clear();
        for (auto [x, y] : plants) {
            model.m_aPlants.insert(model.m_aPlants.end(), {W(x), W(y), 0, 0});
        }
        for (const auto& a : herbivores) {
            AddAnimal(model.m_aHerbivores, a);
        }
        for (const auto& a : carnivores) {
            AddAnimal(model.m_aCarnivores, a);
        }
        model.m_nPlants = static_cast<std::uint16_t>(plants.size());
        model.m_nHerbivores = static_cast<std::uint16_t>(herbivores.size());
        model.m_nCarnivores = static_cast<std::uint16_t>(carnivores.size());
        model.m_aHistory = {0, model.m_nPlants, model.m_nHerbivores, model.m_nCarnivores};
    }
    // x, y, then optionally hunger, meals, dx, dy.
    static void AddAnimal(WordArray& array, std::vector<int> words) {
        words.resize(kAnimalWords, 0);
        for (int w : words) {
            array.push_back(W(w));
        }
    }
    static std::uint16_t W(int v) { return static_cast<std::uint16_t>(v); }
    static int Word(const WordArray& array, int index, int word) {
        return static_cast<std::int16_t>(array[static_cast<std::size_t>(index + word)]);
    }

    ScriptedRandom random;
    std::time_t now = 1000000;
    int memoryMessages = 0;
    CFoodChainModel model;
};

// --- geometry

TEST(FoodChainGeometry, PredicatesFollowTheirIntegerRules) {
    // Two circles of radius 18 overlap when the centres are closer than
    // sqrt(4 * 18^2) = 36: the sum of the squared half extents.
    EXPECT_TRUE(CirclesOverlap({0, 0, 36, 36}, {35, 0, 71, 36}));
    EXPECT_FALSE(CirclesOverlap({0, 0, 36, 36}, {36, 0, 72, 36}));
    EXPECT_TRUE(CirclesOverlap({0, 0, 36, 36}, {25, 25, 61, 61})); // 25^2 * 2 = 1250 < 1296
    EXPECT_FALSE(CirclesOverlap({0, 0, 36, 36}, {26, 26, 62, 62}));

    const Box e{0, 0, 40, 20}; // centre (20, 10), radii 20 and 10
    EXPECT_TRUE(PointInEllipse(e, {40, 10}));
    EXPECT_TRUE(PointInEllipse(e, {20, 0}));
    EXPECT_FALSE(PointInEllipse(e, {0, 0}));
    EXPECT_FALSE(PointInEllipse(e, {38, 17}));

    // A corner of the rectangle inside the ellipse, an ellipse point inside
    // the rectangle (right and bottom edges exclusive), or neither.
    EXPECT_TRUE(RectTouchesEllipse({18, 8, 22, 12}, e));
    EXPECT_TRUE(RectTouchesEllipse({40, 9, 60, 11}, e));  // (40, 10) lies in it, no corner does
    EXPECT_FALSE(RectTouchesEllipse({41, 9, 60, 11}, e)); // one pixel right of it
    EXPECT_FALSE(RectTouchesEllipse({0, 0, 3, 3}, e));
}

TEST(FoodChainSettings, SecondsAndPercentagesBecomeTicksAndPixels) {
    EXPECT_EQ(SpeedFromPercent(1), 1.7);
    EXPECT_EQ(SpeedFromPercent(20), 1.7);
    EXPECT_DOUBLE_EQ(SpeedFromPercent(60), 4.996153846153846);
    EXPECT_DOUBLE_EQ(SpeedFromPercent(49), 4.0801923076923075);
    EXPECT_EQ(TicksFromSeconds(19), 76);
    EXPECT_EQ(TicksFromSeconds(1), 4);
}

// --- contact tests

TEST_F(FoodChainTest, ContactTestsReportTheFirstHitInTheirOrder) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> plants;
        std::vector<std::vector<int>> herbivores, carnivores;
        int herbivoreKind, herbivoreOther; // of herbivore 0; -1: no contact
    };
    const Case cases[] = {
        {"left wall", {}, {{12, 100}}, {}, CONTACT_WALL, 0},
        {"top wall", {}, {{100, 12}}, {}, CONTACT_WALL, 1},
        {"right wall", {}, {{407, 100}}, {}, CONTACT_WALL, 2},
        {"bottom wall", {}, {{100, 423}}, {}, CONTACT_WALL, 3},
        {"free", {}, {{100, 100}}, {}, -1, 0},
        {"a carnivore before a plant",
         {{100, 100}},
         {{100, 100}},
         {{110, 110}},
         CONTACT_CARNIVORE,
         0},
        {"a plant before another herbivore",
         {{200, 200}},
         {{190, 190}, {200, 200}},
         {},
         CONTACT_PLANT,
         0},
        {"the second herbivore", {}, {{100, 100}, {130, 100}}, {}, CONTACT_HERBIVORE, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field(c.plants, c.herbivores, c.carnivores);
        int kind = -1, other = -1;
        EXPECT_EQ(model.CheckHerbivore(0, &kind, &other, false), c.herbivoreKind >= 0);
        if (c.herbivoreKind >= 0) {
            EXPECT_EQ(kind, c.herbivoreKind);
            EXPECT_EQ(other, c.herbivoreOther);
        }
    }
}

TEST_F(FoodChainTest, AMovingHerbivoreIgnoresCarnivoresButATurningOneAvoidsThem) {
    Field({}, {{100, 100, 0, 0, 4, 0}}, {{120, 100}});
    EXPECT_FALSE(model.CheckHerbivore(0, nullptr, nullptr, true));
    int kind = -1;
    EXPECT_TRUE(model.CheckHerbivore(0, &kind, nullptr, false));
    EXPECT_EQ(kind, CONTACT_CARNIVORE);
    // The carnivore's own test finds the herbivore, and the step eats it.
    EXPECT_TRUE(model.CheckCarnivore(0, &kind, nullptr));
    EXPECT_EQ(kind, CONTACT_HERBIVORE);
}

TEST_F(FoodChainTest, PlantsOnNeighbouringCellsDoNotTouchAndTheLeftEdgeHasNoRoom) {
    Field({{12, 12}, {48, 12}, {12, 40}}, {}, {});
    for (int p : {0, 4, 8}) {
        EXPECT_FALSE(model.CheckPlant(p, nullptr, nullptr)) << p;
    }
    // The plant at x 12 spreads only to the right: its left candidates wrap
    // to large positions and fail the right wall; (48, 40) is the only room.
    model.m_nPlantSpreadTicks = 64;
    ASSERT_TRUE(model.SpreadPlant(0));
    EXPECT_EQ(model.m_aPlants.size(), 16u);
    EXPECT_EQ(model.m_aPlants[12], 48);
    EXPECT_EQ(model.m_aPlants[13], 40);
    EXPECT_EQ(model.m_nPlants, 4);
}

// --- placement

TEST_F(FoodChainTest, PlacementAtTheLargestSettingsLeavesNobodyTouching) {
    for (unsigned seed : {1u, 2u, 77u, 4242u}) {
        SCOPED_TRACE(seed);
        now = seed;
        model.m_nCarnivores = 8;
        model.m_nHerbivores = 20;
        model.m_nPlants = 80;
        ASSERT_TRUE(model.InitPopulations());
        ASSERT_EQ(model.m_aCarnivores.size(), 48u);
        ASSERT_EQ(model.m_aHerbivores.size(), 120u);
        ASSERT_EQ(model.m_aPlants.size(), 320u);
        for (int i = 0; i < 48; i += kAnimalWords) {
            EXPECT_FALSE(model.CheckCarnivore(i, nullptr, nullptr));
        }
        for (int i = 0; i < 120; i += kAnimalWords) {
            EXPECT_FALSE(model.CheckHerbivore(i, nullptr, nullptr, false));
        }
        std::set<std::pair<int, int>> cells;
        for (int i = 0; i < 320; i += kPlantWords) {
            EXPECT_FALSE(model.CheckPlant(i, nullptr, nullptr));
            EXPECT_EQ((model.m_aPlants[i] - 12) % 36, 0);
            EXPECT_EQ((model.m_aPlants[i + 1] - 12) % 28, 0);
            cells.insert({model.m_aPlants[i], model.m_aPlants[i + 1]});
            // The first plants start near the spreading threshold, the last near 0.
            EXPECT_EQ(model.m_aPlants[i + 2], (320 - i - 1) * 64 / 320);
        }
        EXPECT_EQ(cells.size(), 80u);
        EXPECT_EQ(model.m_aHistory, (WordArray{0, 80, 20, 8}));
        EXPECT_EQ(model.m_nGraphScale, 80);
    }
}

TEST_F(FoodChainTest, AnArrayThatCannotBeSizedEmptiesTheKindsBeforeItAndSaysSo) {
    model.m_nCarnivores = 4;
    model.m_nHerbivores = 12;
    model.m_nPlants = 50;
    model.wordBudget = 4 * 6 + 12 * 6 - 1; // the herbivores do not fit
    EXPECT_FALSE(model.InitPopulations());
    EXPECT_EQ(memoryMessages, 1);
    EXPECT_TRUE(model.m_aCarnivores.empty());
    EXPECT_TRUE(model.m_aHerbivores.empty());
    EXPECT_TRUE(model.m_aPlants.empty());
}

// --- heading, birth, spreading, sowing

TEST_F(FoodChainTest, ATurnWithNoFreeHeadingReversesWithoutMoving) {
    // Every draw is 180 degrees: from x 12 two steps left leave the field.
    Field({}, {{12, 100, 0, 0, 4, 4}}, {});
    for (int i = 0; i < 40; ++i) {
        random.Push({180});
    }
    const int seedsBefore = random.seeds;
    model.TurnHerbivore(0);
    EXPECT_EQ(Word(model.m_aHerbivores, 0, 0), 12);
    EXPECT_EQ(Word(model.m_aHerbivores, 0, 1), 100);
    EXPECT_EQ(Word(model.m_aHerbivores, 0, 4), -4);
    EXPECT_EQ(Word(model.m_aHerbivores, 0, 5), -4);
    EXPECT_EQ(random.seeds, seedsBefore + 1);

    // A free heading takes one step along it from the old position.
    Field({}, {{200, 200, 0, 0, 4, 4}}, {});
    random.queued.clear();
    random.Push({45, 180}); // 45 degrees keeps the signs of (4, 4) and is not counted
    model.TurnHerbivore(0);
    EXPECT_EQ(Word(model.m_aHerbivores, 0, 0), 196);
    EXPECT_EQ(Word(model.m_aHerbivores, 0, 4), -4);
    EXPECT_EQ(Word(model.m_aHerbivores, 0, 5), 0);
}

TEST_F(FoodChainTest, AFailedBirthLeavesTheParentOneMealShort) {
    // A herbivore in the top-left corner: the candidates above and left of
    // it leave the field, the other three are held by carnivores.
    Field({{100, 300}}, {{15, 15, 9, 0, 0, 0}}, {{58, 15}, {58, 58}, {15, 58}});
    model.m_nHerbivoreMeals = 1;
    EXPECT_FALSE(model.HerbivoreEats(0, 0));
    EXPECT_EQ(model.m_nPlants, 0);
    EXPECT_EQ(Word(model.m_aHerbivores, 0, 2), 0); // fed
    EXPECT_EQ(Word(model.m_aHerbivores, 0, 3), 0); // threshold - 1
    EXPECT_EQ(model.m_nHerbivores, 1);

    // Room again: the next meal gives birth and the parent starts over.
    model.m_aCarnivores.clear();
    model.m_nCarnivores = 0;
    model.m_aPlants = {300, 300, 0, 0};
    model.m_nPlants = 1;
    EXPECT_TRUE(model.HerbivoreEats(0, 0));
    EXPECT_EQ(model.m_nHerbivores, 2);
    EXPECT_EQ(model.m_aHerbivores.size(), 12u);
    EXPECT_EQ(Word(model.m_aHerbivores, 0, 3), 0);
    EXPECT_FALSE(model.CheckHerbivore(6, nullptr, nullptr, false));
}

TEST_F(FoodChainTest, ABirthThatCannotGrowTheArrayShrinksItBackAndSaysSo) {
    Field({}, {{200, 200, 0, 4}}, {});
    model.wordBudget = model.m_aHerbivores.size() + model.m_aHistory.size();
    EXPECT_FALSE(model.BreedHerbivore(0));
    EXPECT_EQ(memoryMessages, 1);
    EXPECT_EQ(model.m_aHerbivores.size(), 6u);
    EXPECT_EQ(model.m_nHerbivores, 1);
}

TEST_F(FoodChainTest, ACrowdedPlantBacksOffAndAnUncrowdedOneRetriesAtOnce) {
    // A plant with every neighbouring cell taken.
    std::vector<std::pair<int, int>> plants{{48, 40}};
    for (int dx : {-36, 0, 36}) {
        for (int dy : {-28, 0, 28}) {
            if (dx != 0 || dy != 0) {
                plants.push_back({48 + dx, 40 + dy});
            }
        }
    }
    struct Case {
        int extraPlants, spreadTicks, counterAfter;
    };
    for (const Case c : {Case{0, 4, 4}, Case{80, 4, 0}, Case{160, 64, 0}}) {
        SCOPED_TRACE(c.extraPlants);
        Field(plants, {}, {});
        model.m_nPlants = static_cast<std::uint16_t>(plants.size() + c.extraPlants);
        model.m_nPlantSpreadTicks = static_cast<std::uint16_t>(c.spreadTicks);
        model.m_aPlants[2] = static_cast<std::uint16_t>(c.spreadTicks + 1);
        EXPECT_FALSE(model.SpreadPlant(0));
        EXPECT_EQ(model.m_aPlants[2], c.counterAfter);
    }
}

TEST_F(FoodChainTest, AStarvedAnimalSowsIntoTheFirstFreeCellInOrder) {
    // A herbivore dies over the cell (84, 96), which holds a plant: the
    // cell above it comes next.
    Field({{84, 96}}, {{84, 92}}, {});
    model.m_nPlantSpreadTicks = 64;
    model.RemoveHerbivore(0, false);
    ASSERT_EQ(model.m_aPlants.size(), 8u);
    EXPECT_EQ(model.m_aPlants[4], 84);
    EXPECT_EQ(model.m_aPlants[5], 68);
    EXPECT_EQ(model.m_aPlants[6], 62); // spreads at its third increment
    EXPECT_EQ(model.m_nPlants, 2);

    // An eaten herbivore sows nothing.
    Field({}, {{200, 200}}, {});
    model.RemoveHerbivore(0, true);
    EXPECT_TRUE(model.m_aPlants.empty());
}

// --- the step

TEST_F(FoodChainTest, TheOnlyCarnivoreStarvesAfterItsGrace) {
    struct Case {
        int starveTicks, diesAtHunger;
    };
    for (const Case c : {Case{76, 92}, Case{4, 9}}) {
        SCOPED_TRACE(c.starveTicks);
        Field({{300, 400}, {336, 400}}, {{300, 100}, {300, 200}}, {{100, 300}});
        model.m_nCarnivoreStarveTicks = static_cast<std::uint16_t>(c.starveTicks);
        model.m_nHerbivoreStarveTicks = 1000;
        model.m_nPlantSpreadTicks = 1000;
        model.ClockStarted();
        for (int hunger = 1; hunger < c.diesAtHunger; ++hunger) {
            model.Step(-1);
            ASSERT_EQ(model.m_nCarnivores, 1) << hunger;
        }
        const StepReport report = model.Step(-1);
        EXPECT_EQ(model.m_nCarnivores, 0);
        EXPECT_TRUE(report.loss);
        EXPECT_TRUE(report.extinct);
        EXPECT_EQ(report.extinctKind, "肉食動物");
        EXPECT_EQ(report.sound, (SoundChoice{IDSOUND_FAILS, false}));
        EXPECT_TRUE(model.m_bRunEnded);
        EXPECT_EQ(model.m_nPlants, 3); // it left a plant
        model.m_bRunEnded = false;
        model.m_tStart = 0;
    }
}

// The grace of the last one counts from the live number: of two animals
// that starve in one tick the first dies, the second is then the last.
TEST_F(FoodChainTest, OfTwoStarvingInOneTickTheSecondIsTheLastAndKeepsItsGrace) {
    struct Case {
        const char* kind;
        bool carnivores;
    };
    for (const Case c : {Case{"carnivores", true}, Case{"herbivores", false}}) {
        SCOPED_TRACE(c.kind);
        // Both just at their starve time; nothing moves, nothing meets.
        const std::vector<std::vector<int>> two = {{100, 300, 76}, {250, 300, 76}};
        Field({{300, 60}}, c.carnivores ? std::vector<std::vector<int>>{{300, 150}} : two,
              c.carnivores ? two : std::vector<std::vector<int>>{{60, 60}});
        model.m_nCarnivoreStarveTicks = model.m_nHerbivoreStarveTicks = 76;
        if (c.carnivores) {
            model.m_nHerbivoreStarveTicks = 60000;
        } else {
            model.m_nCarnivoreStarveTicks = 60000;
        }
        model.m_nPlantSpreadTicks = 60000;
        const std::uint16_t& left = c.carnivores ? model.m_nCarnivores : model.m_nHerbivores;
        model.ClockStarted();
        StepReport report = model.Step(-1);
        EXPECT_EQ(left, 1);
        EXPECT_TRUE(report.loss);
        EXPECT_FALSE(report.extinct);
        // Hunger 77 now; the grace of 15 ticks ends past 91.
        for (int hunger = 78; hunger <= 91; ++hunger) {
            report = model.Step(-1);
            ASSERT_EQ(left, 1) << hunger;
        }
        report = model.Step(-1);
        EXPECT_EQ(left, 0);
        EXPECT_TRUE(report.extinct);
        EXPECT_EQ(report.extinctKind, c.carnivores ? "肉食動物" : "草食動物");
        model.m_bRunEnded = false;
        model.m_tStart = 0;
    }
}

// A default run with the program's own generator, started at the clock
// value 46: its last two carnivores starve together at 75 seconds. The
// second lives on through its grace, to 79 seconds.
TEST_F(FoodChainTest, ASeededRunKeepsItsLastCarnivoreToTheEndOfItsGrace) {
    CLibraryRandom library;
    std::time_t clockNow = 46;
    CFoodChainModel run(library, [&clockNow] { return clockNow; });
    ASSERT_TRUE(run.InitPopulations());
    run.ClockStarted();
    int sound = -1;
    int lastOneSince = -1; // the tick at which one carnivore was left
    StepReport report;
    for (int tick = 1; tick <= 1300; ++tick) {
        if (tick % 4 == 0) {
            ++clockNow;
        }
        const std::uint16_t before = run.m_nCarnivores;
        report = run.Step(sound);
        if (report.sound) {
            sound = report.sound->index;
        }
        if (before == 2 && run.m_nCarnivores == 1) {
            EXPECT_EQ(report.elapsed, 75);
            lastOneSince = tick;
        }
        if (!report.continues) {
            ASSERT_GT(lastOneSince, 0) << "the last two died together at " << report.elapsed;
            EXPECT_EQ(tick - lastOneSince, 15) << "the grace of a 76-tick starve time";
            break;
        }
    }
    EXPECT_TRUE(report.extinct);
    EXPECT_EQ(report.extinctKind, "肉食動物");
    EXPECT_EQ(report.elapsed, 79);
}

TEST_F(FoodChainTest, TheHistoryKeepsOneSamplePerSecondAndAtMost528) {
    // A step in which no count changes records nothing.
    Field({{300, 400}}, {{300, 100}}, {{100, 300}});
    model.m_nCarnivoreStarveTicks = model.m_nHerbivoreStarveTicks = 60000;
    model.m_nPlantSpreadTicks = 60000;
    model.ClockStarted();
    now += 3;
    EXPECT_FALSE(model.Step(-1).sampleRecorded);
    EXPECT_EQ(model.m_aHistory.size(), 4u);

    // Changes within one second leave one sample with the last counts.
    model.m_aHistory.clear();
    for (std::uint16_t plants : {5, 6, 7}) {
        model.m_nPlants = plants;
        ASSERT_TRUE(model.RecordSample(1));
    }
    EXPECT_EQ(model.m_aHistory, (WordArray{1, 7, 1, 1}));

    // A sample per second for 600 seconds: the window follows the newest
    // until the cap, then the oldest samples go.
    for (int second = 2; second <= 600; ++second) {
        model.m_nPlants = static_cast<std::uint16_t>(second % 90);
        ASSERT_TRUE(model.RecordSample(second));
        if (second == 100) {
            EXPECT_EQ(model.m_nLiveWindowStart, 400 - kWindowWords);
            EXPECT_EQ(model.m_nWindowStart, model.m_nLiveWindowStart);
        }
    }
    EXPECT_EQ(model.m_aHistory.size(), static_cast<std::size_t>(kHistoryCapWords));
    EXPECT_EQ(model.m_aHistory[model.m_aHistory.size() - 4], 600);
    EXPECT_EQ(model.m_aHistory[0], 600 - 527);
    EXPECT_EQ(model.m_nLiveWindowStart, kHistoryCapWords - kWindowWords);
    EXPECT_EQ(model.m_nGraphScale, 89);

    // A history that cannot grow fails the sample and keeps what it had.
    const WordArray kept = model.m_aHistory;
    model.wordBudget = 0;
    EXPECT_FALSE(model.RecordSample(601));
    EXPECT_EQ(model.m_aHistory.size(), kept.size() - 4);
    EXPECT_EQ(memoryMessages, 1);
}

TEST_F(FoodChainTest, BannersComeAfterEachFiftySecondsAndLastLongerEachTime) {
    Field({{300, 400}, {336, 400}}, {{300, 100}, {300, 200}}, {{100, 300}, {200, 300}});
    model.m_nCarnivoreStarveTicks = model.m_nHerbivoreStarveTicks = 60000;
    model.m_nPlantSpreadTicks = 60000;
    model.ClockStarted();
    std::vector<std::pair<int, int>> started; // seconds, ticks
    for (int second = 1; second <= 280; ++second) {
        now = model.m_tStart + second;
        const StepReport report = model.Step(-1);
        if (report.bannerStarted) {
            started.push_back({second, model.m_nBannerTicks});
            EXPECT_EQ(model.m_nBannerSeconds, second - second % 50);
        }
    }
    EXPECT_EQ(started, (std::vector<std::pair<int, int>>{
                           {51, 11}, {101, 15}, {151, 19}, {201, 23}, {251, 23}}));
}

TEST_F(FoodChainTest, AFullRunEndsAtThreeHundredSecondsAndExtinctionNamesPlantsFirst) {
    Field({{300, 400}}, {{300, 100}}, {{100, 300}});
    model.m_nCarnivoreStarveTicks = model.m_nHerbivoreStarveTicks = 60000;
    model.m_nPlantSpreadTicks = 60000;
    model.ClockStarted();
    now = model.m_tStart + 299;
    EXPECT_TRUE(model.Step(IDSOUND_ALARM).continues);
    now = model.m_tStart + 300;
    StepReport report = model.Step(IDSOUND_ALARM);
    EXPECT_FALSE(report.continues);
    EXPECT_TRUE(report.completed);
    EXPECT_TRUE(model.m_bRunEnded);
    EXPECT_FALSE(report.sound); // the alarm goes on; it is not started again

    model.RemovePlant(0);
    model.RemoveHerbivore(0, true);
    report = model.Step(-1);
    EXPECT_TRUE(report.extinct);
    EXPECT_EQ(report.extinctKind, "植物");
}

TEST_F(FoodChainTest, PausesAreNotCounted) {
    model.ClockStarted();
    const std::time_t start = now;
    now += 10;
    model.ClockStopped();
    now += 100; // stopped, or in the settings dialog
    model.ClockStarted();
    now += 5;
    EXPECT_EQ(model.m_tStart, start);
    EXPECT_EQ(model.Elapsed(), 15);
}

// --- the history scroll bar

TEST_F(FoodChainTest, TheScrollBarMovesTheWindowInWholeSamples) {
    model.m_aHistory.assign(400, 0); // 100 samples: 34 beyond one window
    model.m_nLiveWindowStart = model.m_nWindowStart = 400 - kWindowWords;
    CFoodChainModel::ScrollState bar = model.ScrollAtStop();
    EXPECT_EQ(bar.maximum, 34);
    EXPECT_EQ(bar.position, 34);
    EXPECT_TRUE(bar.leftArrow);
    EXPECT_FALSE(bar.rightArrow);

    struct Case {
        CFoodChainModel::ScrollCode code;
        int thumb;
        bool moves;
        int start, position;
    };
    const int live = 136;
    const Case cases[] = {
        {CFoodChainModel::LINE_LEFT, 0, true, live - 4, (live - 4 + 1) * 34 / (live + 1)},
        {CFoodChainModel::PAGE_LEFT, 0, true, 0, 0},
        {CFoodChainModel::LINE_LEFT, 0, true, 0, 0},  // already first: the same picture again
        {CFoodChainModel::THUMB, 10, true, 40, 10},   // 10 * 137 / 34
        {CFoodChainModel::THUMB, 34, true, live, 34}, // 137 rounds up, then stops at the end
        {CFoodChainModel::LEFT_END, 0, true, 0, 0},
        {CFoodChainModel::LEFT_END, 0, false, 0, 0},
        {CFoodChainModel::RIGHT_END, 0, true, live, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(model.Scroll(c.code, c.thumb, bar), c.moves);
        EXPECT_EQ(model.m_nWindowStart, c.start);
        EXPECT_EQ(bar.position, c.position);
        EXPECT_EQ(model.m_nWindowStart % kSampleWords, 0);
    }
    int first = 0, end = 0;
    model.GraphWindow(first, end);
    EXPECT_EQ(end - first, kWindowWords);
}

TEST_F(FoodChainTest, AShortHistoryLeavesTheBarDisabled) {
    model.m_aHistory.assign(kWindowWords, 0);
    const CFoodChainModel::ScrollState bar = model.ScrollAtStop();
    EXPECT_EQ(bar.maximum, 0);
    EXPECT_FALSE(bar.leftArrow);
    EXPECT_FALSE(bar.rightArrow);
}

} // namespace
} // namespace simulations::brevik

namespace simulations::brevik {
namespace {

// Whole runs at the defaults and at the extremes of the settings: the
// counts always match the records, and every run ends by its rules.
TEST_F(FoodChainTest, WholeRunsKeepTheirCountsAndEnd) {
    struct Settings {
        std::uint16_t carnivores, herbivores, plants, meals, starve, spread;
        double speed;
    };
    for (const Settings& s :
         {Settings{4, 12, 50, 3, 76, 64, 4.99}, Settings{8, 20, 80, 1, 4, 4, 8.3},
          Settings{1, 1, 1, 5, 180, 180, 1.7}}) {
        for (unsigned seed : {3u, 99u}) {
            SCOPED_TRACE(seed);
            now = seed * 1000;
            model.m_nCarnivores = s.carnivores;
            model.m_nHerbivores = s.herbivores;
            model.m_nPlants = s.plants;
            model.m_nCarnivoreMeals = model.m_nHerbivoreMeals = s.meals;
            model.m_nCarnivoreStarveTicks = model.m_nHerbivoreStarveTicks = s.starve;
            model.m_nPlantSpreadTicks = s.spread;
            model.m_dCarnivoreSpeed = model.m_dHerbivoreSpeed = s.speed;
            ASSERT_TRUE(model.InitPopulations());
            model.ClockStarted();
            int sound = -1;
            bool ended = false;
            for (int tick = 0; tick < 1300 && !ended; ++tick) {
                if (tick % 4 == 3) {
                    ++now;
                }
                const StepReport r = model.Step(sound);
                if (r.sound) {
                    sound = r.sound->index;
                }
                ASSERT_EQ(model.m_aPlants.size(), std::size_t{model.m_nPlants} * kPlantWords);
                ASSERT_EQ(model.m_aHerbivores.size(),
                          std::size_t{model.m_nHerbivores} * kAnimalWords);
                ASSERT_EQ(model.m_aCarnivores.size(),
                          std::size_t{model.m_nCarnivores} * kAnimalWords);
                ASSERT_LE(model.m_aHistory.size(), static_cast<std::size_t>(kHistoryCapWords));
                ended = !r.continues;
                EXPECT_EQ(ended, r.completed || r.extinct);
            }
            EXPECT_TRUE(ended);
            model.m_bRunEnded = false;
        }
    }
}

} // namespace
} // namespace simulations::brevik
