#pragma once
// Whether this code is built with AddressSanitizer, whose shadow memory needs
// far more address space than a test may set with RLIMIT_AS: such a test
// leaves its limit out when this is true. VALTO_ADDRESS_SANITIZER is the same
// for the preprocessor, around calls of the runtime's own interface.

#if defined(__SANITIZE_ADDRESS__)
#define VALTO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VALTO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VALTO_ADDRESS_SANITIZER
#define VALTO_ADDRESS_SANITIZER 0
#endif

#include <cstdlib>
#include <string>
#include <string_view>

namespace platform::test_support {

inline constexpr bool kAddressSanitizer = VALTO_ADDRESS_SANITIZER;

// This process's ASAN_OPTIONS with `more` ("flag=value:...") after them, for
// a child that must run with them: a later flag overrides an earlier one.
inline std::string sanitizerOptionsWith(std::string_view more) {
    const char* own = std::getenv("ASAN_OPTIONS");
    std::string options = own != nullptr ? own : "";
    options += ':';
    options += more;
    return options;
}

} // namespace platform::test_support
