#include "platform/render/render.h"

#include <cmath>

namespace gobble {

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
    if (size_t(index) >= weights.size()) weights.resize(size_t(index) + 1, 0);
    weights[size_t(index)] = weight;
}

float SkinnedMesh::GetBlendShapeWeight(int index) const {
    return index >= 0 && size_t(index) < weights.size() ? weights[size_t(index)] : 0;
}

void SkinnedMesh::Describe(TypeInfo<SkinnedMesh>& t) {
    t.Field("shape", static_cast<std::string SkinnedMesh::*>(&SkinnedMesh::shape));
    t.Field("size", static_cast<Vec3 SkinnedMesh::*>(&SkinnedMesh::size));
    t.Field("offset", static_cast<Vec3 SkinnedMesh::*>(&SkinnedMesh::offset));
    t.Field("color", static_cast<Color SkinnedMesh::*>(&SkinnedMesh::color));
    t.Field("castShadows", static_cast<bool SkinnedMesh::*>(&SkinnedMesh::castShadows));
}

void Animator::Update(float dt) {
    if (!hasBase_) {
        base_ = transform().localPosition();
        hasBase_ = true;
    }
    phase += dt * speed;
    float s = std::sin(phase * 6.2831853f);
    Vec3 p = base_;
    p.y += bob * std::abs(s);
    transform().SetLocalPosition(p);
}

void Animator::Describe(TypeInfo<Animator>& t) {
    t.Field("speed", &Animator::speed);
    t.Field("bob", &Animator::bob);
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
    t.Operation("SetText", &UiText::SetText);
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
    t.Operation("Click", &UiButton::Click).Fires("onClick");
}

void ActiveSwitch::Describe(TypeInfo<ActiveSwitch>& t) {
    t.Operation("Show", &ActiveSwitch::Show);
    t.Operation("Hide", &ActiveSwitch::Hide);
}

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
