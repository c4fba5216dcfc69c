#pragma once
// The multimedia timer: milliseconds of a steady clock in 32 bits, wrapping,
// as the document's time stamp (CPageDocument::startTime) and the study
// report's elapsed time read it.

#include <cstdint>

namespace folvane {

uint32_t MultimediaClock();

} // namespace folvane
