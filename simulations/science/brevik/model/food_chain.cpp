/*
 * Runs a food chain of plants, herbivores and carnivores on a fixed field, one tick at a time.
 * Individuals live in flat arrays of 16-bit words and are named by the index of their record's
 * first word, so an erase shifts the records behind it, and the separate population counts must
 * change together with the arrays. InitPopulations places the start and clears the run;
 * ClockStarted must then set the start time before Step, which measures elapsed seconds against
 * it. Step moves the animals, settles contacts, hunger and plant growth, and returns a report of
 * what happened. Changes in population go into a history, which the last functions window for a
 * graph and its scroll bar.
 */
#include "simulations/science/brevik/model/food_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace simulations::brevik {

namespace {

using Word = std::uint16_t;

// Keeps the low 16 bits, so a negative heading survives storage: -3 becomes 65533, and Signed
// turns it back into -3.
constexpr Word W(int value) {
    return static_cast<Word>(value);
}
int Signed(Word value) {
    return static_cast<std::int16_t>(value);
}
int Sign(int value) {
    return (value > 0) - (value < 0);
}

// The boxes of a standing individual and of one that is tested.
Box PlantBox(int x, int y) {
    return {x, y, x + kPlantWidth, y + kPlantHeight};
}
Box HerbivoreBox(int x, int y) {
    return {x, y, x + kHerbivoreSize, y + kHerbivoreSize};
}
Box CarnivoreBox(int x, int y) {
    return {x, y, x + kCarnivoreSize, y + kCarnivoreSize};
}
// The tested individual gets a margin of one pixel on each side, so boxes that merely meet already
// count as contact.
Box Grown(const Box& box) {
    return {box.left - 1, box.top - 1, box.right + 1, box.bottom + 1};
}

// Puts the corners in order first, so reversed boxes work too. The comparison is strict: boxes
// that only share an edge do not intersect.
bool Intersect(const Box& a, const Box& b) {
    const Box na{std::min(a.left, a.right), std::min(a.top, a.bottom), std::max(a.left, a.right),
                 std::max(a.top, a.bottom)};
    const Box nb{std::min(b.left, b.right), std::min(b.top, b.bottom), std::max(b.left, b.right),
                 std::max(b.top, b.bottom)};
    return std::max(na.left, nb.left) < std::min(na.right, nb.right) &&
           std::max(na.top, nb.top) < std::min(na.bottom, nb.bottom);
}

// The wall an animal's tested box touches: 0 left, 1 top, 2 right, 3 bottom.
int AnimalWall(const Box& b) {
    // The order decides at a corner: a box that touches left and top reports left.
    if (b.left <= 11) {
        return 0;
    }
    if (b.top <= 11) {
        return 1;
    }
    if (b.right >= 444) {
        return 2;
    }
    if (b.bottom >= 460) {
        return 3;
    }
    return -1;
}
// The limits lie one pixel further out than for animals. A plant in the first column has x = 12,
// its tested box starts at 11, and that still passes.
int PlantWall(const Box& b) {
    if (b.left <= 10) {
        return 0;
    }
    if (b.top <= 10) {
        return 1;
    }
    if (b.right >= 445) {
        return 2;
    }
    if (b.bottom >= 461) {
        return 3;
    }
    return -1;
}

// Stores the findings where the caller asked for them and returns true, so a check can return the
// call itself. Null pointers mean that only yes or no is wanted.
bool Report(int kind, int other, int* kindOut, int* otherOut) {
    if (kindOut != nullptr) {
        *kindOut = kind;
    }
    if (otherOut != nullptr) {
        *otherOut = other;
    }
    return true;
}

int Size(const WordArray& array) {
    return static_cast<int>(array.size());
}

// The words of record `index`, read as non-negative positions.
int X(const WordArray& array, int index) {
    // A position that moved below 0 was wrapped by W and reads as a value near 65535. Its box then
    // lies beyond the right or bottom limit, so it still counts as a wall contact.
    return array[static_cast<std::size_t>(index)];
}
int Y(const WordArray& array, int index) {
    return array[static_cast<std::size_t>(index) + 1];
}
// The reference is into the vector, so it must not be used after Grow or an erase on the same
// array.
Word& At(WordArray& array, int index, int word) {
    return array[static_cast<std::size_t>(index + word)];
}

// Offsets inside an animal's record. The two heading words hold signed values and have to be read
// through Signed.
enum AnimalWord { kX = 0, kY = 1, kHunger = 2, kMeals = 3, kDx = 4, kDy = 5 };
enum PlantWord { kGrowth = 2 };

} // namespace

std::uint16_t TicksFromSeconds(unsigned seconds) {
    // Multiplying before dividing loses less than one tick to rounding. The result is cut to 16
    // bits, which limits the usable seconds.
    return static_cast<std::uint16_t>(seconds * 1000 / kTickMs);
}

// 60 percent gives about 5.0 pixels a tick; 20 percent would give 1.67 and is raised to 1.7. At
// that floor the larger part of any heading is at least 1.2, so it does not truncate to 0 and the
// animal keeps moving.
double SpeedFromPercent(unsigned percent) {
    return std::max(percent * 0.08326923076923076, 1.7);
}

// Compares the squared distance of the centres with the sum of the squared half sides. For two
// boxes of 20 by 20 the sum is 4 * 100 = 400, so they overlap when the centres are less than 20
// apart. The squares need 64 bits because wrapped positions can make the distances very large.
bool CirclesOverlap(const Box& a, const Box& b) {
    const int hxA = (a.right - a.left) >> 1, hyA = (a.bottom - a.top) >> 1;
    const int hxB = (b.right - b.left) >> 1, hyB = (b.bottom - b.top) >> 1;
    const long long dx = std::abs((a.left + hxA) - (b.left + hxB));
    const long long dy = std::abs((a.top + hyA) - (b.top + hyB));
    return dx * dx + dy * dy <
           static_cast<long long>(hxA) * hxA + static_cast<long long>(hyA) * hyA +
               static_cast<long long>(hxB) * hxB + static_cast<long long>(hyB) * hyB;
}

