// Whether this test binary was built with AddressSanitizer: the slowest scenario tests play a
// sample there, since the plain build plays them whole.
#pragma once

namespace bv::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace bv::test
