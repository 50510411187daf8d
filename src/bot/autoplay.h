#pragma once
// A built-in player for unattended runs: it holds the pointer down and drags it sideways toward
// the nearest food ahead of the runner (the active object tagged "Player"), a steady pull
// proportional to the sideways distance. While the pile on the runner's head would meet a
// hazard's reach in the next few units, it steers instead for the nearest sideways position
// clear of every such reach, when the track has one. On a level that asks for a sauce it steers
// for the bottle asked for once the request is made, and clear of the other bottles, until
// its one bottle is taken (SauceChoice). When a level starts again (a new scene:
// the next level, a retry, a restart from the pause menu) it lets go for a frame and presses
// anew where a fresh run presses, so every level is begun as the first one. Once a level is won
// or lost it presses the panel's button (NEXT LEVEL, TRY AGAIN) after a pause, so it plays on
// level after level. Apart from that press it only reads the scene.
#include <vector>

#include "bot/hazard_map.h"
#include "bot/sauce_choice.h"
#include "level/level_manager.h"
#include "platform/render/render.h"
#include "platform/scene/scene.h"

namespace gobble::bot {

class AutoplayPointer : public PointerInput {
  public:
    // `screen` is the window size in pixels; the press starts in its lower middle.
    AutoplayPointer(const Engine& engine, Vec2 screen);
    virtual ~AutoplayPointer() = default;
    PointerState Sample() override;

    // Seconds of game time between two button presses, so a screen's button is not pressed
    // again before the screen has had time to go; also how long a level's end panel is shown
    // before its button is pressed, so a watcher sees it.
    static constexpr double kPressInterval = 1.5;
    // Presses the button ButtonToPress finds on a screen without a runner (a start screen), or
    // once the level has been won or lost and kPressInterval has passed since then; never
    // within kPressInterval after the last press. Called once a frame with the game time in
    // seconds; returns the button pressed, or nullptr.
    UiButton* PressButton(double gameTime);

    // Pixels of drag per frame for each world unit of sideways distance to the target.
    float gain = 2;
    float maxStep = 24;          // pixels per frame
    float lookAhead = 40;        // world units ahead of the runner that food is looked for in
    float hazardLookAhead = 16;  // world units ahead of the runner that hazards are avoided in
    float pileHalfWidth = 0.45;  // half the pile's width, sway included
    float clearance = 0.3;       // kept between the pile and a hazard's reach
    float sideMargin = 0.8;      // kept between the runner and the track's bounds
    float bottleLead = 4;        // world units ahead on the line to a bottle that are aimed at

    // The active object tagged "Player" (the runner), or nullptr.
    const SceneObject* Runner() const;
    // The food the autoplay steers for: the nearest active "Collectibles" object that is no
    // sauce bottle, at least one unit ahead of the runner (so not on its pile) and within
    // `lookAhead`, or nullptr.
    const SceneObject* Target(const SceneObject& runner) const;
    // The sideways position (world x) the autoplay steers for: the target food's, or the
    // requested sauce bottle's within `lookAhead` until a bottle is taken, or out of the way
    // of the hazards and the other bottles ahead.
    float SteerX(const SceneObject& runner);

  protected:
    // Where the pointer is steered to this frame, given the place SteerX chose: that place
    // itself. A player with human flaws (bot/human_player.h) aims elsewhere.
    virtual float Aim(float steerX, const SceneObject& runner) {
        (void)runner;
        return steerX;
    }
    // The sideways span SteerX last kept the runner in (the track's bounds less the margin).
    float clearLeft() const { return clearLeft_; }
    float clearRight() const { return clearRight_; }
    const Engine& engine() const { return engine_; }

  private:
    // Reads the scene's runner and food once per scene (the engine walk with tag compares is
    // too dear to repeat every frame); a runner that is gone means a new scene to read.
    void Rescan() const;

    // The scene's level has been won or lost in this play of it, as its LevelManager says
    // (looked for once per scene).
    bool LevelEnded();

    const Engine& engine_;
    mutable Ref<SceneObject> runner_;
    Ref<LevelManager> level_;
    int levelLoads_ = -1;  // the scene count when level_ was looked for
    mutable std::vector<Ref<SceneObject>> food_;
    HazardMap hazards_;
    SauceChoice sauce_;
    float clearLeft_ = -1e9f, clearRight_ = 1e9f;
    Vec2 start_;  // where a press begins
    PointerState state_;
    int frames_ = 0;          // samples since the press began
    int sceneLoads_ = -1;     // the engine's scene count at the last sample
    double lastPress_ = -10;  // game time of the last button press: long before the run
    int endLoads_ = -1;       // the scene count when the level's end was first seen
    double endSeen_ = 0;      // game time the level's end was first seen
};

// A shown button the autoplay would press (a start screen's, a level's end panel's), or nullptr.
UiButton* ButtonToPress(const Engine& engine);

}  // namespace gobble::bot