bool PointInEllipse(const Box& e, Point p) {
    const int cx = (e.left + e.right) >> 1, rx = (e.right - e.left) >> 1;
    const int cy = (e.top + e.bottom) >> 1, ry = (e.bottom - e.top) >> 1;
    // Without this a flat ellipse would divide by zero; it is treated as its centre point alone.
    if (rx == 0 || ry == 0) {
        return p.x == cx && p.y == cy;
    }
    const double fy = static_cast<double>(p.y - cy), fx = static_cast<double>(p.x - cx);
    return !(fy * fy / (static_cast<double>(ry) * ry) + fx * fx / (static_cast<double>(rx) * rx) >
             1.0);
}

// Tests by samples: the four corners of the rectangle against the ellipse, then eight points of
// the ellipse against the rectangle. These twelve points define what counts as contact.
bool RectTouchesEllipse(const Box& r, const Box& e) {
    for (const Point corner : {Point{r.left, r.top}, Point{r.left, r.bottom}, Point{r.right, r.top},
                               Point{r.right, r.bottom}}) {
        if (PointInEllipse(e, corner)) {
            return true;
        }
    }
    const int mx = e.left + ((e.right - e.left) >> 1), my = e.top + ((e.bottom - e.top) >> 1);
    // The quarter points stand for the diagonals. In an ellipse from 0 to 20 they are at 5 and 15,
    // which is inside its outline.
    const int qx1 = e.left + ((e.right - e.left) >> 2), qx2 = e.right - ((e.right - e.left) >> 2);
    const int qy1 = e.top + ((e.bottom - e.top) >> 2), qy2 = e.bottom - ((e.bottom - e.top) >> 2);
    for (const Point p :
         {Point{mx, e.top}, Point{mx, e.bottom}, Point{e.right, my}, Point{e.left, my},
          Point{qx1, qy1}, Point{qx1, qy2}, Point{qx2, qy1}, Point{qx2, qy2}}) {
        if (r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom) {
            return true;
        }
    }
    return false;
}

int CLibraryRandom::Rand() {
    // The mask gives 0 to 32767 whatever the library's own maximum is, so the remainders taken
    // from it are never negative.
    return std::rand() & 0x7FFF;
}

void CLibraryRandom::Seed(unsigned seed) {
    // std::srand sets the state shared by the whole process, so other users of std::rand are
    // affected as well.
    std::srand(seed);
}

CFoodChainModel::CFoodChainModel(RandomSource& random, std::function<std::time_t()> clock)
    : m_random(random), m_clock(std::move(clock)) {}

// --- contact tests

bool CFoodChainModel::CheckCarnivore(int index, int* kind, int* other) const {
    const Box tested = Grown(CarnivoreBox(X(m_aCarnivores, index), Y(m_aCarnivores, index)));
    // The first contact found is the one reported, so the order of the tests is a rule of the
    // game: a wall comes before prey, and prey before plants, which only make a carnivore turn.
    if (const int wall = AnimalWall(tested); wall >= 0) {
        return Report(CONTACT_WALL, wall, kind, other);
    }
    for (int h = 0; h + kAnimalWords <= Size(m_aHerbivores); h += kAnimalWords) {
        if (CirclesOverlap(tested, HerbivoreBox(X(m_aHerbivores, h), Y(m_aHerbivores, h)))) {
            return Report(CONTACT_HERBIVORE, h, kind, other);
        }
    }
    for (int p = 0; p + kPlantWords <= Size(m_aPlants); p += kPlantWords) {
        if (RectTouchesEllipse(PlantBox(X(m_aPlants, p), Y(m_aPlants, p)), tested)) {
            return Report(CONTACT_PLANT, p, kind, other);
        }
    }
    for (int c = 0; c + kAnimalWords <= Size(m_aCarnivores); c += kAnimalWords) {
        // The animal itself must be skipped, as its tested box overlaps its own place.
        if (c != index &&
            CirclesOverlap(tested, CarnivoreBox(X(m_aCarnivores, c), Y(m_aCarnivores, c)))) {
            return Report(CONTACT_CARNIVORE, c, kind, other);
        }
    }
    return false;
}

bool CFoodChainModel::CheckHerbivore(int index, int* kind, int* other,
                                     bool ignoreCarnivores) const {
    const Box tested = Grown(HerbivoreBox(X(m_aHerbivores, index), Y(m_aHerbivores, index)));
    if (const int wall = AnimalWall(tested); wall >= 0) {
        return Report(CONTACT_WALL, wall, kind, other);
    }
    // Step passes true, because its carnivore loop has already settled those contacts; placing,
    // turning and breeding pass false.
    if (!ignoreCarnivores) {
        for (int c = 0; c + kAnimalWords <= Size(m_aCarnivores); c += kAnimalWords) {
            if (CirclesOverlap(tested, CarnivoreBox(X(m_aCarnivores, c), Y(m_aCarnivores, c)))) {
                return Report(CONTACT_CARNIVORE, c, kind, other);
            }
        }
    }
    for (int p = 0; p + kPlantWords <= Size(m_aPlants); p += kPlantWords) {
        if (RectTouchesEllipse(PlantBox(X(m_aPlants, p), Y(m_aPlants, p)), tested)) {
            return Report(CONTACT_PLANT, p, kind, other);
        }
    }
    for (int h = 0; h + kAnimalWords <= Size(m_aHerbivores); h += kAnimalWords) {
        if (h != index &&
            CirclesOverlap(tested, HerbivoreBox(X(m_aHerbivores, h), Y(m_aHerbivores, h)))) {
            return Report(CONTACT_HERBIVORE, h, kind, other);
        }
    }
    return false;
}

