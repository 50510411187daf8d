/*
 * Builds a small playable scene from primitive shapes and holds the components that run it.
 * BuildDemoScene creates the objects in one batch and hands the runner references to its pile
 * anchor, camera, score and hint. From then on DemoRunner::Update turns pointer drag into
 * movement, moves touched food onto the pile and pulls the camera along. The pile height,
 * stackTop, ties these together: the builder starts it, pick-ups raise it, and the lean and the
 * camera distance read it.
 */
#include "desktop/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace gobble::desktop {
namespace {

// A food item of the demo: it spins on the track until the runner picks it up.
class DemoFood : public Component {
  public:
    // Thickness the item adds to the pile; BuildDemoScene replaces the default with what
    // AddFoodModel returns.
    float height = 0.3f;
    bool collected = false;
    void Update(float dt) override {
        // The spin ends on pick-up, so the item keeps the upright pose that DemoRunner gives it on
        // the pile.
        if (!collected) transform().Rotate(Vec3(0, 90 * dt, 0), Space::Self);
    }
};

// Position and euler are relative to `parent`. The size goes to the mesh, while the transform gets
// position and rotation alone.
MeshRenderer& AddPart(Engine& engine, Transform& parent, const std::string& name,
                      const std::string& shape, Vec3 size, Vec3 position, Color color,
                      bool castShadows, Vec3 euler = Vec3(0)) {
    SceneObject& o = engine.CreateObject(name, &parent);
    o.transform().SetLocalPositionAndRotation(position, math::Euler(euler));
    auto& m = o.AddComponent<MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.color = color;
    m.castShadows = castShadows;
    return m;
}

constexpr Color kBun{0.88f, 0.6f, 0.28f, 1};
constexpr Color kBunTop{0.93f, 0.62f, 0.25f, 1};
constexpr Color kSesame{1.0f, 0.95f, 0.8f, 1};
constexpr Color kPatty{0.42f, 0.23f, 0.12f, 1};
constexpr Color kCheese{1.0f, 0.8f, 0.12f, 1};
constexpr Color kLettuce{0.38f, 0.78f, 0.2f, 1};
constexpr Color kLettuceEdge{0.25f, 0.62f, 0.15f, 1};
constexpr Color kTomato{0.9f, 0.16f, 0.1f, 1};
constexpr Color kTomatoFlesh{1.0f, 0.45f, 0.35f, 1};
constexpr Color kOnion{0.93f, 0.85f, 0.95f, 1};
constexpr Color kApple{0.82f, 0.1f, 0.12f, 1};
constexpr Color kOrange{1.0f, 0.55f, 0.05f, 1};
constexpr Color kLemon{1.0f, 0.9f, 0.2f, 1};
constexpr Color kStem{0.4f, 0.25f, 0.1f, 1};
constexpr Color kLeaf{0.2f, 0.6f, 0.15f, 1};

// The starting pile cycles through these by index modulo the array's size, so the ninth box has
// the first colour again.
const Color kPileColors[] = {kBun, kPatty, kCheese, kLettuce, kTomato, kOnion, kOrange, kLemon};

}  // namespace

const char* FoodName(Food food) {
    switch (food) {
        case Food::BunBottom:
            return "BunBottom";
        case Food::BunTop:
            return "BunTop";
        case Food::Patty:
            return "Patty";
        case Food::Cheese:
            return "Cheese";
        case Food::Lettuce:
            return "Lettuce";
        case Food::Tomato:
            return "Tomato";
        case Food::Onion:
            return "Onion";
        case Food::Apple:
            return "Apple";
        case Food::Orange:
            return "Orange";
        case Food::Lemon:
            return "Lemon";
    }
    return "?";
}

