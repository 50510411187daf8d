#include "platform/block_pools.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace gobble {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = 16;
constexpr std::size_t kChunk = 64 * 1024;
// Chunks are cut from regions of one huge page where the system has them: thousands of
// objects walked every frame then take a few entries of the address translation cache
// instead of one per 4 KiB page (which a scene of thousands of items runs out of).
constexpr std::size_t kRegion = 2 * 1024 * 1024;

// A region of kRegion bytes on a kRegion boundary, backed by a huge page when it can be.
unsigned char* NewRegion() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
    void* map =
        mmap(nullptr, 2 * kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map != MAP_FAILED) {
        auto* raw = static_cast<unsigned char*>(map);
        const auto start = (reinterpret_cast<std::uintptr_t>(raw) + kRegion - 1) & ~(kRegion - 1);
        auto* region = reinterpret_cast<unsigned char*>(start);
        if (region > raw) munmap(raw, std::size_t(region - raw));
        if (region + kRegion < raw + 2 * kRegion)
            munmap(region + kRegion, std::size_t(raw + 2 * kRegion - (region + kRegion)));
        madvise(region, kRegion, MADV_HUGEPAGE);
        return region;
    }
#endif
    return static_cast<unsigned char*>(::operator new(kRegion, std::align_val_t(64)));
}
std::atomic<std::uint64_t> gTaken{0};

class Pools {
  public:
    void* Take(std::size_t pool) {
        std::lock_guard lock(mutex_);
        Pool& p = pools_[pool];
        if (p.free) {
            FreeBlock* b = p.free;
            p.free = b->next;
            return b;
        }
        const std::size_t size = (pool + 1) * kGrain;
        if (p.left < size) {
            // On a cache line, so that blocks whose size is a multiple of one start on one.
            if (regionLeft_ < kChunk) {
                region_ = NewRegion();
                regionLeft_ = kRegion;
            }
            p.next = region_;
            p.left = kChunk;
            region_ += kChunk;
            regionLeft_ -= kChunk;
        }
        void* b = p.next;
        p.next += size;
        p.left -= size;
        return b;
    }
    void Give(std::size_t pool, void* block) {
        std::lock_guard lock(mutex_);
        Pool& p = pools_[pool];
        auto* b = static_cast<FreeBlock*>(block);
        b->next = p.free;
        p.free = b;
    }

  private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Pool {
        FreeBlock* free = nullptr;
        unsigned char* next = nullptr;
        std::size_t left = 0;
    };
    std::mutex mutex_;                 // tests may run engines on several threads
    unsigned char* region_ = nullptr;  // where the next chunk is cut
    std::size_t regionLeft_ = 0;
    std::array<Pool, kLargestPooledBlock / kGrain> pools_{};
};

Pools& ThePools() {
    static Pools* pools = new Pools;  // never freed: blocks may be given back at exit
    return *pools;
}

bool Pooled(std::size_t size) {
    return kPooled && size > 0 && size <= kLargestPooledBlock;
}

}  // namespace

void* TakeBlock(std::size_t size) {
    if (!Pooled(size)) return ::operator new(size, std::align_val_t(kGrain));
    gTaken.fetch_add(1, std::memory_order_relaxed);
    return ThePools().Take((size + kGrain - 1) / kGrain - 1);
}

void GiveBlock(void* block, std::size_t size) {
    if (!block) return;
    if (!Pooled(size)) {
        ::operator delete(block, std::align_val_t(kGrain));
        return;
    }
    ThePools().Give((size + kGrain - 1) / kGrain - 1, block);
}

std::uint64_t BlocksTaken() {
    return gTaken.load(std::memory_order_relaxed);
}

}  // namespace gobble