bool CFoodChainModel::PlantTouches(const Box& tested, int skipIndex, int* kind, int* other) const {
    // Works on a box instead of a record, so SowPlant can test a place before a plant exists
    // there. It passes -1 as skipIndex, which matches no record.
    if (const int wall = PlantWall(tested); wall >= 0) {
        return Report(CONTACT_WALL, wall, kind, other);
    }
    for (int c = 0; c + kAnimalWords <= Size(m_aCarnivores); c += kAnimalWords) {
        if (RectTouchesEllipse(tested, CarnivoreBox(X(m_aCarnivores, c), Y(m_aCarnivores, c)))) {
            return Report(CONTACT_CARNIVORE, c, kind, other);
        }
    }
    for (int h = 0; h + kAnimalWords <= Size(m_aHerbivores); h += kAnimalWords) {
        if (RectTouchesEllipse(tested, HerbivoreBox(X(m_aHerbivores, h), Y(m_aHerbivores, h)))) {
            return Report(CONTACT_HERBIVORE, h, kind, other);
        }
    }
    for (int p = 0; p + kPlantWords <= Size(m_aPlants); p += kPlantWords) {
        if (p != skipIndex && Intersect(tested, PlantBox(X(m_aPlants, p), Y(m_aPlants, p)))) {
            return Report(CONTACT_PLANT, p, kind, other);
        }
    }
    return false;
}

bool CFoodChainModel::CheckPlant(int index, int* kind, int* other) const {
    return PlantTouches(Grown(PlantBox(X(m_aPlants, index), Y(m_aPlants, index))), index, kind,
                        other);
}

// --- arrays

bool CFoodChainModel::Grow(WordArray& array, std::size_t words) {
    // Resizes one array under a budget shared by all four, and new words are zero. On failure the
    // old contents stay, onMemoryFailure is called if set, and the caller gets false.
    const std::size_t before = array.size();
    const std::size_t total =
        m_aPlants.size() + m_aHerbivores.size() + m_aCarnivores.size() + m_aHistory.size();
    try {
        // The array's old size is taken out of the total before the new one is added. Exceeding
        // the budget takes the same path as a real allocation failure.
        if (words > before && total - before + words > wordBudget) {
            throw std::bad_alloc();
        }
        array.resize(words, 0);
        return true;
    } catch (const std::bad_alloc&) {
        // The size is never raised here, so the handler itself needs no memory.
        array.resize(std::min(before, array.size()));
        if (onMemoryFailure) {
            onMemoryFailure();
        }
        return false;
    }
}

void CFoodChainModel::Heading(double speed, std::int16_t& dx, std::int16_t& dy) {
    // Picks a whole degree and cuts both parts towards zero to whole pixels per tick. At speed 5,
    // 60 degrees give 2.5 and 4.33, stored as 2 and 4.
    const int a = m_random.Rand() % 360;
    const double radians = a * 3.1415926535 * 0.005555555555555556;
    dx = static_cast<std::int16_t>(std::trunc(std::cos(radians) * speed));
    dy = static_cast<std::int16_t>(std::trunc(std::sin(radians) * speed));
}

// --- placement

void CFoodChainModel::Fail(std::initializer_list<WordArray*> empties) {
    // Callers pass each array filled so far, so that no partly placed population is left. The
    // counts keep their values.
    for (WordArray* array : empties) {
        array->clear();
    }
}

bool CFoodChainModel::InitPopulations() {
    // Takes the numbers to place from the three counts, which must be set before. Carnivores,
    // herbivores and plants follow in this order, and each kind is tested against those already
    // placed.
    m_aCarnivores.clear();
    m_aHerbivores.clear();
    m_aPlants.clear();
    m_random.Seed(static_cast<unsigned>(m_clock()));

    if (!Grow(m_aCarnivores, std::size_t{m_nCarnivores} * kAnimalWords)) {
        Fail({&m_aCarnivores});
        return false;
    }
    for (int i = 0; i < Size(m_aCarnivores); i += kAnimalWords) {
        // Draws cells of a 36 by 28 grid until one has no contact. There is no other way out of
        // the loop, so the start counts must leave room.
        do {
            At(m_aCarnivores, i, kX) = W(15 + 36 * (m_random.Rand() % 11));
            At(m_aCarnivores, i, kY) = W(19 + 28 * (m_random.Rand() % 15));
        } while (CheckCarnivore(i, nullptr, nullptr));
        At(m_aCarnivores, i, kHunger) = 0;
        At(m_aCarnivores, i, kMeals) = 0;
        std::int16_t dx = 0, dy = 0;
        Heading(m_dCarnivoreSpeed, dx, dy);
        At(m_aCarnivores, i, kDx) = static_cast<Word>(dx);
        At(m_aCarnivores, i, kDy) = static_cast<Word>(dy);
    }

    if (!Grow(m_aHerbivores, std::size_t{m_nHerbivores} * kAnimalWords)) {
        Fail({&m_aCarnivores, &m_aHerbivores});
        return false;
    }
    for (int i = 0; i < Size(m_aHerbivores); i += kAnimalWords) {
        do {
            // Column 0 gives x = 11, whose tested box starts at 10 and touches the left wall, so
            // that draw is repeated.
            At(m_aHerbivores, i, kX) = W(11 + 36 * (m_random.Rand() % 12));
            At(m_aHerbivores, i, kY) = W(15 + 28 * (m_random.Rand() % 15));
        } while (CheckHerbivore(i, nullptr, nullptr, false));
        At(m_aHerbivores, i, kHunger) = 0;
        At(m_aHerbivores, i, kMeals) = 0;
        std::int16_t dx = 0, dy = 0;
        Heading(m_dHerbivoreSpeed, dx, dy);
        At(m_aHerbivores, i, kDx) = static_cast<Word>(dx);
        At(m_aHerbivores, i, kDy) = static_cast<Word>(dy);
    }

    if (!Grow(m_aPlants, std::size_t{m_nPlants} * kPlantWords)) {
        Fail({&m_aCarnivores, &m_aHerbivores, &m_aPlants});
        return false;
    }
    const int words = kPlantWords * m_nPlants;
    for (int i = 0; i < Size(m_aPlants); i += kPlantWords) {
        do {
            At(m_aPlants, i, kX) = W(12 + 36 * (m_random.Rand() % 12));
            At(m_aPlants, i, kY) = W(12 + 28 * (m_random.Rand() % 16));
        } while (CheckPlant(i, nullptr, nullptr));
        // Staggers the counters so that the plants do not all spread in the same tick. With 40
        // words and a limit of 100, the record at 0 gets 39 * 100 / 40 = 97 and the one at 20 gets
        // 47. With no plants the loop is skipped and nothing is divided by zero.
        At(m_aPlants, i, kGrowth) = W((words - i - 1) * m_nPlantSpreadTicks / words);
        At(m_aPlants, i, 3) = 0;
    }
    ResetRun();
    // ResetRun returns nothing; an empty history is the sign that its Grow failed.
    return !m_aHistory.empty();
}

