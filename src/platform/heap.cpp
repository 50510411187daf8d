#include "platform/heap.h"

#include <cstdlib>  // defines __GLIBC__ under the GNU C library

#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
#include <malloc.h>
#endif

namespace gobble {

void KeepFreedMemoryForNextFrames() {
#if defined(__GLIBC__) && !defined(__EMSCRIPTEN__)
    constexpr int kMiB = 1 << 20;
    mallopt(M_TRIM_THRESHOLD, 256 * kMiB);  // hand back only a surplus this large
    mallopt(M_TOP_PAD, 64 * kMiB);          // and grow by this much more than asked
    mallopt(M_MMAP_THRESHOLD, 32 * kMiB);   // blocks below this come from the heap
#endif
}

}  // namespace gobble
