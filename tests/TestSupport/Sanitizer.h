#pragma once
// Whether this test program runs under AddressSanitizer (the
// STRIDELOG_SANITIZE build). A test that cannot run there skips with its
// reason; the plain build runs it.
namespace stridelog::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

} // namespace stridelog::test
