#include "platform/scene/registry.h"

namespace gobble {

const char* ToString(FieldKind kind) {
    switch (kind) {
        case FieldKind::Bool:
            return "a boolean";
        case FieldKind::Int:
            return "an integer";
        case FieldKind::Float:
            return "a number";
        case FieldKind::String:
            return "a string";
        case FieldKind::Vec2:
            return "an array of 2 numbers";
        case FieldKind::Vec3:
            return "an array of 3 numbers";
        case FieldKind::Color:
            return "an array of 3 or 4 numbers (r, g, b[, a])";
        case FieldKind::Ease:
            return "an ease (number 0 to 32 or its name)";
        case FieldKind::ObjectRef:
            return "an object path";
        case FieldKind::TransformRef:
            return "an object path";
        case FieldKind::ComponentRef:
            return "an object path";
        case FieldKind::AssetRef:
            return "an asset name";
        case FieldKind::ObjectRefList:
            return "an array of object paths";
        case FieldKind::Response:
            return "an array of response bindings";
        case FieldKind::Data:
            return "a structured value";
    }
    return "?";
}

const char* ToString(ArgKind kind) {
    switch (kind) {
        case ArgKind::None:
            return "nothing";
        case ArgKind::Bool:
            return "a boolean";
        case ArgKind::Int:
            return "an integer";
        case ArgKind::Float:
            return "a number";
        case ArgKind::String:
            return "a string";
        case ArgKind::Vec2:
            return "a 2-vector";
        case ArgKind::Vec3:
            return "a 3-vector";
        case ArgKind::Object:
            return "a scene object";
        case ArgKind::Transform:
            return "a transform";
        case ArgKind::Other:
            return "a value of another kind";
    }
    return "?";
}

const FieldInfo* TypeDescriptor::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeDescriptor::FindOperation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

Registry& Registry::Global() {
    static Registry r;
    return r;
}

void Registry::Add(std::unique_ptr<TypeDescriptor> d) {
    types_.push_back(std::move(d));
}

const TypeDescriptor* Registry::Find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeDescriptor* Registry::Find(std::type_index type) const {
    for (const auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::pair<Component*, const OperationInfo*> Registry::FindOperation(SceneObject& object,
                                                                    std::string_view name) const {
    for (const auto& c : object.components()) {
        const TypeDescriptor* d = Of(*c);
        if (!d) continue;
        if (const OperationInfo* op = d->FindOperation(name)) return {c.get(), op};
    }
    return {nullptr, nullptr};
}

bool ResponseList::Add(Component& target, std::string_view operation) {
    const TypeDescriptor* d = Registry::Global().Of(target);
    const OperationInfo* op = d ? d->FindOperation(operation) : nullptr;
    if (!op) return false;
    bindings.push_back(ResponseBinding{Ref<Component>(&target), op, false, {}});
    return true;
}

bool ResponseList::AddWithValue(Component& target, std::string_view operation, StoredArg value) {
    const TypeDescriptor* d = Registry::Global().Of(target);
    const OperationInfo* op = d ? d->FindOperation(operation) : nullptr;
    if (!op) return false;
    bindings.push_back(ResponseBinding{Ref<Component>(&target), op, true, std::move(value)});
    return true;
}

void ResponseList::InvokeStored(Component& c, const ResponseBinding& b) {
    const OperationInfo& op = *b.operation;
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return;
            } else if constexpr (std::is_same_v<V, Ref<SceneObject>>) {
                if (op.arg == ArgKind::Object) {
                    SceneObject* o = v.get();
                    op.invoke(c, &o);
                } else if (op.arg == ArgKind::Transform) {
                    Transform* t = v ? &v->transform() : nullptr;
                    op.invoke(c, &t);
                }
            } else {
                if (op.argType == typeid(V)) op.invoke(c, &v);
            }
        },
        b.stored);
}

}  // namespace gobble
