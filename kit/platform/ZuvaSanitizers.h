#pragma once
// Whether this build runs under AddressSanitizer, whose allocator replaces glibc's and whose shadow memory takes
// most of the address space. GCC says so with __SANITIZE_ADDRESS__, clang through __has_feature.
namespace zuva {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool builtWithAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool builtWithAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool builtWithAddressSanitizer = false;
#endif

}  // namespace zuva
