#pragma once
// What the renderer reads from the scene: meshes, blend shapes, animation switches, the camera,
// the light and HUD elements. These components hold data only; the desktop player draws them
// and never changes game state.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/render/animation_clip.h"
#include "platform/render/draw_slot.h"
#include "platform/render/drawn_pose.h"
#include "platform/render/morph.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/raise_guard.h"
#include "platform/scene/registry.h"

namespace gobble {

// A procedural mesh drawn at the object's transform: "box", "sphere", "cylinder", "cone",
// "torus", "capsule" or "disc", sized by `size` in local units.
class MeshRenderer : public Component {
  public:
    std::string shape = "box";  // empty: only the parts are drawn
    Vec3 size{1, 1, 1};
    Vec3 offset{0, 0, 0};  // centre of the mesh in local units
    Color color{1, 1, 1, 1};
    bool castShadows = false;  // true: every part casts shadows too
    bool receiveShadows = true;

    // More primitives drawn with this object, each placed by its own matrix in the object's
    // local space: a model of several primitives is one scene object (the loader merges the
    // children of an object marked "merge" into its parts).
    struct Part {
        std::string shape;
        Vec3 size{1, 1, 1};
        Vec3 offset{0, 0, 0};
        Color color{1, 1, 1, 1};
        bool castShadows = false;
        bool receiveShadows = true;
        Mat4 local{1};
    };
    std::vector<Part> parts;

    // Joins and leaves the engine's DrawRegistry as it becomes live and stops being live.
    void OnEnable() final;
    void OnDisable() final;
    DrawSlot drawSlot;
    DrawnPose drawnPose;  // before the last step, for drawing between steps

    static void Describe(TypeInfo<MeshRenderer>& t);
};

// A mesh with blend shapes (morph targets), weights 0 to 100. Its base vertices are the
// primitive `shape` in the mesh's local units (sized by `size`, moved by `offset`, then
// deformed by `baseShapes`); each blend
// shape moves every vertex by its own delta times weight / 100 (see morph.h for how content
// describes the shapes). Headless runs never build the vertices: only a drawer asks for them.
class SkinnedMesh : public MeshRenderer {
  public:
    BlendShapeList blendShapes;
    BlendShapeList baseShapes;   // deformations that shape the base itself, applied in full
    std::vector<float> weights;  // one per blend shape; from each shape's "weight" at wake-up
    // When set, the mesh is drawn with that mesh's weights instead of its own, so that parts of
    // another colour (teeth, a tongue) deform with the mesh they belong to.
    Ref<SkinnedMesh> weightsFrom;
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    // Counts every change of a weight, so that a drawer blends again only when needed.
    uint64_t weightChanges() const { return weightChanges_; }
    // The mesh whose weights this one is drawn with: `weightsFrom` when present, else itself.
    const SkinnedMesh& weightSource() const;

    // The base and the deltas, built on first use from the unit primitive the drawer has for
    // `shape` (vertices filling [-0.5, 0.5]^3), and again whenever shape, size or offset change.
    const MorphMesh& Morph(const std::vector<Vec3>& unitPositions,
                           const std::vector<Vec3>& unitNormals,
                           const std::vector<uint32_t>& indices) const;

    void Awake() override;
    static void Describe(TypeInfo<SkinnedMesh>& t);

  private:
    uint64_t weightChanges_ = 0;
    mutable std::unique_ptr<MorphMesh> morph_;
    mutable std::string morphShape_;
    mutable Vec3 morphSize_{0}, morphOffset_{0};
};

// The animation controller: while enabled it plays `clip` (keyframed local transforms of its
// object and descendants, see animation_clip.h) at `speed`, from `startTime` seconds into the
// clip. Disabled, it holds the pose it reached; enabled again, it goes on from there.
class Animator : public Component {
  public:
    AnimationClip clip;
    float speed = 1;
    float startTime = 0;
    void Update(float dt) override;
    // Seconds of the clip played, startTime included.
    double playTime() const { return elapsed_; }
    static void Describe(TypeInfo<Animator>& t);

  private:
    void Bind();
    bool bound_ = false;
    double elapsed_ = 0;
    std::vector<Ref<Transform>> targets_;  // one per track; empty where the path named nothing
};

// The view is drawn from the active camera with the highest `depth`; among equals, the first
// made. A level's camera rig sets a depth above the default, so it wins over any other camera.
class Camera : public Component {
  public:
    float depth = 0;
    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 400;
    Color background{0.55f, 0.78f, 0.95f, 1};

    void OnEnable() final;  // joins and leaves the DrawRegistry, as MeshRenderer does
    void OnDisable() final;
    DrawSlot drawSlot;
    DrawnPose drawnPose;  // before the last step, for drawing between steps
    static void Describe(TypeInfo<Camera>& t);
};

class Engine;
// The camera the view is drawn from: the enabled Camera with the highest depth on an object
// active in the hierarchy, the first made among equals (nullptr when there is none).
const Camera* FindActiveCamera(const Engine& engine);

class DirectionalLight : public Component {
  public:
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    float ambient = 0.45f;

    void OnEnable() final;  // joins and leaves the DrawRegistry, as MeshRenderer does
    void OnDisable() final;
    DrawSlot drawSlot;
    static void Describe(TypeInfo<DirectionalLight>& t);
};

// HUD elements live on a 1080 x 1920 reference canvas: `position` is the centre of the
// element in canvas pixels from the bottom-left corner, `size` its width and height. The
// object's local scale scales the element about its centre and its world x and y (canvas
// pixels) move it. Shown while the object is active.
class UiText : public Component {
  public:
    std::string text;
    float fontSize = 64;
    Color color{1, 1, 1, 1};
    Vec2 position{540, 960};
    std::string prefix;  // put before every text set through SetText ("Level " + "3")
    void SetText(std::string s) { text = prefix + s; }

    void OnEnable() final;  // joins and leaves the DrawRegistry, as MeshRenderer does
    void OnDisable() final;
    DrawSlot drawSlot;
    static void Describe(TypeInfo<UiText>& t);
};

class UiImage : public Component {
  public:
    Color color{1, 1, 1, 1};
    Sprite* sprite = nullptr;
    Vec2 position{540, 960};
    Vec2 size{200, 200};
    std::string label;  // drawn centred on the image, for images that stand for text

    void OnEnable() final;  // joins and leaves the DrawRegistry, as MeshRenderer does
    void OnDisable() final;
    DrawSlot drawSlot;
    static void Describe(TypeInfo<UiImage>& t);
};

// A HUD button: clicking it invokes `onClick` (bound in the scene like a response list).
class UiButton : public Component {
  public:
    ResponseList onClick;
    // A click whose responses click it again stops at the nesting limit (RaiseGuard).
    void Click() {
        if (RaiseGuard guard("button", object().name()); guard) onClick.Invoke(true);
    }
    static void Describe(TypeInfo<UiButton>& t);
};

// Shows and hides its own object, for scene bindings ("show the retry button when the level
// fails"). The operations work while the object is hidden.
class ActiveSwitch : public Component {
  public:
    void Show() { object().SetActive(true); }
    void Hide() { object().SetActive(false); }
    static void Describe(TypeInfo<ActiveSwitch>& t);
};

void RegisterRenderTypes(Registry& r);

}  // namespace gobble
