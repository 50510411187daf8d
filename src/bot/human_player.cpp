#include "bot/human_player.h"

#include <algorithm>
#include <cmath>

namespace gobble::bot {

// How much nearer the track's edge than the autoplay's margin a wrong turn may steer.
static constexpr float kEdgeDare = 0.5f;

const std::vector<Skill>& Skills() {
    // The expert is close to the autoplay itself; the novice reacts late, aims loosely and
    // pulls hard, which throws a tall pile about.
    static const std::vector<Skill> skills = {
        {"novice", 0.40f, 0.55f, 0.8f, 5.0f, 2.6f, 0.6f, 3.2f, 10},
        {"casual", 0.28f, 0.35f, 1.0f, 2.5f, 2.2f, 0.5f, 2.6f, 13},
        {"expert", 0.16f, 0.18f, 1.2f, 0.8f, 1.8f, 0.4f, 2.2f, 15},
    };
    return skills;
}

const Skill* FindSkill(const std::string& name) {
    for (const Skill& s : Skills())
        if (s.name == name) return &s;
    return nullptr;
}

HumanPlayer::HumanPlayer(const Engine& engine, Vec2 screen, const Skill& skill, uint64_t seed)
    : AutoplayPointer(engine, screen), skill_(skill), random_(seed) {
    gain = skill.gain;
    hazardLookAhead = skill.hazardLookAhead;
}

float HumanPlayer::Normal() {
    // Box-Muller on two uniform draws; the first kept away from 0 for the logarithm.
    const float u = std::max(random_.Range(0.0f, 1.0f), 1e-6f);
    const float v = random_.Range(0.0f, 1.0f);
    return std::sqrt(-2.0f * std::log(u)) * std::cos(6.2831853f * v);
}

float HumanPlayer::Aim(float steerX, const SceneObject& runner) {
    (void)runner;
    const double now = engine().time();
    const float dt = lastTime_ < 0 ? 1.0f / 60 : float(std::clamp(now - lastTime_, 0.0, 0.1));
    lastTime_ = now;

    // Acting on the plan of a reaction time ago.
    seen_.push_back(steerX);
    const size_t delayFrames = size_t(std::lround(skill_.reactionSeconds / std::max(dt, 1e-3f)));
    while (seen_.size() > delayFrames + 1) seen_.pop_front();
    float x = seen_.front();

    // The aim drifts: pulled back toward 0 and pushed by noise, so that it wanders with the
    // given spread over about aimWander seconds.
    const float tau = std::max(skill_.aimWander, 0.05f);
    aimOffset_ += -aimOffset_ * (dt / tau) + skill_.aimError * std::sqrt(2 * dt / tau) * Normal();
    x += aimOffset_;

    // Now and then a wrong turn: a moment's steer to one side of where one means to go, which
    // may come close to the track's edge.
    if (wrongTurnLeft_ > 0) {
        wrongTurnLeft_ -= dt;
        x += wrongTurnOffset_;
        return std::clamp(x, clearLeft() - kEdgeDare,
                          std::max(clearLeft(), clearRight()) + kEdgeDare);
    }
    if (random_.Range(0.0f, 1.0f) < skill_.wrongTurnsPerMinute / 60 * dt) {
        wrongTurnLeft_ = skill_.wrongTurnSeconds * random_.Range(0.7f, 1.3f);
        wrongTurnOffset_ = skill_.wrongTurnReach * random_.Range(0.6f, 1.0f) *
                           (random_.Range(0, 2) == 0 ? -1.0f : 1.0f);
    }
    // Otherwise, however loose the aim, a person keeps to the track.
    return std::clamp(x, clearLeft(), std::max(clearLeft(), clearRight()));
}

}  // namespace gobble::bot