// Parts are placed by their centres, so one that rests on the origin sits at half its height: the
// 0.22 high bun at 0.11. The returned height is where the next item of a pile will rest.
float AddFoodModel(Engine& engine, Transform& parent, Food food, bool cast) {
    switch (food) {
        case Food::BunBottom:
            AddPart(engine, parent, "Bun", "cylinder", {1, 0.22f, 1}, {0, 0.11f, 0}, kBun, cast);
            return 0.22f;
        case Food::BunTop: {
            AddPart(engine, parent, "Base", "cylinder", {1, 0.24f, 1}, {0, 0.12f, 0}, kBunTop,
                    cast);
            // The dome is centred on the top of the base, so its lower half is hidden and the
            // upper half rises 0.2 above 0.24, to the 0.44 returned below. The seeds may poke
            // slightly into the item above.
            AddPart(engine, parent, "Dome", "sphere", {1, 0.4f, 1}, {0, 0.24f, 0}, kBunTop, cast);
            const Vec3 seeds[] = {{0, 0.44f, 0},
                                  {0.22f, 0.41f, 0.1f},
                                  {-0.2f, 0.415f, 0.15f},
                                  {0.05f, 0.41f, -0.25f},
                                  {-0.15f, 0.41f, -0.2f}};
            for (Vec3 s : seeds)
                AddPart(engine, parent, "Seed", "sphere", {0.09f, 0.04f, 0.06f}, s, kSesame, false);
            return 0.44f;
        }
        case Food::Patty:
            AddPart(engine, parent, "Patty", "cylinder", {1.05f, 0.2f, 1.05f}, {0, 0.1f, 0}, kPatty,
                    cast);
            return 0.2f;
        case Food::Cheese:
            // Turned by 45 degrees, the square's corners reach about 0.71 from the centre, past
            // the patty's radius of 0.525, so they show around its edge.
            AddPart(engine, parent, "Slice", "box", {1.0f, 0.06f, 1.0f}, {0, 0.03f, 0}, kCheese,
                    cast, {0, 45, 0});
            return 0.06f;
        case Food::Lettuce:
            AddPart(engine, parent, "Leaf", "cylinder", {1.1f, 0.05f, 1.1f}, {0, 0.03f, 0},
                    kLettuce, cast);
            AddPart(engine, parent, "Frill", "torus", {1.22f, 0.09f, 1.22f}, {0, 0.04f, 0},
                    kLettuceEdge, cast);
            return 0.09f;
        case Food::Tomato:
            AddPart(engine, parent, "Slice", "cylinder", {0.85f, 0.1f, 0.85f}, {0, 0.05f, 0},
                    kTomato, cast);
            // The disc lies 0.002 above the slice's top face at 0.1; at the same height the two
            // surfaces would flicker against each other.
            AddPart(engine, parent, "Flesh", "disc", {0.62f, 1, 0.62f}, {0, 0.102f, 0},
                    kTomatoFlesh, false);
            return 0.1f;
        case Food::Onion:
            AddPart(engine, parent, "Ring", "torus", {0.8f, 0.13f, 0.8f}, {0, 0.065f, 0}, kOnion,
                    cast);
            AddPart(engine, parent, "Inner", "torus", {0.5f, 0.1f, 0.5f}, {0, 0.05f, 0}, kOnion,
                    cast);
            return 0.13f;
        case Food::Apple:
            AddPart(engine, parent, "Fruit", "sphere", {0.72f, 0.66f, 0.72f}, {0, 0.33f, 0}, kApple,
                    cast);
            AddPart(engine, parent, "Stem", "cylinder", {0.05f, 0.16f, 0.05f}, {0, 0.7f, 0}, kStem,
                    false);
            AddPart(engine, parent, "Leaf", "sphere", {0.2f, 0.04f, 0.1f}, {0.1f, 0.7f, 0}, kLeaf,
                    false, {0, 0, 25});
            // Less than the stem's tip at 0.78, so the next item on a pile sits over the end of
            // the stem.
            return 0.72f;
        case Food::Orange:
            AddPart(engine, parent, "Fruit", "sphere", {0.74f, 0.72f, 0.74f}, {0, 0.36f, 0},
                    kOrange, cast);
            AddPart(engine, parent, "Top", "disc", {0.12f, 1, 0.12f}, {0, 0.721f, 0}, kLeaf, false);
            return 0.72f;
        case Food::Lemon:
            AddPart(engine, parent, "Fruit", "sphere", {0.55f, 0.52f, 0.8f}, {0, 0.26f, 0}, kLemon,
                    cast);
            AddPart(engine, parent, "TipFront", "sphere", {0.14f, 0.14f, 0.2f}, {0, 0.26f, 0.4f},
                    kLemon, false);
            AddPart(engine, parent, "TipBack", "sphere", {0.14f, 0.14f, 0.2f}, {0, 0.26f, -0.4f},
                    kLemon, false);
            return 0.52f;
    }
    // Reached only by a value outside the enum: no part is added and the pile would not grow.
    return 0;
}

