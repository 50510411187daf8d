#pragma once
// Each component type describes itself once; the scene loader (fields), listener response
// lists and tween callbacks (operations) all work through this description.
//
//   void Mover::Describe(TypeInfo<Mover>& t) {
//       t.Field("speed", &Mover::speed);
//       t.Field("target", &Mover::target, Required);
//       t.Operation<&Mover::Stop>("Stop");
//   }
//   Registry::Global().Register<Mover>("Mover");
#include <concepts>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/ease.h"
#include "platform/math.h"
#include "platform/scene/asset.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_object.h"

namespace gobble {

class ResponseList;

// What kind of value a component field holds, an operation takes or a channel carries, as the
// scene data gives it. KindOf<T>() tells it from the C++ type, for fields and arguments alike.
enum class ValueKind {
    None,  // no value: an operation that takes none
    Bool,
    Int,
    Float,
    String,
    Vec2,
    Vec3,
    Color,
    Ease,
    Object,      // a scene object: Ref<SceneObject>, or SceneObject* as an argument
    Transform,   // a transform: Ref<Transform>, or Transform* as an argument
    Component,   // Ref<SomeComponent>
    Asset,       // SomeAsset* (channels, sprites)
    ObjectList,  // std::vector<Ref<SceneObject>>
    Response,    // ResponseList
    Data,        // a structured value that reads itself (see DataField)
    Other,       // a type of none of these kinds: the scene data cannot give it
};
// How messages name a value of the kind ("an integer", "a scene object").
const char* ToString(ValueKind kind);

// A field the scene data must set: left empty, it is reported when the scene loads.
// Required: the data must set it. LastSceneIndex: an int that must name the last scene of the
// scene list; `gobble validate` reports a scene whose value differs from the list.
// LevelSceneIndex: an int that must name a scene of the list after the start scene (1 to the
// last); `gobble validate` reports one that names none.
enum FieldUse { Optional, Required, LastSceneIndex, LevelSceneIndex };

// No number in scene data is larger than this (positions, speeds, sizes): anything larger is a
// mistake, and would overflow to infinity or NaN in the first frames.
inline constexpr double kMaxFieldNumber = 1e6;

// A problem a structured field found in its value: the JSON pointer below the field ("/1/scale",
// empty for the value itself) and the reason.
struct DataProblem {
    std::string pointer;
    std::string reason;
};

// A structured field type (a list of keyframes, of blend shapes): it reads itself from its JSON
// value, reporting every problem and keeping what it could read.
template <class T>
concept DataField = requires(T& v, const nlohmann::json& j, std::vector<DataProblem>& p) {
    { v.Read(j, p) } -> std::same_as<void>;
};

struct FieldInfo {
    std::string name;
    ValueKind kind;
    FieldUse use = Optional;
    // The range of an Int or Float field, or of each element of a Vec2 or Vec3 field.
    double min = -kMaxFieldNumber;
    double max = kMaxFieldNumber;
    std::type_index target = typeid(void);  // component or asset type, for the Ref kinds
    std::function<void*(Component&)> address;
    std::function<bool(Component&, Component*)> setComponent;  // ComponentRef: false if wrong type
    std::function<bool(Component&, Asset*)> setAsset;          // AssetRef: false if wrong type
    std::function<Asset*(Component&)> getAsset;                // AssetRef
    std::function<bool(Component&)> isSet;                     // for Required checks
    std::function<void(Component&, const nlohmann::json&, std::vector<DataProblem>&)>
        readData;  // Data
};

// The call of an operation: one function per member function, which knows the component's
// class and the argument's type and calls the member function directly (the compiler inlines
// it there). A raise calls it once per listener: one indirect call, as a std::function's.
// `arg` points at the operation's argument (ignored when it takes none).
using OperationCall = void (*)(Component& c, const void* arg);

namespace detail {
// The class, the argument and the call of the member function Fn.
template <auto Fn>
struct OperationOf;
template <class C, void (C::*Fn)()>
struct OperationOf<Fn> {
    using Class = C;
    using Arg = void;
    static void Call(Component& c, const void*) { (static_cast<C&>(c).*Fn)(); }
};
template <class C, class A, void (C::*Fn)(A)>
struct OperationOf<Fn> {
    using Class = C;
    using Arg = A;
    static void Call(Component& c, const void* arg) {
        (static_cast<C&>(c).*Fn)(*static_cast<const std::decay_t<A>*>(arg));
    }
};
}  // namespace detail

struct OperationInfo {
    std::string name;
    ValueKind arg = ValueKind::None;
    std::type_index argType = typeid(void);
    // `arg` points at a value of type argType (ignored when the operation takes none).
    OperationCall invoke;
    // Fields of its own component the operation sets off: response lists it invokes, channels
    // it raises. The loader follows them to find bindings that would raise themselves.
    std::vector<std::string> fires;
};

struct TypeDescriptor {
    std::string name;
    std::type_index type = typeid(void);
    bool isAsset = false;
    // Channel assets: the type of the value each raise carries (void when not a channel), and
    // its kind.
    std::type_index payload = typeid(void);
    ValueKind payloadKind = ValueKind::None;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // Pairs of fields {channel, response list}: a raise on the channel invokes the list (a
    // listener). The loader follows them as it follows OperationInfo::fires.
    std::vector<std::pair<std::string, std::string>> relays;
    std::function<Component&(SceneObject&)> add;   // components
    std::function<std::unique_ptr<Asset>()> make;  // assets
    const FieldInfo* FindField(std::string_view n) const;
    const OperationInfo* FindOperation(std::string_view n) const;
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using type = T;
};

}  // namespace detail

