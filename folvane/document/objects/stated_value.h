#pragma once
// One attribute of the selection's summary (the record the formatting
// commands fill from the selected objects and write back into them): a
// state and a value. State 0: no selected object had the attribute yet; 1:
// all that had it agree on the value (on applying: set it); 2: they differ
// (on applying: leave it).

#include <cstdint>

namespace folvane {

template <typename T> struct StatedValue {
    uint8_t state = 0;
    T value{};

    // The merge rule shared by every attribute.
    void Merge(const T& seen) {
        if (state == 0) {
            value = seen;
            state = 1;
        } else if (state == 1 && !(value == seen)) {
            state = 2;
        }
    }
    // Writes the value into target when the selection agrees on it.
    void ApplyTo(T& target) const {
        if (state == 1) {
            target = value;
        }
    }
    void Set(const T& v) {
        value = v;
        state = 1;
    }
};

} // namespace folvane
