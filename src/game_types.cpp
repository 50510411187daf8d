#include "game_types.h"

#include <mutex>

namespace gobble {

void RegisterGameTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        Registry& r = Registry::Global();
        (void)r;
    });
}

}  // namespace gobble
