#pragma once
#include "platform/services.h"

namespace gobble {

// Haptics for machines without a pulse device (headless runs); every call does nothing.
class NullHaptics : public Haptics {
  public:
    void Init() override {}
    void Pop() override {}
};

}  // namespace gobble
