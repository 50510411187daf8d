#pragma once
// What the renderer reads from the scene: meshes, blend shapes, animation switches, the camera,
// the light and HUD elements. These components hold data only; the desktop player draws them
// and never changes game state.
#include <string>
#include <vector>

#include "platform/math.h"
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

    static void Describe(TypeInfo<MeshRenderer>& t);
};

// A mesh with blend shapes (morph targets), weights 0 to 100. Each blend shape is described
// as a change of the mesh's size and offset at weight 100; the renderer blends them linearly.
class SkinnedMesh : public MeshRenderer {
public:
    std::vector<float> weights;                  // one per blend shape
    std::vector<Vec3> shapeSizeDelta;            // size change at weight 100
    std::vector<Vec3> shapeOffsetDelta;          // offset change at weight 100
    void SetBlendShapeWeight(int index, float weight);
    float GetBlendShapeWeight(int index) const;
    static void Describe(TypeInfo<SkinnedMesh>& t);
};

// Plays an authored animation while enabled: a steady bob of the object, `bob` local units high,
// at `speed` cycles per second. It starts disabled unless the scene says so.
class Animator : public Component {
public:
    float speed = 2;
    float bob = 0.1f;
    float phase = 0;
    void Update(float dt) override;
    static void Describe(TypeInfo<Animator>& t);

private:
    Vec3 base_{0, 0, 0};
    bool hasBase_ = false;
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
    static void Describe(TypeInfo<Camera>& t);
};

class DirectionalLight : public Component {
public:
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1;
    float ambient = 0.45f;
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
    static void Describe(TypeInfo<UiText>& t);
};

class UiImage : public Component {
public:
    Color color{1, 1, 1, 1};
    Sprite* sprite = nullptr;
    Vec2 position{540, 960};
    Vec2 size{200, 200};
    std::string label;  // drawn centred on the image, for images that stand for text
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
