/*
 * Registers the two level-flow components under their class names.
 */
#include "level/level.h"

namespace gobble {

void RegisterLevelTypes(Registry& r) {
    r.Register<LevelManager>("LevelManager");
    r.Register<StartGameCanvas>("StartGameCanvas");
}

}  // namespace gobble
