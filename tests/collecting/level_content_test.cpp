#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "camera/camera.h"
#include "collecting/collecting.h"
#include "game_types.h"
#include "platform/content/content.h"
#include "platform/input/input_script.h"
#include "platform/physics/physics_world.h"
#include "runner/runner.h"
#include "support/shipped_level.h"

namespace gobble::testing {
namespace {

const std::string& kContent = kShippedContent;

TEST(LevelContent, EveryFileIsValid) {
    RegisterGameTypes();
    std::vector<content::Problem> problems;
    auto c = content::Content::Load(kContent, problems);
    ASSERT_NE(c, nullptr);
    std::vector<content::Problem> all = c->ValidateAll();
    EXPECT_TRUE(all.empty()) << Problems(all);
    EXPECT_GE(c->sceneCount(), 4);
}

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(kContent + "/" + path);
    return nlohmann::json::parse(in);
}

// The scene list holds the start scene and the levels 1 to totalScenes, every scene's
// LevelManager agrees on totalScenes, and no level is laid out twice.
TEST(LevelContent, SceneListMatchesTotalScenesAndEveryLevelIsItsOwn) {
    const std::vector<std::string> scenes = ReadJson("scenes.json").at("scenes");
    const int total = int(scenes.size()) - 1;
    ASSERT_GE(total, 9);
    std::set<std::string> files, layouts;
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        const nlohmann::json file = ReadJson(scene);
        int managers = 0;
        for (const auto& object : file.at("objects"))
            for (const auto& component : object.value("components", nlohmann::json::array()))
                if (component.at("type") == "LevelManager") {
                    ++managers;
                    EXPECT_EQ(component.at("fields").at("totalScenes"), total);
                }
        EXPECT_EQ(managers, 1);
        EXPECT_TRUE(files.insert(scene).second) << "listed twice";
        // What lies on the track, apart from the names, tells one layout from another.
        nlohmann::json track = nlohmann::json::array();
        for (const auto& object : file.at("objects"))
            if (object.value("name", "") == "Food" || object.value("name", "") == "Track")
                track.push_back(object);
        if (scene != scenes[0]) {
            EXPECT_TRUE(layouts.insert(track.dump()).second) << "a copy";
        }
    }
}

class CameraInLevel : public ::testing::TestWithParam<int> {};

// The camera rig keeps the runner in view from behind and above, and at the finish both its
// parts turn to the pile's top item (played with the weave of content/inputs/weave.txt).
TEST_P(CameraInLevel, RigFollowsTheRunnerAndTurnsToThePileAtTheFinish) {
    InputScriptPointer weave(LoadInputScript(kContent + "/inputs/weave.txt"));
    ShippedLevel level(GetParam(), &weave);
    SceneObject* rig = level.engine->Find("CameraRig");
    ASSERT_NE(rig, nullptr);
    auto* rigFollow = rig->GetComponent<CameraParentFollow>();
    auto* camera = rig->Find("Camera")->GetComponent<CameraFollow>();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(rigFollow, nullptr);

    level.Play(300);
    const Vec3 runner = level.runner->playerMain->transform().position();
    const Vec3 seen = camera->transform().position();
    EXPECT_GT(runner.z - seen.z, 3.0f);
    EXPECT_LT(runner.z - seen.z, 15.0f);
    EXPECT_GT(seen.y - runner.y, 2.0f);

    SceneObject* announced = nullptr;
    level.engine->assets()
        .FindAs<SceneObjectEvent>("ChangeCameraTarget")
        ->AddListener({&announced, [](void* out, SceneObject* const& o) {
                           *static_cast<SceneObject**>(out) = o;
                       }});
    for (int f = 0; f < 40 * 60 && !level.runner->gameOver; ++f) level.Play(1);
    ASSERT_TRUE(level.trigger->finishLineReached);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(rigFollow->target.get(), &announced->transform());
    // The camera follows the same item, until the finale's final mouth takes it on to mouth 4.
    const PlayerController& r = *level.runner;
    if (camera->target.get() == &announced->transform()) {
        EXPECT_FLOAT_EQ(camera->initialOffset.z, -40);
    } else {
        ASSERT_TRUE(r.mouths[3]);
        EXPECT_EQ(camera->target.get(), &r.mouths[3]->transform());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, CameraInLevel, ::testing::Values(1, 2, 3),
                         [](const auto& c) { return "Level" + std::to_string(c.param); });

// Every level with a sauce request asks for a sauce once the runner has run through it.
TEST(LevelContent, SauceRequestsAskForASauce) {
    std::ifstream in(kContent + "/scenes.json");
    const int levels = int(nlohmann::json::parse(in).at("scenes").size()) - 1;
    int asking = 0;
    for (int scene = 1; scene <= levels; ++scene) {
        DragPointer straight([](int frame) { return frame < 10 ? 1.0f : 0.0f; });
        ShippedLevel level(scene, &straight);
        SceneObject* request = level.engine->Find("SauceTrigger");
        if (!request) continue;
        SCOPED_TRACE("level " + std::to_string(scene));
        ++asking;
        const float at = request->transform().position().z;
        for (int f = 0; f < 60 * 60 && level.runner->playerMain->transform().position().z < at + 1;
             ++f)
            level.Play(1);
        level.Play(2);
        EXPECT_FALSE(level.runner->activeSauceImage.empty());
    }
    EXPECT_GE(asking, 3);
}

TEST(LevelContent, StartSceneHandsOverToTheFirstLevel) {
    RegisterGameTypes();
    Engine engine;
    std::vector<content::Problem> problems;
    std::shared_ptr<content::Content> c = content::Content::Open(kContent, problems);
    ASSERT_NE(c, nullptr) << Problems(problems);
    content::InstallSceneLoader(engine, c);
    ASSERT_TRUE(engine.LoadSceneNow(0));
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60.0f);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_NE(engine.Find("Player"), nullptr);
}

}  // namespace
}  // namespace gobble::testing