void CFoodChainModel::ResetRun() {
    // Zero means that the run has not started; ClockStarted fills it in.
    m_tStart = 0;
    m_nPausedSeconds = 0;
    m_tPauseBegin = 0;
    m_nBannerSeconds = 0;
    m_nBannerTick = 0;
    m_nBannerTicks = 0;
    m_nLiveWindowStart = 0;
    m_nWindowStart = 0;
    m_nLastScrollStart = 0;
    m_aHistory.clear();
    // Grow comes first so that the budget and the failure callback apply; the assignment then
    // writes the first sample: second 0 and the three counts.
    if (!Grow(m_aHistory, kSampleWords)) {
        m_aHistory.clear();
        return;
    }
    m_aHistory = {0, m_nPlants, m_nHerbivores, m_nCarnivores};
    m_nGraphScale = std::max({m_nPlants, m_nHerbivores, m_nCarnivores});
}

// --- moving, eating, birth

void CFoodChainModel::Turn(WordArray& animals, int index, double speed, bool carnivore) {
    // Looks for a new heading with no contact two steps ahead, then places the animal one step
    // along it. The next Step thus moves it onto the place tested here.
    const Word x = At(animals, index, kX), y = At(animals, index, kY);
    const int dx0 = Signed(At(animals, index, kDx)), dy0 = Signed(At(animals, index, kDy));
    // With the speed's floor no draw repeats the old heading's signs for
    // long; the bound only keeps a zero speed from spinning for ever.
    int draws = 0;
    for (int attempts = 0; attempts < 32 && draws < 100000; ++draws) {
        std::int16_t dx = 0, dy = 0;
        Heading(speed, dx, dy);
        // One sign has to differ. From (3, -2) a draw of (1, -4) is refused and (-1, -4) is tried.
        // Refused draws do not count as attempts.
        if (Sign(dx) == Sign(dx0) && Sign(dy) == Sign(dy0)) {
            continue;
        }
        const Word x2 = W(x + 2 * dx), y2 = W(y + 2 * dy);
        // A negative target was wrapped to a large number by W, so the upper limits refuse it too.
        if (11 < x2 && x2 < 444 && 11 < y2 && y2 < 460) {
            At(animals, index, kX) = x2;
            At(animals, index, kY) = y2;
            const bool contact = carnivore ? CheckCarnivore(index, nullptr, nullptr)
                                           : CheckHerbivore(index, nullptr, nullptr, false);
            if (!contact) {
                // x2 is x + 2 * dx, so this leaves the animal at x + dx.
                At(animals, index, kX) = W(x2 - dx);
                At(animals, index, kY) = W(y2 - dy);
                At(animals, index, kDx) = static_cast<Word>(dx);
                At(animals, index, kDy) = static_cast<Word>(dy);
                return;
            }
            At(animals, index, kX) = x;
            At(animals, index, kY) = y;
        }
        ++attempts;
    }
    // After 32 blocked attempts the animal stays where it is and reverses its heading. The new
    // seed breaks off the current sequence of draws.
    At(animals, index, kDx) = W(-dx0);
    At(animals, index, kDy) = W(-dy0);
    m_random.Seed(static_cast<unsigned>(m_clock()));
}

void CFoodChainModel::TurnHerbivore(int index) {
    Turn(m_aHerbivores, index, m_dHerbivoreSpeed, false);
}

void CFoodChainModel::TurnCarnivore(int index) {
    Turn(m_aCarnivores, index, m_dCarnivoreSpeed, true);
}

bool CFoodChainModel::HerbivoreEats(int plantIndex, int herbivoreIndex) {
    // Removing the plant shifts only plant records, so herbivoreIndex stays valid.
    RemovePlant(plantIndex);
    At(m_aHerbivores, herbivoreIndex, kHunger) = 0;
    ++At(m_aHerbivores, herbivoreIndex, kMeals);
    // Breeding is tried only once the required meals are reached.
    return At(m_aHerbivores, herbivoreIndex, kMeals) >= m_nHerbivoreMeals &&
           BreedHerbivore(herbivoreIndex);
}

