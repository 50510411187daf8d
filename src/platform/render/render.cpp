/*
 * Holds the behaviour behind the drawable components: joining and leaving the draw lists, choosing
 * the camera, blend shape weights and keyframe playback. Enable and disable hooks keep the
 * DrawRegistry current, and the camera choice reads from it. A skinned mesh fills its weights on
 * waking and builds its vertices only when Morph is called, while an Animator resolves its track
 * paths on its first update and then writes local transforms. The Describe functions bind field
 * and operation names to members, and RegisterRenderTypes enters the types in the registry.
 */
#include "platform/render/render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/render/draw_registry.h"
#include "platform/scene/scene.h"

namespace gobble {

namespace {
// A drawn component joins its list when it becomes live and leaves it when it stops.
template <class T>
void JoinDrawList(T& c) {
    // Creates the registry if this is the first drawn component. Add ignores one that is already
    // listed.
    c.engine().template GetSubsystem<DrawRegistry>().template Of<T>().Add(c);
}
template <class T>
void LeaveDrawList(T& c) {
    // Only looks the registry up, so that leaving never creates one.
    if (auto* registry = c.engine().template FindSubsystem<DrawRegistry>())
        registry->template Of<T>().Remove(c);
}
}  // namespace

// SkinnedMesh inherits this final hook, so skinned meshes land in the same list as plain ones.
void MeshRenderer::OnEnable() {
    JoinDrawList<MeshRenderer>(*this);
}
void MeshRenderer::OnDisable() {
    LeaveDrawList<MeshRenderer>(*this);
}
void Camera::OnEnable() {
    JoinDrawList(*this);
}
void Camera::OnDisable() {
    LeaveDrawList(*this);
}
void DirectionalLight::OnEnable() {
    JoinDrawList(*this);
}
void DirectionalLight::OnDisable() {
    LeaveDrawList(*this);
}
void UiText::OnEnable() {
    JoinDrawList(*this);
}
void UiText::OnDisable() {
    LeaveDrawList(*this);
}
void UiImage::OnEnable() {
    JoinDrawList(*this);
}
void UiImage::OnDisable() {
    LeaveDrawList(*this);
}

const Camera* FindActiveCamera(const Engine& engine) {
    // In the order of the objects, so that the first made wins among equal depths.
    const Camera* best = nullptr;
    // The strict comparison keeps the earlier camera on a tie: depths 0, 5, 5 pick the second. A
    // camera whose object awaits destruction can still be listed, hence the check.
    for (const Camera* cam : Drawn<Camera>(engine))
        if (!cam->object().destroyPending() && (!best || cam->depth > best->depth)) best = cam;
    return best;
}

void MeshRenderer::Describe(TypeInfo<MeshRenderer>& t) {
    t.Field("shape", &MeshRenderer::shape);
    t.Field("size", &MeshRenderer::size);
    t.Field("offset", &MeshRenderer::offset);
    t.Field("color", &MeshRenderer::color);
    t.Field("castShadows", &MeshRenderer::castShadows);
    t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

void SkinnedMesh::SetBlendShapeWeight(int index, float weight) {
    if (index < 0) return;
    // Gaps are filled with 0: setting index 3 when one weight exists leaves 1 and 2 at 0. The
    // value is stored unclamped, and the change is counted even if it equals the old one.
    if (size_t(index) >= weights.size()) weights.resize(size_t(index) + 1, 0);
    weights[size_t(index)] = weight;
    ++weightChanges_;
}

float SkinnedMesh::GetBlendShapeWeight(int index) const {
    return index >= 0 && size_t(index) < weights.size() ? weights[size_t(index)] : 0;
}

const SkinnedMesh& SkinnedMesh::weightSource() const {
    // Follows one link only: the source's own weightsFrom is not consulted.
    const SkinnedMesh* from = weightsFrom.get();
    return from ? *from : *this;
}

void SkinnedMesh::Awake() {
    // Shapes without a weight from code start at the one content gives them.
    for (size_t i = weights.size(); i < blendShapes.shapes.size(); ++i)
        SetBlendShapeWeight(int(i), blendShapes.shapes[i].weight);
}

const MorphMesh& SkinnedMesh::Morph(const std::vector<Vec3>& unitPositions,
                                    const std::vector<Vec3>& unitNormals,
                                    const std::vector<uint32_t>& indices) const {
    // The vertices are cached under shape, size and offset, and these alone trigger a rebuild. A
    // rebuild frees the previous mesh, so a reference returned earlier must not be kept across
    // calls.
    if (!morph_ || morphShape_ != shape || morphSize_ != size || morphOffset_ != offset) {
        morph_ = std::make_unique<MorphMesh>(BuildMorphMesh(unitPositions, unitNormals, indices,
                                                            size, offset, blendShapes, baseShapes));
        morphShape_ = shape;
        morphSize_ = size;
        morphOffset_ = offset;
    }
    return *morph_;
}

void SkinnedMesh::Describe(TypeInfo<SkinnedMesh>& t) {
    // The inherited members have pointer type MeshRenderer::*, so each is cast to name SkinnedMesh
    // as its class, like the fields declared here.
    t.Field("shape", static_cast<std::string SkinnedMesh::*>(&SkinnedMesh::shape));
    t.Field("size", static_cast<Vec3 SkinnedMesh::*>(&SkinnedMesh::size));
    t.Field("offset", static_cast<Vec3 SkinnedMesh::*>(&SkinnedMesh::offset));
    t.Field("color", static_cast<Color SkinnedMesh::*>(&SkinnedMesh::color));
    t.Field("castShadows", static_cast<bool SkinnedMesh::*>(&SkinnedMesh::castShadows));
    t.Field("receiveShadows", static_cast<bool SkinnedMesh::*>(&SkinnedMesh::receiveShadows));
    t.Field("blendShapes", &SkinnedMesh::blendShapes);
    t.Field("baseShapes", &SkinnedMesh::baseShapes);
    t.Field("weightsFrom", &SkinnedMesh::weightsFrom);
}

// Runs once, as bound_ is never cleared; that is why playback resumes after a disable instead of
// returning to startTime. Objects added or renamed later are not looked up again.
void Animator::Bind() {
    bound_ = true;
    elapsed_ = startTime;
    targets_.clear();
    for (const AnimationTrack& track : clip.tracks) {
        Transform* at = &transform();
        size_t from = 0;
        const std::string& path = track.path;
        // Walks one name per turn: "a/b" looks for child a, then b under it. Empty steps and "."
        // stay put, so an empty path means the Animator's own object. Among children of the same
        // name the first wins.
        while (at && from <= path.size()) {
            size_t to = std::min(path.find('/', from), path.size());
            std::string step = path.substr(from, to - from);
            from = to + 1;
            if (step.empty() || step == ".") continue;
            Transform* next = nullptr;
            for (Transform* c : at->children())
                if (c->object().name() == step) {
                    next = c;
                    break;
                }
            at = next;
        }
        if (!at)
            std::fprintf(stderr,
                         "gobble: Animator on \"%s\": no object \"%s\" under it; its track "
                         "is skipped\n",
                         object().name().c_str(), path.c_str());
        // An unresolved track still gets an empty entry, because Update pairs targets_ with
        // clip.tracks by index.
        targets_.push_back(at ? Ref<Transform>(at) : Ref<Transform>());
    }
}

void Animator::Update(float dt) {
    if (!bound_) Bind();
    // Summed in double so that small steps are not lost as the time grows. With startTime 2, speed
    // 2 and dt 0.5, the first update samples at elapsed time 3.
    elapsed_ += double(dt) * double(speed);
    float t = clip.ClipTime(elapsed_);
    for (size_t i = 0; i < clip.tracks.size(); ++i) {
        // Empty if the path named nothing.
        Transform* target = targets_[i].get();
        if (!target) continue;
        // Sample gets the current pose to start from, and only the channels the track has are
        // written back, leaving the others to whatever else moves the object.
        Vec3 p = target->localPosition(), s = target->localScale();
        Quat r = target->localRotation();
        const AnimationTrack& track = clip.tracks[i];
        track.Sample(t, p, r, s);
        if (track.position) target->SetLocalPosition(p);
        if (track.rotation) target->SetLocalRotation(r);
        if (track.scale) target->SetLocalScale(s);
    }
}

void Animator::Describe(TypeInfo<Animator>& t) {
    t.Field("clip", &Animator::clip);
    t.Field("speed", &Animator::speed);
    t.Field("startTime", &Animator::startTime);
}

void Camera::Describe(TypeInfo<Camera>& t) {
    t.Field("depth", &Camera::depth);
    t.Field("fieldOfView", &Camera::fieldOfView);
    t.Field("nearClip", &Camera::nearClip);
    t.Field("farClip", &Camera::farClip);
    t.Field("background", &Camera::background);
}

void DirectionalLight::Describe(TypeInfo<DirectionalLight>& t) {
    t.Field("color", &DirectionalLight::color);
    t.Field("intensity", &DirectionalLight::intensity);
    t.Field("ambient", &DirectionalLight::ambient);
}

void UiText::Describe(TypeInfo<UiText>& t) {
    t.Field("text", &UiText::text);
    t.Field("fontSize", &UiText::fontSize);
    t.Field("color", &UiText::color);
    t.Field("position", &UiText::position);
    t.Field("prefix", &UiText::prefix);
    t.Operation<&UiText::SetText>("SetText");
}

void UiImage::Describe(TypeInfo<UiImage>& t) {
    t.Field("color", &UiImage::color);
    t.Field("sprite", &UiImage::sprite);
    t.Field("position", &UiImage::position);
    t.Field("size", &UiImage::size);
    t.Field("label", &UiImage::label);
}

void UiButton::Describe(TypeInfo<UiButton>& t) {
    t.Field("onClick", &UiButton::onClick);
    // The name given to Fires is that of the field registered just above; keep the two equal when
    // renaming.
    t.Operation<&UiButton::Click>("Click").Fires("onClick");
}

void ActiveSwitch::Describe(TypeInfo<ActiveSwitch>& t) {
    t.Operation<&ActiveSwitch::Show>("Show");
    t.Operation<&ActiveSwitch::Hide>("Hide");
}

// The registered names are plain strings, so renaming a class does not change them.
void RegisterRenderTypes(Registry& r) {
    r.Register<ActiveSwitch>("ActiveSwitch");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<SkinnedMesh>("SkinnedMesh");
    r.Register<Animator>("Animator");
    r.Register<Camera>("Camera");
    r.Register<DirectionalLight>("DirectionalLight");
    r.Register<UiText>("UiText");
    r.Register<UiImage>("UiImage");
    r.Register<UiButton>("UiButton");
}

}  // namespace gobble
