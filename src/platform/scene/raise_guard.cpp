/*
 * Reports a refused raise on stderr, then stays silent while reported_ is set.
 */
#include "platform/scene/raise_guard.h"

#include <cstdio>

namespace gobble {

void RaiseGuard::Refuse(const char* kind, std::string_view name) {
    if (reported_) return;
    reported_ = true;
    // A string_view need not end in a null, so its length is passed.
    std::fprintf(stderr,
                 "gobble: raises nested more than %d deep at %s '%.*s': responses raise each other "
                 "in a loop; the raise is dropped\n",
                 kMaxDepth, kind, int(name.size()), name.data());
}

}  // namespace gobble
