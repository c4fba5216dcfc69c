/*
 * Finds a cursor's hot spot by scanning a constant table that is never freed.
 */
#include "plandra/app/artwork/artwork_table.h"

namespace plandra {

const CursorSpot* FindCursorSpot(int number) {
    for (const CursorSpot& spot : kCursorSpots)
        if (spot.number == number)
            return &spot;
    return nullptr;
}

} // namespace plandra