bool CFoodChainModel::CarnivoreEats(int herbivoreIndex, int carnivoreIndex) {
    // Passing true keeps RemoveHerbivore from sowing a plant where the prey stood.
    RemoveHerbivore(herbivoreIndex, true);
    At(m_aCarnivores, carnivoreIndex, kHunger) = 0;
    ++At(m_aCarnivores, carnivoreIndex, kMeals);
    return At(m_aCarnivores, carnivoreIndex, kMeals) >= m_nCarnivoreMeals &&
           BreedCarnivore(carnivoreIndex);
}

bool CFoodChainModel::Breed(WordArray& animals, int index, bool carnivore) {
    // Takes the last meal back in advance. With 3 of 3 meals and no free place the count stays at
    // 2, so the next meal brings another try; a birth sets it to 0.
    --At(animals, index, kMeals);
    const int s = carnivore ? kCarnivoreSize : kHerbivoreSize;
    const Word x = At(animals, index, kX), y = At(animals, index, kY);
    const Point around[8] = {{x - s, y - s}, {x, y - s}, {x + s, y - s}, {x + s, y},
                             {x + s, y + s}, {x, y + s}, {x - s, y + s}, {x - s, y}};
    std::vector<Point> free;
    for (const Point& p : around) {
        // The parent itself is moved to each of the eight places for the test. Its own record is
        // skipped by the check, so a child may stand right beside the parent's real place, which
        // is restored afterwards.
        At(animals, index, kX) = W(p.x);
        At(animals, index, kY) = W(p.y);
        const bool contact = carnivore ? CheckCarnivore(index, nullptr, nullptr)
                                       : CheckHerbivore(index, nullptr, nullptr, false);
        if (!contact) {
            free.push_back(p);
        }
    }
    At(animals, index, kX) = x;
    At(animals, index, kY) = y;
    if (free.empty()) {
        return false;
    }
    // The old size is the index of the record that Grow appends.
    const int child = Size(animals);
    if (!Grow(animals, animals.size() + kAnimalWords)) {
        return false;
    }
    const Point at = free[static_cast<std::size_t>(m_random.Rand()) % free.size()];
    At(animals, child, kX) = W(at.x);
    At(animals, child, kY) = W(at.y);
    At(animals, child, kHunger) = 0;
    At(animals, child, kMeals) = 0;
    // Turn avoids the signs of the heading it finds, so copying the parent's heading first sends
    // the child another way.
    At(animals, child, kDx) = At(animals, index, kDx);
    At(animals, child, kDy) = At(animals, index, kDy);
    Turn(animals, child, carnivore ? m_dCarnivoreSpeed : m_dHerbivoreSpeed, carnivore);
    At(animals, index, kMeals) = 0;
    std::uint16_t& count = carnivore ? m_nCarnivores : m_nHerbivores;
    // The count must follow the array, as Starve and the end of the run go by the count.
    ++count;
    return true;
}

bool CFoodChainModel::BreedHerbivore(int index) {
    return Breed(m_aHerbivores, index, false);
}

bool CFoodChainModel::BreedCarnivore(int index) {
    return Breed(m_aCarnivores, index, true);
}

bool CFoodChainModel::SpreadPlant(int index) {
    const int n = m_nPlants, t = m_nPlantSpreadTicks;
    // The reference is used only before Grow, which may move the array; the later reset goes
    // through At again.
    Word& counter = At(m_aPlants, index, kGrowth);
    // From 80 plants on, the counter is set back further the fuller the field is. With 120 plants
    // and a limit of 100, the half branch gives 50 - 25 + 1 = 26, or 25 after the decrement, so a
    // failed try is repeated 76 ticks later. From 160 plants on, the plant waits its whole time
    // again.
    if (n >= 80) {
        int v = 1;
        if (t >= 8 && n < 160) {
            if (m_random.Rand() % 2 == 1) {
                const int h = t / 2;
                v = h - h * (n - 80) / 80 + 1;
            } else {
                const int third = t / 3;
                v = third < 4 ? 1 : third - third * (n - 80) / 80 + 1;
            }
        }
        counter = W(v);
    }
    // Below 80 plants this returns the counter to its limit, so a plant without room tries again
    // in the next tick.
    --counter;

    const Word x = At(m_aPlants, index, kX), y = At(m_aPlants, index, kY);
    // The same 36 by 28 steps as in InitPopulations keep the plants on one grid.
    const Point around[8] = {{x - 36, y - 28}, {x, y - 28}, {x + 36, y - 28}, {x + 36, y},
                             {x + 36, y + 28}, {x, y + 28}, {x - 36, y + 28}, {x - 36, y}};
    std::vector<Point> free;
    for (const Point& p : around) {
        At(m_aPlants, index, kX) = W(p.x);
        At(m_aPlants, index, kY) = W(p.y);
        if (!CheckPlant(index, nullptr, nullptr)) {
            free.push_back(p);
        }
    }
    At(m_aPlants, index, kX) = x;
    At(m_aPlants, index, kY) = y;
    if (free.empty()) {
        return false;
    }
    const int child = Size(m_aPlants);
    if (!Grow(m_aPlants, m_aPlants.size() + kPlantWords)) {
        return false;
    }
    const Point at = free[static_cast<std::size_t>(m_random.Rand()) % free.size()];
    At(m_aPlants, child, kX) = W(at.x);
    At(m_aPlants, child, kY) = W(at.y);
    At(m_aPlants, child, kGrowth) = 0;
    At(m_aPlants, child, 3) = 0;
    // Only a successful spread starts the parent's time anew.
    At(m_aPlants, index, kGrowth) = 0;
    ++m_nPlants;
    return true;
}

