#pragma once
// A scene built in code for the desktop player's own checks: a track, a runner, food on the
// track, a camera behind and above, a light and a HUD. It carries a tiny stand-in runner
// (DemoRunner) so that the player has something to steer before real content exists.
#include <string>

#include "platform/render/render.h"
#include "platform/scene/scene.h"

namespace gobble::desktop {

// The food looks: each is built from a few primitives (see docs/food-looks.md).
enum class Food { BunBottom, BunTop, Patty, Cheese, Lettuce, Tomato, Onion, Apple, Orange, Lemon };
inline constexpr int kFoodKinds = 10;
const char* FoodName(Food food);

// Adds the primitives of `food` as children of `parent` (one object per primitive), resting on
// the parent's origin (y = 0 is the underside). Returns the height of the model.
float AddFoodModel(Engine& engine, Transform& parent, Food food, bool castShadows = true);

struct DemoSceneOptions {
    int pile = 0;          // boxes piled on the runner's head from the start
    int foodOnTrack = 24;  // food items along the track
    float trackLength = 220;
};

// Builds the scene into `engine` (which should be empty). Objects: "Light", "Track",
// "Runner" (tag "Player", with DemoRunner) and its "Stack", "Food N" (tag "Collectibles"),
// "Main Camera", "Canvas" with "Score" (UiText), "Level" (UiImage with a label) and "Pause"
// (UiImage + UiButton that toggles the runner).
void BuildDemoScene(Engine& engine, const DemoSceneOptions& options = {});

// The stand-in runner: runs forward while the pointer is held, steers by the pointer's
// horizontal movement, picks up food it passes and piles it on "Stack", and keeps the camera
// behind and above.
class DemoRunner : public Component {
  public:
    float forwardSpeed = 9;       // units per second while pressed
    float steerPerPixel = 0.02f;  // sideways units per pixel of drag
    float halfWidth = 2.6f;       // the track's half width minus a margin
    Ref<Transform> stack;
    Ref<Transform> cameraRig;
    Ref<UiText> scoreText;
    Ref<SceneObject> hint;  // hidden once the first food is picked up
    float stackTop = 0;     // height of the pile
    int collected = 0;
    bool stopped = false;
    void Toggle() { stopped = !stopped; }
    void Update(float dt) override;

  private:
    Vec2 lastPointer_{0, 0};
    bool wasHeld_ = false;
    float speed_ = 0;
};

}  // namespace gobble::desktop
