#pragma once

// ORYX_ASAN is defined when the build runs under AddressSanitizer, with
// either compiler.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORYX_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(ORYX_ASAN)
#define ORYX_ASAN 1
#endif
