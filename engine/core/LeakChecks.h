// The sanitizer build's leak checker, told about memory that is not ours:
// what third-party libraries allocate once and keep for the life of the
// process (SDL's D-Bus session, the GL driver's state), and a check taken
// while a library that holds such memory is still loaded. In other builds
// these do nothing.
#pragma once

namespace engine {

// While one lives, what this thread allocates is not reported as leaked.
// Hold it around one call into a library, never around game code.
class ForeignAllocations {
 public:
  ForeignAllocations();
  ~ForeignAllocations();
  ForeignAllocations(const ForeignAllocations&) = delete;
  ForeignAllocations& operator=(const ForeignAllocations&) = delete;
};

// Looks for leaks now, and exits with the checker's status if there are
// any, instead of at exit; later calls and the check at exit do nothing.
void checkLeaksNow();

}  // namespace engine
