#pragma once
// Physics tests' scenes: volumes that write each trigger event they get into a shared log
// ("name enter other", "name exit other").
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/scene.h"

namespace gobble::testing {

struct TriggerLog : Component {
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Collider& other) override {
        log->push_back(object().name() + " enter " + other.object().name());
    }
    void OnTriggerExit(Collider& other) override {
        log->push_back(object().name() + " exit " + other.object().name());
    }
};

// An object at `at` (local to `parent` when given) with a collider of `shape` and `size` that
// logs into `log`; as the scene loader does, the fields are set before the components come
// alive.
inline SceneObject& LoggedVolume(Engine& engine, std::vector<std::string>& log,
                                 const std::string& name, Vec3 at, const std::string& shape,
                                 Vec3 size, bool trigger, Transform* parent) {
    SceneObject& o = engine.CreateObject(name, parent);
    if (parent) {
        o.transform().SetLocalPosition(at);
    } else {
        o.transform().SetPosition(at);
    }
    engine.BeginBatch();
    Collider& c = o.AddComponent<Collider>();
    c.shape = shape;
    c.size = size;
    c.isTrigger = trigger;
    o.AddComponent<TriggerLog>().log = &log;
    engine.EndBatch();
    return o;
}

}  // namespace gobble::testing