// The kind of a field, argument or payload of type T (a const& argument is of its value's kind).
template <class T>
constexpr ValueKind KindOf() {
    using D = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<D, bool>)
        return ValueKind::Bool;
    else if constexpr (std::is_same_v<D, int>)
        return ValueKind::Int;
    else if constexpr (std::is_same_v<D, float>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return ValueKind::String;
    else if constexpr (std::is_same_v<D, Vec2>)
        return ValueKind::Vec2;
    else if constexpr (std::is_same_v<D, Vec3>)
        return ValueKind::Vec3;
    else if constexpr (std::is_same_v<D, Color>)
        return ValueKind::Color;
    else if constexpr (std::is_same_v<D, Ease>)
        return ValueKind::Ease;
    else if constexpr (std::is_same_v<D, Ref<SceneObject>> || std::is_same_v<D, SceneObject*>)
        return ValueKind::Object;
    else if constexpr (std::is_same_v<D, Ref<Transform>> || std::is_same_v<D, Transform*>)
        return ValueKind::Transform;
    else if constexpr (std::is_same_v<D, std::vector<Ref<SceneObject>>>)
        return ValueKind::ObjectList;
    else if constexpr (std::is_same_v<D, ResponseList>)
        return ValueKind::Response;
    else if constexpr (detail::IsRef<D>::value) {
        if constexpr (std::is_base_of_v<Component, typename detail::IsRef<D>::type>)
            return ValueKind::Component;
        else
            return ValueKind::Other;
    } else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Asset, std::remove_pointer_t<D>>)
        return ValueKind::Asset;
    else if constexpr (DataField<D>)
        return ValueKind::Data;
    else
        return ValueKind::Other;
}

template <class C>
class TypeInfo {
  public:
    explicit TypeInfo(TypeDescriptor& d) : d_(d) {}

    template <class F>
    TypeInfo& Field(const char* name, F C::*member, FieldUse use = Optional) {
        return AddField<F>(name, use, [member](C& c) -> F& { return c.*member; });
    }
    // Element `index` of an array member, under a name of its own: the data names each element
    // (t.Field("wheel2", &Cart::wheels, 1)) while the C++ holds them as an array.
    template <class F, size_t N>
    TypeInfo& Field(std::string name, F (C::*array)[N], size_t index, FieldUse use = Optional) {
        if (index >= N)
            throw std::out_of_range("field " + name + ": no element " + std::to_string(index) +
                                    " in an array of " + std::to_string(N));
        return AddField<F>(std::move(name), use,
                           [array, index](C& c) -> F& { return (c.*array)[index]; });
    }
    // The range of the field described last: t.Field("mass", &RigidBody::mass).Range(0.001, 1e4).
    TypeInfo& Range(double min, double max) {
        d_.fields.back().min = min;
        d_.fields.back().max = max;
        return *this;
    }

    // The operation described last sets off `field` of its own component (a response list it
    // invokes or a channel it raises): t.Operation<&UiButton::Click>("Click").Fires("onClick").
    TypeInfo& Fires(const char* field) {
        d_.operations.back().fires.push_back(field);
        return *this;
    }
    // A raise on the channel in `channelField` invokes the response list `responseField`.
    TypeInfo& Relays(const char* channelField, const char* responseField) {
        d_.relays.emplace_back(channelField, responseField);
        return *this;
    }

    // An operation the scene data can bind responses to, by name: a member function taking
    // nothing or one value, t.Operation<&ScoreText::IncreaseScoreBy>("IncreaseScoreBy").
    template <auto Fn>
    TypeInfo& Operation(const char* name) {
        using Op = detail::OperationOf<Fn>;
        static_assert(std::is_base_of_v<typename Op::Class, C>,
                      "an operation is a member function of the component's class or of a base");
        OperationInfo op;
        op.name = name;
        if constexpr (!std::is_void_v<typename Op::Arg>) {
            op.arg = KindOf<typename Op::Arg>();
            op.argType = typeid(std::decay_t<typename Op::Arg>);
        }
        op.invoke = &Op::Call;
        d_.operations.push_back(std::move(op));
        return *this;
    }

