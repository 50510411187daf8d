#pragma once
// The built-in player with a person's flaws, for reports on how a level plays for people: it
// plans as the autoplay does, but acts on what it saw a moment ago (a reaction delay), aims
// a little beside the place it means (an aim error that wanders slowly), now and then steers
// the wrong way for a moment (a wrong turn), sees hazards later and pulls harder the less
// skilled it is. Every flaw is drawn from its own seeded random source, so one seed gives one
// run, and the game's own random draws are left as they are.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "bot/autoplay.h"
#include "platform/random.h"

namespace gobble::bot {

// How well a person plays.
struct Skill {
    std::string name;
    float reactionSeconds;      // the delay between seeing where to go and steering there
    float aimError;             // spread (standard deviation) of the aim, world units
    float aimWander;            // seconds over which the aim error drifts to a new value
    float wrongTurnsPerMinute;  // how often a wrong turn starts
    float wrongTurnReach;       // how far to the wrong side one goes, world units
    float wrongTurnSeconds;     // how long one lasts
    float gain;                 // pixels of drag per frame per world unit to go (AutoplayPointer)
    float hazardLookAhead;      // world units ahead in which hazards are seen
};

// The skill levels a report plays, from the least skilled up.
const std::vector<Skill>& Skills();
// The skill of that name, or nullptr.
const Skill* FindSkill(const std::string& name);

class HumanPlayer : public AutoplayPointer {
  public:
    HumanPlayer(const Engine& engine, Vec2 screen, const Skill& skill, uint64_t seed);

  protected:
    float Aim(float steerX, const SceneObject& runner) override;

  private:
    float Normal();  // a standard normal draw

    Skill skill_;
    Random random_;
    std::deque<float> seen_;  // the places planned over the reaction delay, oldest first
    double lastTime_ = -1;
    float aimOffset_ = 0;
    float wrongTurnLeft_ = 0;  // seconds of the wrong turn still to go; 0 when none
    float wrongTurnOffset_ = 0;
};

}  // namespace gobble::bot
