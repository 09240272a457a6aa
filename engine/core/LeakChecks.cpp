/*
 * Under AddressSanitizer these calls go to the leak checker; in other builds they compile to empty
 * bodies, so callers need no conditionals of their own.
 */
#include "engine/core/LeakChecks.h"

#if defined(__SANITIZE_ADDRESS__)
#define NEON_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NEON_LEAK_CHECKS 1
#endif
#endif
#ifdef NEON_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

namespace engine {

#ifdef NEON_LEAK_CHECKS
ForeignAllocations::ForeignAllocations() {
  // The checker counts disables per thread, so nested guards work as long as each is destroyed on
  // the thread that made it.
  __lsan_disable();
}
ForeignAllocations::~ForeignAllocations() {
  __lsan_enable();
}
void checkLeaksNow() {
  __lsan_do_leak_check();
}
#else
ForeignAllocations::ForeignAllocations() = default;
ForeignAllocations::~ForeignAllocations() = default;
void checkLeaksNow() {}
#endif

}  // namespace engine
