#pragma once
// A built-in player for unattended runs: it holds the pointer down and drags it sideways toward
// the nearest food ahead of the runner (the active object tagged "Player"), a steady pull
// proportional to the sideways distance. It only reads the scene.
#include "platform/render/render.h"
#include "platform/scene/scene.h"

namespace gobble::desktop {

class AutoplayPointer : public PointerInput {
  public:
    // `screen` is the window size in pixels; the press starts in its lower middle.
    AutoplayPointer(const Engine& engine, Vec2 screen);
    PointerState Sample() override;

    // Pixels of drag per frame for each world unit of sideways distance to the target.
    float gain = 2;
    float maxStep = 24;    // pixels per frame
    float lookAhead = 40;  // world units ahead of the runner that food is looked for in

    // The active object tagged "Player" (the runner), or nullptr.
    const SceneObject* Runner() const;
    // The food the autoplay steers for: the nearest active "Collectibles" object at least one
    // unit ahead of the runner (so not on its pile) and within `lookAhead`, or nullptr.
    const SceneObject* Target(const SceneObject& runner) const;

  private:
    const Engine& engine_;
    PointerState state_;
    int frames_ = 0;
};

// A shown button the autoplay would press when there is no runner (a start screen), or nullptr.
UiButton* ButtonToPress(const Engine& engine);

}  // namespace gobble::desktop
