#pragma once
// The food chain on its field: plants, herbivores and carnivores stored as
// runs of 16-bit words, the contact tests between them, eating, birth,
// starving, sowing and spreading, and the 250 ms step that drives them with
// the run's clock and its population history. No window: the program's view
// draws what the step reports and plays the sound it chooses.
//
// Positions are pixels of the 600 by 472 view (y downwards); time is counted
// in ticks of 250 ms. An individual is addressed by the index of its first
// word. The random numbers and the clock come from outside, so a run can be
// replayed.

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace simulations::brevik {

using WordArray = std::vector<std::uint16_t>;

inline constexpr int kPlantWords = 4;  // x, y, growth counter, 0
inline constexpr int kAnimalWords = 6; // x, y, hunger, meals, dx, dy
inline constexpr int kSampleWords = 4; // seconds, plants, herbivores, carnivores
inline constexpr int kHistoryCapWords = 2112;
inline constexpr int kWindowWords = 264;
inline constexpr int kTickMs = 250;
inline constexpr int kBannerPeriodSeconds = 50;
inline constexpr int kRunSeconds = 300;

// The field and the boxes of the three kinds.
inline constexpr int kFieldLeft = 11, kFieldTop = 11, kFieldRight = 444, kFieldBottom = 460;
inline constexpr int kPlantWidth = 35, kPlantHeight = 27;
inline constexpr int kHerbivoreSize = 36;
inline constexpr int kCarnivoreSize = 44;

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Box&, const Box&) = default;
};
struct Point {
    int x = 0, y = 0;
};

// The settings dialog's units: 4 ticks per second; a speed percentage as
// pixels per tick, at least 1.7.
std::uint16_t TicksFromSeconds(unsigned seconds);
double SpeedFromPercent(unsigned percent);

bool CirclesOverlap(const Box& a, const Box& b);
bool PointInEllipse(const Box& ellipse, Point p);
bool RectTouchesEllipse(const Box& rect, const Box& ellipse);

enum ContactKind {
    CONTACT_WALL = 0,
    CONTACT_PLANT = 1,
    CONTACT_HERBIVORE = 2,
    CONTACT_CARNIVORE = 3
};

// rand() and srand() of the C library, or a scripted source in tests.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int Rand() = 0; // 0 to 32767
    virtual void Seed(unsigned seed) = 0;
};
// The C library's generator.
class CLibraryRandom : public RandomSource {
public:
    int Rand() override;
    void Seed(unsigned seed) override;
};

// The sounds of the program, by their index in its table.
enum SoundIndex {
    IDSOUND_CLICK = 0,
    IDSOUND_ALARM = 1,
    IDSOUND_INCREASE = 2,
    IDSOUND_DECREASE = 3,
    IDSOUND_FOOD = 4,
    IDSOUND_HIT1 = 5,
    IDSOUND_HIT2 = 6,
    IDSOUND_FAILS = 7,
    IDSOUND_ENTERT = 8,
};
struct SoundChoice {
    int index = -1;
    bool looped = false;
    friend bool operator==(const SoundChoice&, const SoundChoice&) = default;
};

// What one step did, for the view to draw, play and say.
struct StepReport {
    bool contact = false, loss = false, meal = false, birth = false;
    int elapsed = 0;             // seconds of running time after the step
    bool sampleRecorded = false; // the counts changed: graph and bars are redrawn
    bool historyFailed = false;  // the step ended early; the timer stays off
    bool bannerStarted = false;  // prepare the banner (m_nBannerSeconds is set) and draw it
    bool bannerShown = false;    // draw the banner over the field this tick
    bool bannerRemoved = false;  // the banner's time is over
    std::optional<SoundChoice> sound;
    bool continues = false;  // the timer is set again
    bool completed = false;  // 300 seconds with all three alive
    bool extinct = false;    // a population died out
    std::string extinctKind; // "植物", "草食動物" or "肉食動物" (UTF-8)
};

class CFoodChainModel {
public:
    CFoodChainModel(RandomSource& random, std::function<std::time_t()> clock);

    // Called when a population array cannot grow: the view shows its memory
    // message. Without a handler nothing is shown.
    std::function<void()> onMemoryFailure;
    // Test seam: the most words the four arrays may hold together; a growth
    // beyond it fails as an exhausted heap would. Unlimited by default.
    std::size_t wordBudget = static_cast<std::size_t>(-1);

