#pragma once
#include "level/level_manager.h"
#include "platform/scene/scene.h"

namespace gobble {

// In the start scene only. Before its first frame it opens a session (unless one is open
// already), reports the first launch ever, and hands over to the stored level.
class StartGameCanvas : public Component {
  public:
    Ref<LevelManager> levelManager;  // set in the scene: the start scene's own LevelManager

    void Start() override;

    static void Describe(TypeInfo<StartGameCanvas>& t);
};

}  // namespace gobble
