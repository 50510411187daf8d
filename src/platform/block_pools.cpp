#include "platform/block_pools.h"

#include <array>
#include <atomic>
#include <mutex>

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
            p.next = static_cast<unsigned char*>(::operator new(kChunk, std::align_val_t(kGrain)));
            p.left = kChunk;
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
    std::mutex mutex_;  // tests may run engines on several threads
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
