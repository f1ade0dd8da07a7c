// Whether this build runs under AddressSanitizer: GCC says so with
// __SANITIZE_ADDRESS__, clang only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZORVINA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVINA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZORVINA_ADDRESS_SANITIZER
#define ZORVINA_ADDRESS_SANITIZER 0
#endif
