#pragma once
// `gobble report`: where and why piles die. Every level is played many times by the built-in
// player with a person's flaws (bot/human_player.h) at each skill level, on all cores and
// headless, and one page is written: per level and skill the share of runs completed, the
// multipliers reached, the score's spread and the items lost by cause and by place, with a
// picture of the level from above showing where items were lost and the path of a median run.
#include <memory>
#include <string>
#include <vector>

#include "app/cli.h"
#include "platform/math.h"
#include "platform/scene/scene.h"

namespace gobble::content {
class Content;
}
namespace gobble::bot {
struct Skill;
}

namespace gobble::app {

// One item that left the pile before the finish: what took it and where it was.
struct LostItem {
    std::string cause;  // the hazard's name ("Spoon1"), "sway", "off the track"
    std::string kind;   // "spoon", "knife", "slider", "hand", "fork", "bar", "low bar",
                        // "stealer", "sway", "off the track"
    float x = 0, z = 0;
};

// How one run went.
struct RunResult {
    bool complete = false;
    int multiplier = 0;  // the final mouth, 0 when the run did not reach the finale
    int score = 0;       // the level's points with the multiplier's bonus
    int pileAtFinish = 0;
    std::vector<LostItem> lost;
    std::vector<Vec2> path;  // the runner's x and z, a few times a second, until the run ended
};

// Plays scene `scene` of `content` once with the given player, stepping 1/60 s frames until
// the finale has reached its final multiplier, the level is lost or `maxSeconds` of game time
// have gone. The same arguments give the same result.
RunResult PlayRun(const std::shared_ptr<content::Content>& content, int scene,
                  const bot::Skill& skill, uint64_t seed, double maxSeconds = 120);

// What hazard a placed object of a level is ("spoon", "knife", "slider", "hand", "fork",
// "stealer", "bar", "low bar"), or "" for none.
std::string HazardKind(const SceneObject& root);

// The seed of one run, mixed from the report's seed, the scene, the skill and the run's number.
uint64_t RunSeed(uint64_t seed, int scene, int skill, int run);

// `gobble report`: 0, or the exit code after printing why not.
int Report(const Options& options);

}  // namespace gobble::app
