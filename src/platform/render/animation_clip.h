#pragma once
// An authored animation: keyframed local transforms of the animated object and its
// descendants. Content gives
//   {"length": 0.6, "loop": true, "tracks": [
//     {"path": "Body", "keys": [{"time": 0, "position": [0, 0, 0], "scale": [1, 1, 1]},
//                               {"time": 0.3, "position": [0, -0.1, 0], "scale": [1.05,
//                               0.9, 1.05]},
//                               {"time": 0.6, "position": [0, 0, 0], "scale": [1, 1, 1]}]}]}
// A track's "path" names a descendant by child names ("Body/Jaw"); "" or "." is the object
// itself. Each key may give "position", "rotation" (Euler degrees) and "scale", local to the
// parent; every key of a track gives the same ones, and a channel no key gives is left alone.
// Between keys values are interpolated linearly (rotations spherically); before the first key
// and after the last the nearest key holds.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/scene/registry.h"

namespace gobble {

struct AnimationKey {
    float time = 0;
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1, 1, 1};
};

struct AnimationTrack {
    std::string path;
    bool position = false, rotation = false, scale = false;  // the channels the keys give
    std::vector<AnimationKey> keys;                          // by time
    // The pose at `time` (the channels not given keep their values in `out`).
    void Sample(float time, Vec3& position, Quat& rotation, Vec3& scale) const;
};

struct AnimationClip {
    float length = 1;  // seconds
    bool loop = true;
    std::vector<AnimationTrack> tracks;
    void Read(const nlohmann::json& v, std::vector<DataProblem>& problems);
    // The clip time for `elapsed` seconds of playing: wrapped when looping, else held at the end.
    float ClipTime(double elapsed) const;
};

}  // namespace gobble