    // --- populations (the counts hold the numbers to create before a run)
    WordArray m_aPlants, m_aHerbivores, m_aCarnivores;
    std::uint16_t m_nPlants = 50, m_nHerbivores = 12, m_nCarnivores = 4;

    // --- parameters
    std::uint16_t m_nCarnivoreMeals = 3;
    std::uint16_t m_nCarnivoreStarveTicks = 76;
    double m_dCarnivoreSpeed = 4.996153846153846;
    std::uint16_t m_nHerbivoreMeals = 4;
    std::uint16_t m_nHerbivoreStarveTicks = 64;
    double m_dHerbivoreSpeed = 4.0801923076923075;
    std::uint16_t m_nPlantSpreadTicks = 64;

    // --- run clock, history, banner
    WordArray m_aHistory;
    int m_nLiveWindowStart = 0;
    int m_nWindowStart = 0;
    std::uint16_t m_nGraphScale = 0;
    std::time_t m_tStart = 0;
    int m_nPausedSeconds = 0;
    std::time_t m_tPauseBegin = 0;
    int m_nBannerSeconds = 0;
    int m_nBannerTick = 0;
    int m_nBannerTicks = 0;
    bool m_bRunEnded = false;

    // Builds a new run from the three counts: placement and the run's reset.
    // False (the message was shown) when an array could not be sized.
    bool InitPopulations();

    // Contact tests of the individual at its current position.
    bool CheckCarnivore(int index, int* kind, int* other) const;
    bool CheckHerbivore(int index, int* kind, int* other, bool ignoreCarnivores) const;
    bool CheckPlant(int index, int* kind, int* other) const;

    void TurnHerbivore(int index);
    void TurnCarnivore(int index);
    bool HerbivoreEats(int plantIndex, int herbivoreIndex);
    bool CarnivoreEats(int herbivoreIndex, int carnivoreIndex);
    bool BreedHerbivore(int index);
    bool BreedCarnivore(int index);
    bool SpreadPlant(int index);
    void RemovePlant(int index);
    void RemoveHerbivore(int index, bool eaten);
    void RemoveCarnivore(int index);
    void SowPlant(const Box& box);

    // One tick of a running run. currentSound is the sound last started.
    StepReport Step(int currentSound);
    // Records the counts for `elapsed` seconds: a new sample for a later
    // second (the oldest goes once 528 are kept), else the newest is
    // overwritten. False when the history could not grow.
    bool RecordSample(int elapsed);

    // Running time in whole seconds.
    int Elapsed() const;
    // The run clock around starts and stops.
    void ClockStarted();
    void ClockStopped();
    std::time_t Now() const { return m_clock(); }
    RandomSource& Random() { return m_random; }

    // --- history scroll bar
    struct ScrollState {
        int maximum = 0;
        int position = 0;
        bool leftArrow = false, rightArrow = false;
    };
    // What the bar shows when the run stops.
    ScrollState ScrollAtStop();
    enum ScrollCode {
        LINE_LEFT,
        LINE_RIGHT,
        PAGE_LEFT,
        PAGE_RIGHT,
        THUMB,
        LEFT_END,
        RIGHT_END,
        END_SCROLL
    };
    // One action on the bar; true when the window moved (the graph is drawn
    // again). The thumb and the arrows change in the state.
    bool Scroll(ScrollCode code, int thumbPosition, ScrollState& state);
    int m_nLastScrollStart = 0;

    // The window of samples the graph shows: [first, end) in words.
    void GraphWindow(int& first, int& end);

private:
    bool Check(const WordArray& own, int index, int size, int kindOwn, bool ignoreCarnivores,
               int* kind, int* other) const;
    bool PlantTouches(const Box& tested, int skipIndex, int* kind, int* other) const;
    void Turn(WordArray& animals, int index, double speed, bool carnivore);
    bool Breed(WordArray& animals, int index, bool carnivore);
    bool Grow(WordArray& array, std::size_t words);
    void ResetRun();
    void Fail(std::initializer_list<WordArray*> empties);
    void Heading(double speed, std::int16_t& dx, std::int16_t& dy);

    RandomSource& m_random;
    std::function<std::time_t()> m_clock;
};

} // namespace simulations::brevik
