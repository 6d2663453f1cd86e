#pragma once
// Whether this build runs under a sanitizer whose allocator replaces glibc's: AddressSanitizer (whose shadow
// memory also takes most of the address space), ThreadSanitizer or MemorySanitizer. GCC says so with
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__, clang through __has_feature.
namespace zuva {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool builtWithAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool builtWithAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool builtWithAddressSanitizer = false;
#endif

#if defined(__SANITIZE_THREAD__)
inline constexpr bool builtWithSanitizerAllocator = true;
#elif defined(__has_feature)
inline constexpr bool builtWithSanitizerAllocator =
    builtWithAddressSanitizer || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer);
#else
inline constexpr bool builtWithSanitizerAllocator = builtWithAddressSanitizer;
#endif

}  // namespace zuva