// --- death and sowing

void CFoodChainModel::RemovePlant(int index) {
    if (index < 0 || index + kPlantWords > Size(m_aPlants)) {
        return;
    }
    // The records behind move down, so a higher index held by a caller then names another plant.
    m_aPlants.erase(m_aPlants.begin() + index, m_aPlants.begin() + index + kPlantWords);
    if (m_nPlants != 0) {
        --m_nPlants;
    }
}

void CFoodChainModel::RemoveHerbivore(int index, bool eaten) {
    if (index < 0 || index + kAnimalWords > Size(m_aHerbivores)) {
        return;
    }
    // The box must be taken before the erase, since the place is needed for sowing.
    const Box box = HerbivoreBox(X(m_aHerbivores, index), Y(m_aHerbivores, index));
    m_aHerbivores.erase(m_aHerbivores.begin() + index,
                        m_aHerbivores.begin() + index + kAnimalWords);
    if (m_nHerbivores != 0) {
        --m_nHerbivores;
    }
    // An animal that starved leaves a plant behind; one that was eaten does not.
    if (!eaten) {
        SowPlant(box);
    }
}

void CFoodChainModel::RemoveCarnivore(int index) {
    if (index < 0 || index + kAnimalWords > Size(m_aCarnivores)) {
        return;
    }
    const Box box = CarnivoreBox(X(m_aCarnivores, index), Y(m_aCarnivores, index));
    m_aCarnivores.erase(m_aCarnivores.begin() + index,
                        m_aCarnivores.begin() + index + kAnimalWords);
    if (m_nCarnivores != 0) {
        --m_nCarnivores;
    }
    SowPlant(box);
}

void CFoodChainModel::SowPlant(const Box& box) {
    // Snaps the centre of the box to its grid cell. A centre at 110, 110 gives 12 + 36 * 2 = 84
    // and 12 + 28 * 3 = 96.
    const int gx = 12 + 36 * ((box.left + ((box.right - box.left) >> 1) - 11) / 36);
    const int gy = 12 + 28 * ((box.top + ((box.bottom - box.top) >> 1) - 11) / 28);
    const Point tries[9] = {{gx, gy},           {gx, gy - 28},      {gx + 36, gy},
                            {gx, gy + 28},      {gx - 36, gy},      {gx - 36, gy - 28},
                            {gx + 36, gy - 28}, {gx + 36, gy + 28}, {gx - 36, gy + 28}};
    // The animal's own cell comes first, then the four beside it, then the diagonals. If all nine
    // are taken, nothing is sown.
    for (Point p : tries) {
        // Keeps the values valid for a word; a place at 0 then fails the wall test.
        p.x = std::max(p.x, 0);
        p.y = std::max(p.y, 0);
        if (PlantTouches(Grown(PlantBox(p.x, p.y)), -1, nullptr, nullptr)) {
            continue;
        }
        const int child = Size(m_aPlants);
        if (!Grow(m_aPlants, m_aPlants.size() + kPlantWords)) {
            return;
        }
        At(m_aPlants, child, kX) = W(p.x);
        At(m_aPlants, child, kY) = W(p.y);
        // Two below the limit makes the plant spread soon. Step still counts it in the tick of the
        // death, so it first tries two ticks later.
        At(m_aPlants, child, kGrowth) = W(m_nPlantSpreadTicks - 2);
        At(m_aPlants, child, 3) = 0;
        ++m_nPlants;
        return;
    }
}

// --- the step

int CFoodChainModel::Elapsed() const {
    return static_cast<int>(m_clock() - m_nPausedSeconds - m_tStart);
}

void CFoodChainModel::ClockStarted() {
    const std::time_t now = m_clock();
    // Sets the start only once per run. When resuming, the pause is added up instead: stopped at
    // 100 and started at 130 adds 30 seconds, which Elapsed takes off.
    if (m_tStart <= 0) {
        m_tStart = now;
    }
    if (m_tPauseBegin > 0) {
        m_nPausedSeconds += static_cast<int>(now - m_tPauseBegin);
        m_tPauseBegin = 0;
    }
}

void CFoodChainModel::ClockStopped() {
    m_tPauseBegin = m_clock();
}

namespace {

// The hunger pass over one kind: starving animals die, the last one of its
// kind after a grace. The count is the live one: when several starve in one
// tick, the one left last gets the grace.
template <class Remove>
bool Starve(WordArray& animals, std::uint16_t starveTicks, const std::uint16_t& count,
            Remove remove) {
    bool loss = false;
    // A limit of 100 gives a grace of 20 ticks, so the last of its kind dies at 121 and the others
    // at 101. Short limits still give 4.
    const int grace = std::max(4, starveTicks / 5);
    for (int i = 0; i < Size(animals);) {
        Word& hunger = At(animals, i, kHunger);
        ++hunger;
        if (hunger > starveTicks && !(count == 1 && hunger <= starveTicks + grace)) {
            remove(i);
            loss = true;
            // The next record has moved to i, so i must not advance; hunger no longer names the
            // removed animal.
            continue;
        }
        i += kAnimalWords;
    }
    return loss;
}

} // namespace

