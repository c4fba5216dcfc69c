#pragma once
// Whether this code is built with AddressSanitizer, whose shadow memory needs
// far more address space than a test may set with RLIMIT_AS: such a test
// leaves its limit out when this is true.

namespace platform::test_support {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

} // namespace platform::test_support
