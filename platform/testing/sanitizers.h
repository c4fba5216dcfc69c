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

namespace platform::test_support {

inline constexpr bool kAddressSanitizer = VALTO_ADDRESS_SANITIZER;

} // namespace platform::test_support
