#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>
#include <string>

#include "collecting/collecting.h"
#include "game_types.h"
#include "platform/content/content.h"
#include "platform/physics/physics_settings.h"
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
        if (scene != scenes[0]) EXPECT_TRUE(layouts.insert(track.dump()).second) << "a copy";
    }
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