// The steps build on each other: movement gives the new position and sideways speed, pick-ups then
// use the position and raise the pile, and the lean and camera follow from both. An empty stack or
// camera reference skips its part.
void DemoRunner::Update(float dt) {
    const PointerState& p = engine().pointer();
    float dragX = 0;
    if (p.held) {
        // Drag counts only from the second update of a press. Releasing at x = 100 and pressing
        // again at 400 gives 0, not a sideways jump of 300 pixels.
        if (wasHeld_) dragX = p.position.x - lastPointer_.x;
        // Followed while stopped too, so a drag made during a pause does not move the runner on
        // resuming.
        lastPointer_ = p.position;
    }
    wasHeld_ = p.held;

    Transform& t = transform();
    Vec3 pos = t.position();
    float target = p.held && !stopped ? forwardSpeed : 0;
    // Closes dt * 3 of the gap to the target speed: at 1/60 s that is 5 %, so a start from rest
    // reaches 0.45 of 9 in the first step. The cap at 1 keeps a long step from overshooting.
    speed_ += (target - speed_) * std::min(1.0f, dt * 3);
    // A pause halts at once, whereas letting go of the pointer lets the runner coast to rest.
    if (stopped) speed_ = 0;
    float oldX = pos.x;
    pos.z += speed_ * dt;
    // Steering depends on pixels and not on dt: a drag of 50 pixels moves 1 unit at the default
    // setting, however many frames it takes.
    if (!stopped) pos.x = std::clamp(pos.x + dragX * steerPerPixel, -halfWidth, halfWidth);
    t.SetPosition(pos);
    // Taken after the clamp, so pushing against the track's edge counts as no sideways motion. A
    // step of zero length would otherwise divide by zero.
    float lateral = dt > 0 ? (pos.x - oldX) / dt : 0;

    // Pick up the food the runner passes.
    if (Transform* s = stack.get()) {
        for (const auto& o : engine().objects()) {
            if (!o->CompareTag("Collectibles") || !o->activeInHierarchy()) continue;
            auto* food = o->GetComponent<DemoFood>();
            if (!food || food->collected) continue;
            Vec3 fp = o->transform().position();
            // The test compares centres and ignores height. Its reach along the track is 1.4 in
            // all, and at the default speed of 9 a step of 0.1 s covers 0.9, so food in the
            // runner's path is not stepped over.
            if (std::abs(fp.x - pos.x) > 0.9f || std::abs(fp.z - pos.z) > 0.7f) continue;
            food->collected = true;
            // Dropping the tag takes the item out of later scans here and out of the autoplay's
            // search for "Collectibles".
            o->SetTag("Untagged");
            o->transform().SetParent(s, false);
            // Set after the reparenting, so the pose is measured from the pile's anchor. The
            // item's underside goes at the old stackTop, which is raised only afterwards: a bun of
            // 0.22 and then a patty of 0.2 sit at 0 and 0.22, leaving the top at 0.42.
            o->transform().SetLocalPositionAndRotation(Vec3(0, stackTop, 0), math::Identity());
            stackTop += food->height;
            ++collected;
            if (UiText* text = scoreText.get()) text->SetText(std::to_string(collected));
            if (SceneObject* h = hint.get()) h->SetActive(false);
        }
        // The pile leans against the sideways motion, more toward the top.
        float lean = std::clamp(-lateral * 0.015f, -0.25f, 0.25f);
        for (Transform* child : s->children()) {
            Vec3 lp = child->localPosition();
            // The floor of 1 avoids dividing by zero for an empty pile and keeps a low one nearly
            // straight.
            float h = lp.y / std::max(stackTop, 1.0f);
            // Squaring the height fraction keeps the base still and bends the top. At a sideways
            // speed of 10 the lean is -0.15, so in a pile 4 high an item at 2 shifts by -0.15 *
            // 0.25 * 4 = -0.15. The offset is set afresh and not added, so it cannot build up.
            lp.x = lean * h * h * std::min(stackTop, 6.0f);
            child->SetLocalPosition(lp);
        }
    }

    if (Transform* cam = cameraRig.get()) {
        float rise = std::min(stackTop, 12.0f);
        // The camera backs off as the pile grows: a pile of 5 puts it 9 up and 10.5 behind. From
        // 12 on it stays at 13.2 and 14, so taller piles may leave the picture.
        Vec3 want = pos + Vec3(0, 6.0f + rise * 0.6f, -8.0f - rise * 0.5f);
        Vec3 c = cam->position();
        // In effect this smooths x and y, since z is overwritten next.
        c += (want - c) * std::min(1.0f, dt * 5);
        c.z = want.z;  // keep up with the runner exactly along the track
        cam->SetPosition(c);
    }
}