// Runs one tick. The order matters: all animals move before any contact is tested, meals come
// before starvation so that food resets hunger in time, and plants grow last. The sound already
// playing is passed in so that the alarm and the banner sound are not started again.
StepReport CFoodChainModel::Step(int currentSound) {
    StepReport report;
    const std::size_t plantsBefore = m_aPlants.size(), herbivoresBefore = m_aHerbivores.size(),
                      carnivoresBefore = m_aCarnivores.size();

    for (WordArray* animals : {&m_aHerbivores, &m_aCarnivores}) {
        for (int i = 0; i < Size(*animals); i += kAnimalWords) {
            At(*animals, i, kX) = W(At(*animals, i, kX) + At(*animals, i, kDx));
            At(*animals, i, kY) = W(At(*animals, i, kY) + At(*animals, i, kDy));
        }
    }

    // Takes the move back, so the animal eats or turns from the place where it stood before this
    // tick.
    const auto stepBack = [](WordArray& animals, int i) {
        At(animals, i, kX) = W(At(animals, i, kX) - At(animals, i, kDx));
        At(animals, i, kY) = W(At(animals, i, kY) - At(animals, i, kDy));
    };
    // The end is fixed before the loop, so young born in it are not tested until the next tick.
    for (int i = 0, end = Size(m_aCarnivores); i < end; i += kAnimalWords) {
        int kind = 0, other = 0;
        if (!CheckCarnivore(i, &kind, &other)) {
            continue;
        }
        report.contact = true;
        stepBack(m_aCarnivores, i);
        if (kind == CONTACT_HERBIVORE) {
            report.loss = report.meal = true;
            report.birth |= CarnivoreEats(other, i);
        } else {
            TurnCarnivore(i);
        }
    }
    for (int i = 0, end = Size(m_aHerbivores); i < end; i += kAnimalWords) {
        int kind = 0, other = 0;
        if (!CheckHerbivore(i, &kind, &other, true)) {
            continue;
        }
        report.contact = true;
        stepBack(m_aHerbivores, i);
        if (kind == CONTACT_PLANT) {
            report.loss = report.meal = true;
            report.birth |= HerbivoreEats(other, i);
        } else {
            TurnHerbivore(i);
        }
    }

    report.loss |= Starve(m_aCarnivores, m_nCarnivoreStarveTicks, m_nCarnivores,
                          [this](int i) { RemoveCarnivore(i); });
    report.loss |= Starve(m_aHerbivores, m_nHerbivoreStarveTicks, m_nHerbivores,
                          [this](int i) { RemoveHerbivore(i, false); });

    // Taken after the starvation passes, so plants sown there are counted, while plants spread in
    // this loop wait for the next tick.
    for (int i = 0, end = Size(m_aPlants); i < end; i += kPlantWords) {
        Word& counter = At(m_aPlants, i, kGrowth);
        ++counter;
        if (counter > m_nPlantSpreadTicks) {
            report.birth |= SpreadPlant(i);
        }
    }

    const int e = Elapsed();
    report.elapsed = e;
    const bool allAlive = m_nPlants != 0 && m_nHerbivores != 0 && m_nCarnivores != 0;
    // A banner is running. Its counter starts at 1, and skipping each fourth tick makes it blink.
    if (m_nBannerTick > 0) {
        ++m_nBannerTick;
        if (m_nBannerTick > m_nBannerTicks) {
            m_nBannerTick = 0;
            report.bannerRemoved = true;
        } else if (m_nBannerTick % 4 != 0 && allAlive) {
            report.bannerShown = true;
        }
    } else if (e - m_nBannerSeconds > kBannerPeriodSeconds && allAlive) {
        // Rounding down to a whole period keeps a late tick from delaying later banners: with a
        // period of 60, second 61 is stored as 60.
        m_nBannerSeconds = e - e % kBannerPeriodSeconds;
        m_nBannerTick = 1;
        const int k = m_nBannerSeconds / kBannerPeriodSeconds;
        // Each banner runs longer than the one before, up to the fourth: 11, 15, 19 and then 23
        // ticks.
        m_nBannerTicks = 4 * std::min(k, 4) + 7;
        report.bannerStarted = true;
    }

    // Compares sizes, so a birth and a death of the same kind in one tick cancel out and add no
    // sample.
    if (m_aPlants.size() != plantsBefore || m_aHerbivores.size() != herbivoresBefore ||
        m_aCarnivores.size() != carnivoresBefore) {
        if (!RecordSample(e)) {
            report.historyFailed = true;
            return report;
        }
        report.sampleRecorded = true;
    }

    if (allAlive) {
        const auto hit = [this]() -> std::optional<SoundChoice> {
            // One draw in three stays silent.
            switch (m_random.Rand() % 3) {
            case 0:
                return SoundChoice{IDSOUND_HIT1, false};
            case 1:
                return SoundChoice{IDSOUND_HIT2, false};
            default:
                return std::nullopt;
            }
        };
        const bool alarm = currentSound == IDSOUND_ALARM;
        // The alarm has priority over the other sounds as soon as one kind is down to its last
        // individual.
        if (m_nPlants <= 1 || m_nHerbivores <= 1 || m_nCarnivores <= 1) {
            if (!alarm) {
                report.sound = SoundChoice{IDSOUND_ALARM, true};
            }
        } else if (m_nBannerTick > 0) {
            if (currentSound != IDSOUND_ENTERT) {
                report.sound = SoundChoice{IDSOUND_ENTERT, true};
            }
        } else if (report.loss && report.meal) {
            // Normally every second meal is heard. While the alarm still plays after the danger
            // has passed, a new sound is chosen for certain.
            if (m_random.Rand() % 2 == 1 || alarm) {
                report.sound = SoundChoice{IDSOUND_FOOD, false};
            }
        } else if (report.loss) {
            report.sound = SoundChoice{IDSOUND_DECREASE, false};
        } else if (report.birth && report.contact) {
            if (m_random.Rand() % 2 == 0) {
                report.sound = hit();
            } else if (m_random.Rand() % 2 == 1 || alarm) {
                report.sound = SoundChoice{IDSOUND_INCREASE, false};
            }
        } else if (report.birth) {
            if (m_random.Rand() % 2 == 1) {
                report.sound = SoundChoice{IDSOUND_INCREASE, false};
            }
        } else if (report.contact) {
            report.sound = hit();
        }
        if (e < kRunSeconds) {
            report.continues = true;
        } else {
            report.completed = true;
            m_bRunEnded = true;
        }
    } else {
        report.extinct = true;
        m_bRunEnded = true;
        report.sound = SoundChoice{IDSOUND_FAILS, false};
        // If several kinds die out in the same tick, the lowest in the food chain is named.
        report.extinctKind = m_nPlants == 0 ? "植物" : m_nHerbivores == 0 ? "草食動物" : "肉食動物";
    }
    return report;
}

