// Which HUD button a press lands on. Images need no GL or fonts to be hit-tested.
#include <gtest/gtest.h>

#include "desktop/hud.h"

namespace gobble::desktop {
namespace {

class HudButtons : public ::testing::Test {
  protected:
    UiButton& Button(const std::string& name, Vec2 centre, Vec2 size, Transform* parent = nullptr) {
        SceneObject& o = engine.CreateObject(name, parent);
        auto& image = o.AddComponent<UiImage>();
        image.position = centre;
        image.size = size;
        return o.AddComponent<UiButton>();
    }
    Engine engine;
    Hud hud;
};

TEST_F(HudButtons, HitsTheTopMostShownButtonUnderThePress) {
    SceneObject& canvas = engine.CreateObject("canvas");
    UiButton& back = Button("back", Vec2(540, 960), Vec2(600, 600), &canvas.transform());
    UiButton& front = Button("front", Vec2(540, 960), Vec2(200, 200), &canvas.transform());
    // 540 x 960 window: canvas pixels are halved.
    EXPECT_EQ(hud.ButtonAt(engine, Vec2(270, 480), 540, 960), &front);
    EXPECT_EQ(hud.ButtonAt(engine, Vec2(270 + 100, 480), 540, 960), &back);
    EXPECT_EQ(hud.ButtonAt(engine, Vec2(270 + 160, 480), 540, 960), nullptr);
    front.object().SetActive(false);
    EXPECT_EQ(hud.ButtonAt(engine, Vec2(270, 480), 540, 960), &back);
    canvas.SetActive(false);
    EXPECT_EQ(hud.ButtonAt(engine, Vec2(270, 480), 540, 960), nullptr);
}

TEST_F(HudButtons, FollowsScaleAndTheLetterboxedCanvas) {
    UiButton& b = Button("b", Vec2(100, 100), Vec2(100, 100));
    // A square 1080 x 1080 window shows the canvas at 0.5625, centred with bars at the sides.
    CanvasFit fit = FitCanvas(1080, 1080);
    Vec2 edge = fit.ToWindow(Vec2(140, 100));
    EXPECT_EQ(hud.ButtonAt(engine, edge, 1080, 1080), &b);
    EXPECT_EQ(hud.ButtonAt(engine, fit.ToWindow(Vec2(180, 100)), 1080, 1080), nullptr);
    b.object().transform().SetLocalScale(Vec3(2, 2, 1));
    EXPECT_EQ(hud.ButtonAt(engine, fit.ToWindow(Vec2(180, 100)), 1080, 1080), &b);
}

}  // namespace
}  // namespace gobble::desktop
