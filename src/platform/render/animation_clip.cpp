/*
 * Turns a clip's JSON into keyframed tracks and works out poses from them. Reading collects
 * problems in a list and carries on, so one pass can report several mistakes and still leave a
 * partly filled clip. For playback, ClipTime maps elapsed seconds to a time within the clip, and
 * Sample takes such a time and blends the two keys around it. Sampling searches the keys by time,
 * so it depends on the ascending order that reading checks.
 */
#include "platform/render/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/render/data_reading.h"

namespace gobble {

using namespace data;

namespace {

// Problem paths grow from `at`: a bad time in the second key of the first track is reported at
// /tracks/0/keys/1/time.
void ReadTrack(const Json& t, AnimationTrack& track, const std::string& at,
               std::vector<DataProblem>& problems) {
    CheckKeys(t, {"path", "keys"}, at, problems);
    if (auto p = t.find("path"); p != t.end()) {
        if (p->is_string())
            track.path = p->get<std::string>();
        else
            problems.push_back({at + "/path", ExpectedValue("a path of child names", *p)});
    }
    auto keys = t.find("keys");
    if (keys == t.end() || !keys->is_array() || keys->empty()) {
        problems.push_back({at + "/keys", "expected a non-empty array of keys"});
        return;
    }
    float last = -1;
    for (size_t i = 0; i < keys->size(); ++i) {
        const Json& k = (*keys)[i];
        std::string kat = at + "/keys/" + std::to_string(i);
        if (!k.is_object()) {
            problems.push_back({kat, ExpectedValue("a key object", k)});
            continue;
        }
        AnimationKey key;
        std::string why;
        auto time = k.find("time");
        // A missing time leaves `why` empty, which selects the general message; an unreadable one
        // keeps the reader's own reason. Either way the key is dropped, as it has no place in the
        // order.
        if (time == k.end() || !ReadFloatValue(*time, key.time, why)) {
            problems.push_back({kat + "/time", why.empty() ? "every key needs a \"time\"" : why});
            continue;
        }
        // Equal times pass, so two keys at 0.3 make the pose jump there instead of blending.
        if (key.time < last) problems.push_back({kat + "/time", "keys must be in order of time"});
        last = key.time;
        bool has[3] = {k.contains("position"), k.contains("rotation"), k.contains("scale")};
        if (i == 0) {
            track.position = has[0];
            track.rotation = has[1];
            track.scale = has[2];
            if (!has[0] && !has[1] && !has[2])
                problems.push_back({kat, "a key gives \"position\", \"rotation\" or \"scale\""});
        } else if (has[0] != track.position || has[1] != track.rotation || has[2] != track.scale) {
            problems.push_back({kat, "every key of a track gives the same channels as its first"});
        }
        for (auto it = k.begin(); it != k.end(); ++it) {
            const std::string& name = it.key();
            Vec3 v;
            if (name == "time") continue;
            if (name != "position" && name != "rotation" && name != "scale") {
                problems.push_back({kat + "/" + name, "unknown key '" + name + "'"});
            } else if (!ReadVec3Value(it.value(), v, why)) {
                // The key is still stored and keeps its default for this channel: zero position,
                // no rotation or unit scale.
                problems.push_back({kat + "/" + name, why});
            } else if (name == "position") {
                key.position = v;
            } else if (name == "rotation") {
                // Converted once here, so that Sample can slerp between quaternions.
                key.rotation = math::Euler(v);
            } else {
                key.scale = v;
            }
        }
        track.keys.push_back(key);
    }
}

}  // namespace

void AnimationTrack::Sample(float time, Vec3& position, Quat& rotation, Vec3& scale) const {
    if (keys.empty()) return;
    // The first key after `time`; the pose lies between it and the one before.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    // With keys at 0, 0.3 and 0.6, time 0.45 gives a = 0.3, b = 0.6 and t = 0.5. Outside the keys
    // both references name the same end key, so the span is 0 and t stays 0, which also avoids
    // dividing by zero.
    const AnimationKey& b = next == keys.end() ? keys.back() : *next;
    const AnimationKey& a = next == keys.begin() ? keys.front() : *(next - 1);
    float span = b.time - a.time;
    float t = span > 0 ? std::clamp((time - a.time) / span, 0.0f, 1.0f) : 0.0f;
    // `this->` is needed because the output parameters hide the channel flags of the same names.
    if (this->position) position = glm::mix(a.position, b.position, t);
    if (this->rotation) rotation = glm::slerp(a.rotation, b.rotation, t);
    if (this->scale) scale = glm::mix(a.scale, b.scale, t);
}

// Old tracks are always discarded, but `length` and `loop` keep their current values when the JSON
// omits them.
void AnimationClip::Read(const Json& v, std::vector<DataProblem>& problems) {
    tracks.clear();
    if (!v.is_object()) {
        problems.push_back({"", ExpectedValue("a clip {\"length\", \"loop\", \"tracks\"}", v)});
        return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& name = it.key();
        std::string why;
        if (name == "length") {
            // Written as !(length > 0) so that NaN is refused too.
            if (!ReadFloatValue(it.value(), length, why))
                problems.push_back({"/length", why});
            else if (!(length > 0))
                problems.push_back({"/length", "the length must be above 0 seconds"});
        } else if (name == "loop") {
            if (it->is_boolean())
                loop = it->get<bool>();
            else
                problems.push_back({"/loop", ExpectedValue("a boolean", *it)});
        } else if (name == "tracks") {
            if (!it->is_array()) {
                problems.push_back({"/tracks", ExpectedValue("an array of tracks", *it)});
                continue;
            }
            for (size_t i = 0; i < it->size(); ++i) {
                const Json& t = (*it)[i];
                std::string at = "/tracks/" + std::to_string(i);
                if (!t.is_object()) {
                    problems.push_back({at, ExpectedValue("a track object", t)});
                    continue;
                }
                AnimationTrack track;
                ReadTrack(t, track, at, problems);
                tracks.push_back(std::move(track));
            }
        } else {
            problems.push_back({"/" + name, "unknown key '" + name + "'"});
        }
    }
}

float AnimationClip::ClipTime(double elapsed) const {
    if (!(length > 0)) return 0;
    if (!loop) return float(std::clamp(elapsed, 0.0, double(length)));
    // fmod keeps the sign of `elapsed`: with length 0.6, 1.5 wraps to 0.3, while -0.2 stays
    // negative and is lifted to 0.4.
    double t = std::fmod(elapsed, double(length));
    return float(t < 0 ? t + length : t);
}

}  // namespace gobble
