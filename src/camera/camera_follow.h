#pragma once
#include "platform/scene/scene.h"

namespace gobble {

class CollectItem;
class PlayerController;

// The camera, a child of the rig (CameraParentFollow). During the run it follows its target
// sideways and in height, each axis smoothed at its own rate, keeps a set distance behind the
// rig along z, and climbs and pulls back once the pile on the runner's head is taller than ten
// items. At the finish it follows the pile's top item; when the feeding reaches its final mouth
// it aims at the fourth mouth, then turns to face it and swings slowly from side to side.
class CameraFollow : public Component {
  public:
    Ref<Transform> target;   // the runner's trigger object; later the top item, then mouth 4
    float smoothSpeedX = 0;  // follow rates per second, per axis
    float smoothSpeedY = 0;
    float smoothSpeedZ = 0;
    Vec3 offset{0, 0, 0};        // from the target (x, y) and from the rig (z)
    float movementHeight = 0;    // extra height per item once the pile is taller than ten
    float movementDistance = 0;  // extra pull-back per item, likewise
    Ref<PlayerController> playerController;  // its fourth mouth is the final target
    Ref<CollectItem> collectItem;            // found on the target when the camera starts
    int stackHeight = 0;                     // items on the head, as last announced
    Vec3 initialOffset{0, 0, 0};             // the base offset
    bool lookAt = false;                     // false: follow mode; true: look mode
    float time = 0;                          // turning fraction in look mode
    float speed = 0;                         // growth of `time` per second

    void Start() override;
    void Update(float dt) override;

    void StackHeight(int amount);
    void ChangeCameraTarget(SceneObject* newTarget);
    void ReachedFinalMultiplier();
    void GameStarted();
    void LevelFailed();

    static void Describe(TypeInfo<CameraFollow>& t);

  private:
    Sequence LevelEnded();
    Sequence DcreaseSmoothSpeedY();
    void Follow(const Transform& t, float dt);
    void Look(const Transform& t, float dt);
};

}  // namespace gobble