  private:
    // A field of type F that `get` finds in a component of type C.
    template <class F, class Get>
    TypeInfo& AddField(std::string name, FieldUse use, Get get) {
        FieldInfo f;
        f.name = std::move(name);
        f.use = use;
        f.address = [get](Component& c) -> void* { return &get(static_cast<C&>(c)); };
        constexpr ValueKind kind = KindOf<F>();
        static_assert(kind != ValueKind::Other, "field type not supported by the registry");
        // A scene object, transform or component is kept as a Ref, which knows when it is gone.
        static_assert(!std::is_pointer_v<F> || kind == ValueKind::Asset,
                      "a field keeps a scene object or transform as a Ref");
        f.kind = kind;
        if constexpr (kind == ValueKind::Data) {
            f.readData = [get](Component& c, const nlohmann::json& j, std::vector<DataProblem>& p) {
                get(static_cast<C&>(c)).Read(j, p);
            };
        } else if constexpr (kind == ValueKind::Component) {
            using T = typename detail::IsRef<F>::type;
            f.target = typeid(T);
            f.setComponent = [get](Component& c, Component* v) {
                if (!v) {
                    get(static_cast<C&>(c)) = nullptr;
                    return true;
                }
                T* t = dynamic_cast<T*>(v);
                if (!t) return false;
                get(static_cast<C&>(c)) = Ref<T>(t);
                return true;
            };
        } else if constexpr (kind == ValueKind::Asset) {
            using T = std::remove_pointer_t<F>;
            f.target = typeid(T);
            f.setAsset = [get](Component& c, Asset* v) {
                if (!v) {
                    get(static_cast<C&>(c)) = nullptr;
                    return true;
                }
                T* t = dynamic_cast<T*>(v);
                if (!t) return false;
                get(static_cast<C&>(c)) = t;
                return true;
            };
            f.getAsset = [get](Component& c) -> Asset* { return get(static_cast<C&>(c)); };
        }
        if constexpr (std::is_pointer_v<F> || detail::IsRef<F>::value) {
            f.isSet = [get](Component& c) { return bool(get(static_cast<C&>(c))); };
        }
        d_.fields.push_back(std::move(f));
        return *this;
    }

    TypeDescriptor& d_;
};

class Registry {
  public:
    static Registry& Global();

    template <class C>
    void Register(const std::string& name) {
        if (Find(typeid(C))) return;
        auto d = std::make_unique<TypeDescriptor>();
        d->name = name;
        d->type = typeid(C);
        d->add = [](SceneObject& o) -> Component& {
            return o.AddComponent(std::make_unique<C>(), SceneObject::OverridesUpdate<C>());
        };
        TypeInfo<C> info(*d);
        C::Describe(info);
        Add(std::move(d));
    }
    template <class A>
    void RegisterAsset(const std::string& kind) {
        if (Find(typeid(A))) return;
        auto d = std::make_unique<TypeDescriptor>();
        d->name = kind;
        d->type = typeid(A);
        d->isAsset = true;
        d->make = [] { return std::make_unique<A>(); };
        if constexpr (requires { typename A::Payload; }) {
            d->payload = typeid(typename A::Payload);
            d->payloadKind = KindOf<typename A::Payload>();
        }
        Add(std::move(d));
    }

    const TypeDescriptor* Find(std::string_view name) const;
    const TypeDescriptor* Find(std::type_index type) const;
    const TypeDescriptor* Of(const Component& c) const { return Find(typeid(c)); }
    // The first operation called `name` on a component of `object` (in component order).
    std::pair<Component*, const OperationInfo*> FindOperation(SceneObject& object,
                                                              std::string_view name) const;
    const std::vector<std::unique_ptr<TypeDescriptor>>& all() const { return types_; }

  private:
    void Add(std::unique_ptr<TypeDescriptor> d);
    std::vector<std::unique_ptr<TypeDescriptor>> types_;
};

// ---- Response lists ----

using StoredArg =
    std::variant<std::monostate, bool, int, float, std::string, Vec2, Vec3, Ref<SceneObject>>;

// One binding of a response list: a target component and one of its operations, passing the
// raised value or a value stored with the binding.
struct ResponseBinding {
    Ref<Component> target;
    const OperationInfo* operation = nullptr;
    bool useStored = false;
    StoredArg stored;
};

// The serialisable event list of the platform: invoking it runs its bindings in order.
class ResponseList {
  public:
    std::vector<ResponseBinding> bindings;

    // Binds an operation of `target` found by name; false if there is none.
    bool Add(Component& target, std::string_view operation);
    bool AddWithValue(Component& target, std::string_view operation, StoredArg value);

    // Runs the bindings in order. Whoever invokes it (a channel's listener, a button) guards
    // against nesting without end (RaiseGuard).
    template <class T>
    void Invoke(const T& value) const {
        for (const ResponseBinding& b : bindings) {
            Component* c = b.target.get();
            if (!c || !b.operation) continue;
            if (b.operation->arg == ValueKind::None) {
                b.operation->invoke(*c, nullptr);
            } else if (b.useStored) {
                InvokeStored(*c, b);
            } else if (b.operation->argType == typeid(T)) {
                b.operation->invoke(*c, &value);
            }
        }
    }

  private:
    static void InvokeStored(Component& c, const ResponseBinding& b);
};

}  // namespace gobble
