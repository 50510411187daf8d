#pragma once
// Counts heap allocations made through operator new in this test binary, and the blocks taken
// from the game's block pools (where Bullet's memory, scene objects and components come from),
// so a test can assert that some frames allocate nothing.
#include <cstdint>

namespace gobble::testing {

uint64_t AllocationCount();

// Allocations made while the scope was alive.
class AllocationScope {
  public:
    AllocationScope() : start_(AllocationCount()) {}
    uint64_t count() const { return AllocationCount() - start_; }

  private:
    uint64_t start_;
};

}  // namespace gobble::testing
