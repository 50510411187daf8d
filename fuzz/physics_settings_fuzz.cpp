// physics.json: any text gives settings or problems (never an exception out of the reader), and
// a body simulated under those settings stays finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/content/content_files.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gobble;
    std::string text(reinterpret_cast<const char*>(data), size);
    // As the game reads it: the content loader's parser, then the settings reader.
    std::vector<content::Problem> problems;
    std::optional<content::Json> doc = content::ParseJson(text, "physics.json", problems);
    if (!doc) return 0;
    bool bad = false;
    PhysicsSettings s =
        ReadPhysicsSettings(*doc, [&](const std::string&, const std::string&) { bad = true; });
    // The text form agrees.
    std::vector<std::string> errors;
    PhysicsSettings again = ParsePhysicsSettings(text, "physics.json", errors);
    if (bad != !errors.empty() || s.layers != again.layers) std::abort();
    for (float g : {s.gravity.x, s.gravity.y, s.gravity.z})
        if (!(std::fabs(g) <= kMaxGravity)) std::abort();

    Engine engine;
    PhysicsWorld& world = engine.GetSubsystem<PhysicsWorld>();
    world.SetSettings(s);
    SceneObject& ground = engine.CreateObject("ground");
    ground.transform().SetPosition(Vec3(0, -1, 0));
    ground.AddComponent<Collider>().size = Vec3(10, 1, 10);
    ground.SetLayer(int(size % 4));
    SceneObject& ball = engine.CreateObject("ball");
    ball.AddComponent<Collider>().shape = "sphere";
    ball.AddComponent<RigidBody>();
    ball.SetLayer(int(size / 4 % 4));
    for (int i = 0; i < 25; ++i) engine.Step(PhysicsWorld::kFixedTick);
    Vec3 p = ball.transform().position();
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
    return 0;
}
