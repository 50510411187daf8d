/*
 * Looks up component and asset types by name or C++ type and turns operation names into bindings
 * that a response list can run. Descriptors sit in the registry's vector in registration order,
 * and every lookup is a linear scan that returns the first match or null. A ResponseList asks the
 * global registry for its target's descriptor while a binding is being added, so Invoke works from
 * the stored operation pointer without searching by name.
 */
#include "platform/scene/registry.h"

namespace gobble {

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a phrase here. The "?" is reached for a value outside the enum.
const char* ToString(ValueKind kind) {
    switch (kind) {
        case ValueKind::None:
            return "nothing";
        case ValueKind::Bool:
            return "a boolean";
        case ValueKind::Int:
            return "an integer";
        case ValueKind::Float:
            return "a number";
        case ValueKind::String:
            return "a string";
        case ValueKind::Vec2:
            return "a 2-vector";
        case ValueKind::Vec3:
            return "a 3-vector";
        case ValueKind::Color:
            return "a color";
        case ValueKind::Ease:
            return "an ease";
        case ValueKind::Object:
            return "a scene object";
        case ValueKind::Transform:
            return "a transform";
        case ValueKind::Component:
            return "a component";
        case ValueKind::Asset:
            return "an asset";
        case ValueKind::ObjectList:
            return "a list of scene objects";
        case ValueKind::Response:
            return "a response list";
        case ValueKind::Data:
            return "a structured value";
        case ValueKind::Other:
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

// The registry is built on the first call, so it exists for whichever code registers or looks up
// first.
Registry& Registry::Global() {
    static Registry r;
    return r;
}

// Takes ownership of the descriptor. Growing the vector moves the unique_ptrs and not the
// descriptors, so pointers handed out by Find, and operation pointers kept in bindings, stay
// valid.
void Registry::Add(std::unique_ptr<TypeDescriptor> d) {
    types_.push_back(std::move(d));
}

// Register and RegisterAsset refuse a repeated C++ type but not a repeated name. If two types
// share a name, the one registered first is found here.
const TypeDescriptor* Registry::Find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

// Matches the exact type: a class derived from a registered component is not found through its
// base.
const TypeDescriptor* Registry::Find(std::type_index type) const {
    for (const auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::pair<Component*, const OperationInfo*> Registry::FindOperation(SceneObject& object,
                                                                    std::string_view name) const {
    for (const auto& c : object.components()) {
        const TypeDescriptor* d = Of(*c);
        // A component whose own type was never registered has no operations to offer, so the
        // search moves on to the next one.
        if (!d) continue;
        if (const OperationInfo* op = d->FindOperation(name)) return {c.get(), op};
    }
    return {nullptr, nullptr};
}

// The target must already be registered under its exact type. On failure the list is left
// unchanged.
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
    // The value's type is not compared with the operation's argument here; InvokeStored does that
    // on each run.
    bindings.push_back(ResponseBinding{Ref<Component>(&target), op, true, std::move(value)});
    return true;
}

// Invoke comes here after ruling out a null operation and one without an argument. A stored value
// is never converted: an int 3 bound to an operation taking a float matches no branch, and nothing
// is called.
void ResponseList::InvokeStored(Component& c, const ResponseBinding& b) {
    const OperationInfo& op = *b.operation;
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return;
            } else if constexpr (std::is_same_v<V, Ref<SceneObject>>) {
                // An object given by path reaches the operation in the form it takes.
                SceneObject* o = v.get();
                // If the stored object has been destroyed, both pointers are null and the
                // operation still runs, receiving null or an empty Ref.
                Transform* t = o ? &o->transform() : nullptr;
                if (op.argType == typeid(SceneObject*)) {
                    // The operation reads its argument through a pointer to it, so the address of
                    // the pointer variable is passed, not the object itself.
                    op.invoke(c, &o);
                } else if (op.argType == typeid(Transform*)) {
                    op.invoke(c, &t);
                } else if (op.argType == typeid(Ref<SceneObject>)) {
                    op.invoke(c, &v);
                } else if (op.argType == typeid(Ref<Transform>)) {
                    Ref<Transform> r(t);
                    op.invoke(c, &r);
                }
            } else {
                if (op.argType == typeid(V)) op.invoke(c, &v);
            }
        },
        b.stored);
}

}  // namespace gobble
