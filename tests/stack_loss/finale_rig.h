#pragma once
// A runner at the finish with a pile on its head, and the finale's scene around it, built in
// code: five mouth points in a row ahead (mouth k at x = 2k - 6, y = 1, z = 12) and five
// anchors just past the line at different places, so that a slide or a send shows. A log
// records every raise of the finale's channels with its time from the start of the finale.
#include <string>
#include <vector>

#include "collecting/sauce_item.h"
#include "hud/hud.h"
#include "level/level.h"
#include "runner/pile_rig.h"

namespace gobble::testing {

struct Raised {
    std::string what;  // "Open", "Image", "Reached", "Eat" or "Complete"
    int value = 0;
    double at = 0;  // seconds from the call of FoodMouth
    bool operator==(const Raised&) const = default;
};

struct FinaleLog : Component {
    std::vector<Raised> raised;
    double t0 = 0;
    void Add(const char* what, int value) { raised.push_back({what, value, engine().time() - t0}); }
    void OpenEaterMouth(int k) { Add("Open", k); }
    void MultiplierImage(int k) { Add("Image", k); }
    void ReachedFinalMultiplier() { Add("Reached", 0); }
    void EaterMultiplier(int k) { Add("Eat", k); }
    void LevelComplete() { Add("Complete", 0); }
    // Times of the raises named `what`, in order.
    std::vector<double> Times(const std::string& what) const {
        std::vector<double> out;
        for (const Raised& r : raised)
            if (r.what == what) out.push_back(r.at);
        return out;
    }
    std::vector<int> Values(const std::string& what) const {
        std::vector<int> out;
        for (const Raised& r : raised)
            if (r.what == what) out.push_back(r.value);
        return out;
    }
    static void Describe(TypeInfo<FinaleLog>& t) {
        t.Operation<&FinaleLog::OpenEaterMouth>("OpenEaterMouth");
        t.Operation<&FinaleLog::MultiplierImage>("MultiplierImage");
        t.Operation<&FinaleLog::ReachedFinalMultiplier>("ReachedFinalMultiplier");
        t.Operation<&FinaleLog::EaterMultiplier>("EaterMultiplier");
        t.Operation<&FinaleLog::LevelComplete>("LevelComplete");
    }
};

struct FinaleRig : PileRig {
    IntEvent& openEaterMouth = engine.assets().Create<IntEvent>("OpenEaterMouth");
    IntEvent& multiplierImage = engine.assets().Create<IntEvent>("MultiplierImage");
    VoidEvent& reachedFinal = engine.assets().Create<VoidEvent>("ReachedFinalMultiplier");
    IntEvent& eaterMultiplier = engine.assets().Create<IntEvent>("EaterMultiplier");
    VoidEvent& levelComplete = engine.assets().Create<VoidEvent>("LevelComplete");

    SceneObject* mouths[5] = {};
    SceneObject* anchors[5] = {};
    FinaleLog* finale = nullptr;

    // As in the game's content, pile items are on a layer whose members never test each other.
    static constexpr int kItemLayer = 2;

    FinaleRig() {
        Registry::Global().Register<FinaleLog>("TestFinaleLog");
        PhysicsSettings settings;
        settings.layers = {"Default", "Runner", "Item"};
        settings.SetLayersCollide(kItemLayer, kItemLayer, false);
        engine.GetSubsystem<PhysicsWorld>().SetSettings(settings);
        for (int k = 1; k <= 5; ++k) {
            SceneObject& mouth = engine.CreateObject("mouth" + std::to_string(k));
            mouth.transform().SetPosition(Vec3(2.0f * k - 6, 1, 12));
            SceneObject& anchor = engine.CreateObject("mouth" + std::to_string(k) + "Stack");
            anchor.transform().SetPosition(Vec3(0.5f * k - 1.5f, 0.2f * k, 2 + 0.1f * k));
            mouths[k - 1] = &mouth;
            anchors[k - 1] = &anchor;
            runner->mouths[k - 1] = &mouth;
            runner->mouthStacks[k - 1] = &anchor;
        }
        runner->OpenEaterMouth = &openEaterMouth;
        runner->MultiplierImage = &multiplierImage;
        runner->ReachedFinalMultiplier = &reachedFinal;
        runner->EaterMultiplier = &eaterMultiplier;
        runner->LevelComplete = &levelComplete;

        engine.BeginBatch();
        SceneObject& logObject = engine.CreateObject("finaleLog");
        finale = &logObject.AddComponent<FinaleLog>();
        BindListener<IntListener>(logObject, openEaterMouth, *finale, "OpenEaterMouth");
        BindListener<IntListener>(logObject, multiplierImage, *finale, "MultiplierImage");
        BindListener<VoidListener>(logObject, reachedFinal, *finale, "ReachedFinalMultiplier");
        BindListener<IntListener>(logObject, eaterMultiplier, *finale, "EaterMultiplier");
        BindListener<VoidListener>(logObject, levelComplete, *finale, "LevelComplete");
        engine.EndBatch();
    }

    // A pile of `n` food items on the head, their pickup animations over.
    std::vector<SceneObject*> FoodPile(int n) {
        std::vector<Collectible*> food;
        for (int i = 0; i < n; ++i) {
            Collectible& f = MakeFood("food" + std::to_string(i));
            f.pattyON = true;
            f.object().SetLayer(kItemLayer);
            food.push_back(&f);
        }
        Frame();
        std::vector<SceneObject*> items;
        for (Collectible* f : food) {
            f->isCollided = true;
            f->PlayerIsCollided();
            f->object().transform().SetLocalScale(Vec3(1));
            runner->AddItemOnHead(f->object());
            items.push_back(&f->object());
        }
        Run(1.2f);
        return items;
    }

    // Starts the finale as the finish line does, on the bottom item; the log's times count
    // from here.
    void StartFinale() {
        finale->t0 = engine.time();
        runner->gameOver = true;
        runner->bottomMostItemOnHead->GetComponent<Unhinge>()->FoodMouth();
    }

    int ShareSize(int k) const { return anchors[k - 1]->transform().childCount(); }
};

}  // namespace gobble::testing