void BuildDemoScene(Engine& engine, const DemoSceneOptions& options) {
    // Must be matched by EndBatch at the end, so an early return in between would leave the batch
    // open.
    engine.BeginBatch();
    const float length = options.trackLength;

    SceneObject& light = engine.CreateObject("Light");
    light.transform().SetLocalRotation(math::Euler(Vec3(50, -30, 0)));
    light.AddComponent<DirectionalLight>();

    // The world: a long track over a meadow, with rails and a chequered finish line.
    SceneObject& world = engine.CreateObject("World");
    AddPart(engine, world.transform(), "Ground", "box", {400, 0.2f, length + 400},
            {0, -1.6f, length / 2}, Color{0.5f, 0.78f, 0.45f, 1}, false);
    // The top face is at y = 0, and the track runs from z = -10 to length - 10, which leaves
    // ground behind the runner's start at 0.
    AddPart(engine, world.transform(), "Track", "box", {6, 0.4f, length},
            {0, -0.2f, length / 2 - 10}, Color{0.96f, 0.92f, 0.86f, 1}, false);
    for (float side : {-1.0f, 1.0f})
        AddPart(engine, world.transform(), "Rail", "box", {0.3f, 0.35f, length},
                {side * 3.15f, 0.05f, length / 2 - 10}, Color{0.95f, 0.4f, 0.5f, 1}, true);
    // Twelve half-unit boxes span the track's width of 6. Odd ones are dark and shifted by 0.5
    // along z, which makes the chequer, and their tops stand 0.02 above the track so that they
    // show.
    for (int i = 0; i < 12; ++i)
        AddPart(engine, world.transform(), "Finish", "box", {0.5f, 0.42f, 0.5f},
                {-2.75f + 0.5f * float(i), -0.19f, length - 20 + float(i % 2) * 0.5f},
                i % 2 ? Color{0.1f, 0.1f, 0.1f, 1} : Color{1, 1, 1, 1}, false);

    // The runner: a capsule body with a round head and a pile anchor on top.
    SceneObject& runner = engine.CreateObject("Runner");
    runner.SetTag("Player");
    AddPart(engine, runner.transform(), "Body", "capsule", {0.9f, 1.5f, 0.9f}, {0, 0.75f, 0},
            Color{0.2f, 0.55f, 0.95f, 1}, true);
    AddPart(engine, runner.transform(), "Head", "sphere", {0.75f, 0.75f, 0.75f}, {0, 1.78f, 0},
            Color{1.0f, 0.8f, 0.62f, 1}, true);
    for (float side : {-1.0f, 1.0f})
        AddPart(engine, runner.transform(), "Eye", "sphere", {0.1f, 0.12f, 0.06f},
                {side * 0.14f, 1.86f, 0.35f}, Color{0.1f, 0.1f, 0.1f, 1}, false);
    SceneObject& stack = engine.CreateObject("Stack", &runner.transform());
    stack.transform().SetLocalPosition(Vec3(0, 2.15f, 0));
    auto& rc = runner.AddComponent<DemoRunner>();
    rc.stack = &stack.transform();

    // A pile already on the head (for measuring how the player copes with tall piles).
    for (int i = 0; i < options.pile; ++i) {
        // Stacked as pick-ups are: the object's origin is the box's underside, and the mesh offset
        // lifts it by half its height. Three boxes sit at 0, 0.22 and 0.44 and leave stackTop at
        // 0.66.
        SceneObject& item = engine.CreateObject("Pile " + std::to_string(i), &stack.transform());
        item.transform().SetLocalPosition(Vec3(0, rc.stackTop, 0));
        auto& m = item.AddComponent<MeshRenderer>();
        m.size = Vec3(1, 0.22f, 1);
        m.offset = Vec3(0, 0.11f, 0);
        m.color = kPileColors[size_t(i) % std::size(kPileColors)];
        m.castShadows = true;
        rc.stackTop += 0.22f;
    }

    // Food along the track, every kind in turn.
    for (int i = 0; i < options.foodOnTrack; ++i) {
        // The cast relies on kFoodKinds matching the enum's length; item 10 is a BunBottom again.
        Food kind = Food(i % kFoodKinds);
        SceneObject& item = engine.CreateObject("Food " + std::to_string(i));
        item.SetTag("Collectibles");
        // With the defaults the spacing is 180 / 24 = 7.5, so food runs from z = 8 to 180.5, short
        // of the finish at 200.
        float z = 8 + float(i) * ((length - 40) / float(std::max(options.foodOnTrack, 1)));
        // The sine keeps x within 2 units of the centre, inside the runner's default reach of 2.6,
        // and gives the same layout on every build.
        float x = std::sin(float(i) * 1.7f) * 2.0f;
        item.transform().SetLocalPosition(Vec3(x, 0.15f, z));
        auto& food = item.AddComponent<DemoFood>();
        food.height = AddFoodModel(engine, item.transform(), kind);
    }

    // An eater at the finish whose jaw opens and closes through a blend shape.
    SceneObject& eater = engine.CreateObject("Eater");
    // Half a turn faces it toward the oncoming runner, so the mouth's local +z offset points back
    // along the track.
    eater.transform().SetLocalPositionAndRotation(Vec3(0, 0, length - 14),
                                                  math::Euler(Vec3(0, 180, 0)));
    AddPart(engine, eater.transform(), "Face", "sphere", {2.4f, 2.2f, 2.0f}, {0, 1.5f, 0},
            Color{0.55f, 0.35f, 0.85f, 1}, true);
    SceneObject& jaw = engine.CreateObject("Mouth", &eater.transform());
    jaw.transform().SetLocalPosition(Vec3(0, 1.2f, 0.85f));
    auto& mouth = jaw.AddComponent<SkinnedMesh>();
    mouth.shape = "sphere";
    mouth.size = Vec3(1.2f, 0.15f, 0.5f);
    mouth.color = Color{0.35f, 0.05f, 0.1f, 1};
    BlendShape open;  // the lower half drops, stretching the mouth open
    open.name = "open";
    open.select.kind = VertexSelection::Kind::Below;
    open.scale = Vec3(1, 6, 1);
    // The shape has to be in the list before the weight for index 0 is set.
    mouth.blendShapes.shapes.push_back(open);
    mouth.SetBlendShapeWeight(0, 60);

    SceneObject& camera = engine.CreateObject("Main Camera");
    // The same offset that DemoRunner aims for with an empty pile, so the view does not drift at
    // the start. The tilt set here stays, because the runner moves the camera without turning it.
    camera.transform().SetLocalPositionAndRotation(Vec3(0, 6, -8), math::Euler(Vec3(28, 0, 0)));
    camera.AddComponent<Camera>();
    rc.cameraRig = &camera.transform();

    // The HUD on the 1080 x 1920 canvas.
    SceneObject& canvas = engine.CreateObject("Canvas");
    SceneObject& level = engine.CreateObject("Level", &canvas.transform());
    auto& badge = level.AddComponent<UiImage>();
    badge.color = Color{0.12f, 0.12f, 0.2f, 0.55f};
    badge.position = Vec2(540, 1830);
    badge.size = Vec2(340, 96);
    badge.label = "LEVEL 1";
    SceneObject& score = engine.CreateObject("Score", &canvas.transform());
    auto& scoreText = score.AddComponent<UiText>();
    scoreText.text = "0";
    scoreText.fontSize = 120;
    scoreText.position = Vec2(540, 1680);
    rc.scoreText = &scoreText;
    SceneObject& hint = engine.CreateObject("Hint", &canvas.transform());
    auto& hintText = hint.AddComponent<UiText>();
    hintText.text = "Hold and drag to steer";
    hintText.fontSize = 60;
    hintText.position = Vec2(540, 300);
    hintText.color = Color{0.15f, 0.15f, 0.25f, 1};
    rc.hint = &hint;
    SceneObject& pause = engine.CreateObject("Pause", &canvas.transform());
    auto& pauseImage = pause.AddComponent<UiImage>();
    pauseImage.color = Color{1, 1, 1, 0.85f};
    pauseImage.position = Vec2(990, 1830);
    pauseImage.size = Vec2(110, 110);
    pauseImage.label = "II";
    auto& button = pause.AddComponent<UiButton>();
    // Static because the binding keeps a pointer to it after this function returns. The lambda's
    // unchecked cast holds because the binding's target is the DemoRunner; another component type
    // there would be undefined behaviour.
    static const OperationInfo toggle{
        "Toggle",
        ValueKind::None,
        typeid(void),
        [](Component& c, const void*) { static_cast<DemoRunner&>(c).Toggle(); },
        {}};
    ResponseBinding binding;
    binding.target = Ref<Component>(&rc);
    binding.operation = &toggle;
    button.onClick.bindings.push_back(binding);

    engine.EndBatch();
}

}  // namespace gobble::desktop
