#pragma once
// A level of the shipped content (content/ in the source tree), built and played headless as
// the game runs it, with the pointer a test gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "collecting/collecting.h"
#include "game_types.h"
#include "platform/content/content.h"
#include "platform/physics/physics_world.h"
#include "runner/runner.h"

namespace gobble::testing {

inline const std::string kShippedContent = std::string(GOBBLE_SOURCE_DIR) + "/content";

inline std::string Problems(const std::vector<content::Problem>& problems) {
    std::string all;
    for (const auto& p : problems) all += p.ToString() + "\n";
    return all;
}

// Held from the first frame; each frame moves sideways by what `dragX(frame)` gives (pixels,
// frame 1 first). `releaseAt` (0: never) lets go on that frame.
class DragPointer : public PointerInput {
  public:
    explicit DragPointer(std::function<float(int)> dragX, int releaseAt = 0)
        : dragX_(std::move(dragX)), releaseAt_(releaseAt) {}
    PointerState Sample() override {
        ++frame_;
        PointerState s;
        s.position = Vec2(x_, 300);
        if (releaseAt_ && frame_ >= releaseAt_) {
            s.releasedThisFrame = frame_ == releaseAt_;
            return s;
        }
        s.held = true;
        if (frame_ > 1) x_ += dragX_(frame_);
        s.position.x = x_;
        return s;
    }

  private:
    std::function<float(int)> dragX_;
    int releaseAt_;
    int frame_ = 0;
    float x_ = 270;
};

struct ShippedLevel {
    std::unique_ptr<content::Content> content;
    std::unique_ptr<Engine> engine;
    PlayerController* runner = nullptr;
    CollectItem* trigger = nullptr;
    int collected = 0;

    ShippedLevel(int scene, PointerInput* pointer) {
        RegisterGameTypes();
        engine = std::make_unique<Engine>(Services{.pointer = pointer});
        std::vector<content::Problem> problems;
        auto c = content::Content::Open(kShippedContent, problems);
        EXPECT_NE(c, nullptr) << Problems(problems);
        EXPECT_TRUE(c->physicsProblems().empty()) << Problems(c->physicsProblems());
        engine->GetSubsystem<PhysicsWorld>().SetSettings(c->physics());
        c->CreateAssets(*engine);
        content = std::move(c);
        // The level's own loads (a retry, the next level) build the scene again, as the game
        // does; `runner` and `trigger` then are the new scene's.
        engine->SetSceneLoader([this](Engine& e, int index) {
            std::vector<content::Problem> found;
            const bool built = content->BuildScene(e, index, found);
            EXPECT_TRUE(built) << Problems(found);
            if (!built) return false;
            SceneObject* player = e.Find("Player");
            runner = player->GetComponent<PlayerController>();
            trigger = player->Find("Sensor")->GetComponent<CollectItem>();
            return true;
        });
        EXPECT_TRUE(engine->LoadSceneNow(scene));
        engine->assets()
            .FindAs<IntEvent>("ItemCollected")
            ->AddListener({this, [](void* self, const int& n) {
                               static_cast<ShippedLevel*>(self)->collected += n;
                           }});
    }
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) engine->Step(1.0f / 60.0f);
    }
    // Puts `count` of the level's food onto the pile, the last ones of the track first, as the
    // runner's trigger does when it meets them.
    void StackFood(int count) {
        Transform& food = engine->Find("Food")->transform();
        for (int i = 0; i < count && food.childCount() > 0; ++i) {
            SceneObject& item = food.GetChild(food.childCount() - 1).object();
            auto* c = item.GetComponent<Collectible>();
            c->isCollided = true;
            c->PlayerIsCollided();
            item.transform().SetLocalScale(Vec3(1));
            runner->AddItemOnHead(item);
        }
    }
};

}  // namespace gobble::testing