bool CFoodChainModel::RecordSample(int e) {
    const int size = Size(m_aHistory);
    // Adds a sample only for a later second; otherwise the newest one is overwritten, which leaves
    // one sample per second.
    if (size == 0 || m_aHistory[static_cast<std::size_t>(size - kSampleWords)] < e) {
        if (size >= kHistoryCapWords) {
            m_aHistory.erase(m_aHistory.begin(), m_aHistory.begin() + kSampleWords);
        }
        if (!Grow(m_aHistory, m_aHistory.size() + kSampleWords)) {
            return false;
        }
        // Uses the size from before the change. The window moves on only if the history really
        // became longer; at the cap the samples shift beneath an unmoved window.
        if (size < kHistoryCapWords && size >= kWindowWords) {
            m_nLiveWindowStart += kSampleWords;
            m_nWindowStart = m_nLiveWindowStart;
        }
    }
    const std::size_t last = m_aHistory.size() - kSampleWords;
    m_aHistory[last] = W(e);
    m_aHistory[last + 1] = m_nPlants;
    m_aHistory[last + 2] = m_nHerbivores;
    m_aHistory[last + 3] = m_nCarnivores;
    // The scale only grows during a run, so earlier peaks still fit.
    m_nGraphScale = std::max({m_nGraphScale, m_nPlants, m_nHerbivores, m_nCarnivores});
    return true;
}

// --- history window and scroll bar

void CFoodChainModel::GraphWindow(int& first, int& end) {
    const int size = Size(m_aHistory);
    // Pulls a start that lies past the history back to the last full window. The result is a range
    // of words whose end is exclusive.
    if (m_nWindowStart >= size) {
        m_nWindowStart = std::max(size - kWindowWords, 0);
    }
    first = m_nWindowStart;
    end = std::min(size, m_nWindowStart + kWindowWords);
}

CFoodChainModel::ScrollState CFoodChainModel::ScrollAtStop() {
    const int size = Size(m_aHistory);
    ScrollState state;
    // The maximum is the number of samples that do not fit into the window, so one position stands
    // for one sample.
    state.maximum = std::max(size - kWindowWords, 0) / kSampleWords;
    state.position = state.maximum;
    m_nLastScrollStart = 0;
    state.leftArrow = size >= kWindowWords + 1;
    state.rightArrow = false;
    return state;
}

bool CFoodChainModel::Scroll(ScrollCode code, int thumbPosition, ScrollState& state) {
    // Moves the window and returns true only if its start changed. live is the start that shows
    // the newest samples, and the result is kept between 0 and live.
    const int a = m_nWindowStart;
    const int live = m_nLiveWindowStart;
    const int m = state.maximum;
    int start = a;
    switch (code) {
    case LINE_LEFT:
        start = a - kSampleWords;
        break;
    case LINE_RIGHT:
        start = a + kSampleWords;
        break;
    case PAGE_LEFT:
        start = a - kWindowWords;
        break;
    case PAGE_RIGHT:
        start = a + kWindowWords;
        break;
    case THUMB:
        // Spreads the thumb's range over the words. With live = 40 and a maximum of 10, position 5
        // gives 5 * 41 / 10 = 20, and position 10 gives 41, which is rounded to 44 and then
        // limited to 40.
        start = thumbPosition * (live + 1) / std::max(m, 1);
        // The start must fall on a whole sample, or the counts would be read from the wrong words.
        // It is rounded in the direction of the movement.
        if (start % kSampleWords != 0) {
            start = start < m_nLastScrollStart ? start - start % kSampleWords
                                               : start + kSampleWords - start % kSampleWords;
        }
        break;
    case LEFT_END:
        start = 0;
        break;
    case RIGHT_END:
        start = live;
        break;
    case END_SCROLL:
        // The end of a scroll moves nothing; it only sets the arrows for the place reached. Both
        // are switched on only when the previous start was not already between the ends.
        if (a <= 0) {
            state.leftArrow = false;
            state.rightArrow = true;
        } else if (a >= live) {
            state.leftArrow = true;
            state.rightArrow = false;
        } else if (!(0 < m_nLastScrollStart && m_nLastScrollStart < live)) {
            state.leftArrow = state.rightArrow = true;
        }
        m_nLastScrollStart = a;
        return false;
    }
    if (start == a) {
        return false;
    }
    if (start <= 0) {
        start = 0;
        state.position = 0;
    } else if (start >= live) {
        start = live;
        state.position = m;
    } else {
        // The reverse of the thumb's formula: a start of 20 gives 21 * 10 / 41 = 5 again.
        state.position = (start + 1) * m / (live + 1);
    }
    m_nWindowStart = start;
    m_nLastScrollStart = a;
    return true;
}

} // namespace simulations::brevik
