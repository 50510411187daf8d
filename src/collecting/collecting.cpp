#include "collecting/collecting.h"

namespace gobble {

void RegisterCollectingTypes(Registry& r) {
    r.Register<CollectItem>("CollectItem");
    r.Register<Collectible>("Collectible");
}

}  // namespace gobble
