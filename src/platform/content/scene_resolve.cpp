/*
 * Turns the paths queued during building into live references and reports what cannot be resolved.
 * Defer queues one entry per component field; Finish later sends each live entry to ResolveRef or
 * ResolveResponse, which find objects through LookupPathValue, Lookup and ChildNamed, and then
 * runs CheckRequired. Finish has to come after the last object is built, because lookups walk the
 * finished hierarchy, and the JSON must still be alive then, because queued entries only point
 * into it. The unchecked and faulty sets of each Record carry results from resolving to the final
 * check, so one mistake is not reported twice.
 */
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>

#include "platform/content/json_values.h"
#include "platform/content/scene_builder.h"
#include "platform/render/render.h"

// Resolving what the scene data names once every object is built: object, transform and
// component references by path, and the bindings of response lists (target, operation and a
// stored value), then the required fields that are still unset.
namespace gobble::content {

namespace {

// The kind of value that alternative I of a binding's stored value holds (the first holds none).
template <size_t I>
constexpr ValueKind StoredKind() {
    using T = std::variant_alternative_t<I, StoredArg>;
    // Both arms are compiled for each alternative, so KindOf has to accept std::monostate too,
    // even though its result is not used there.
    return std::is_same_v<T, std::monostate> ? ValueKind::None : KindOf<T>();
}

// Gives `stored` the empty value of `kind`, if a binding can store a value of that kind.
bool EmplaceStored(StoredArg& stored, ValueKind kind) {
    // Tries the alternatives in order and stops at the first whose kind matches. When none matches
    // it returns false and leaves `stored` as it was. ValueKind::None would match the
    // std::monostate alternative and return true, so callers that need a real value must rule None
    // out first.
    return [&]<size_t... I>(std::index_sequence<I...>) {
        // emplace returns a reference to the new value, so the comma turns the expression into the
        // true that ends the fold.
        return ((StoredKind<I>() == kind && (stored.emplace<I>(), true)) || ...);
    }
    (std::make_index_sequence<std::variant_size_v<StoredArg>>());
}

// The pointer is to the alternative held right now, so EmplaceStored has to pick the type first.
// ReadValue then writes through the untyped pointer, relying on the kind it is given to match that
// type. Changing the alternative afterwards would leave the pointer dangling.
void* AddressOf(StoredArg& stored) {
    return std::visit([](auto& v) -> void* { return &v; }, stored);
}

}  // namespace

// A field can be deferred more than once, and the last entry wins. Older entries are marked
// instead of erased, because erasing would shift the positions that pendingOf_ holds for other
// fields.
void SceneBuilder::Defer(PendingRef ref) {
    auto key = std::make_pair(ref.component, ref.field);
    // An override replaces what the prefab said.
    if (auto it = pendingOf_.find(key); it != pendingOf_.end())
        pending_[it->second].replaced = true;
    // The size before the push is the position the new entry will get: with 3 entries queued, the
    // new one is number 3.
    pendingOf_[key] = pending_.size();
    pending_.push_back(std::move(ref));
}

// Sibling names may repeat; the index and the fallback scan both give the earliest living child in
// child order, so the answer does not depend on which one found it.
SceneObject* SceneBuilder::ChildNamed(SceneObject& parent, const std::string& name) {
    const auto& children = parent.transform().children();
    ChildIndex& index = childIndex_[&parent];
    // The stored count starts at -1, which equals no real count, so the first call builds an index
    // even for a parent without children. Only a changed count triggers a rebuild; names are
    // expected to stay the same between lookups.
    if (index.childCount != int(children.size())) {
        index.childCount = int(children.size());
        index.byName.clear();
        for (Transform* child : children)
            if (!child->object().destroyPending())
                index.byName.emplace(child->object().name(), &child->object());  // the first
    }
    auto it = index.byName.find(name);
    if (it == index.byName.end()) return nullptr;
    if (!it->second->destroyPending()) return it->second;
    // Destroyed since the index was made: the slow way, once.
    index.childCount = -1;
    // A later sibling may share the name: if the first of two children called "Arm" is being
    // destroyed, this finds the second. The -1 above makes the next call rebuild the index without
    // the dying one.
    for (Transform* child : children)
        if (child->object().name() == name && !child->object().destroyPending())
            return &child->object();
    return nullptr;
}

// Walks the path one name at a time, with `at` as the object reached so far. From base,
// "../Lamp/Bulb" goes to the parent of base, then to its child Lamp, then to Bulb. Names are
// matched exactly, and "." stays where it is.
SceneObject* SceneBuilder::Lookup(const std::string& path, SceneObject& base, const Loc& loc,
                                  bool& unchecked) {
    unchecked = false;
    if (path.empty()) {
        Report(loc, "empty path");
        return nullptr;
    }
    SceneObject* at = nullptr;
    size_t start = 0;
    bool absolute = path[0] == '/';
    if (absolute) {
        // Returns before any name is read, so the rest of an absolute path is not examined in this
        // scope, not even for empty names.
        if (scope_ == PathScope::WithinBuild) {
            unchecked = true;
            return nullptr;
        }
        start = 1;
    } else {
        at = &base;
    }
    bool first = true;
    while (true) {
        size_t slash = path.find('/', start);
        std::string part =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // For "Arm/" the second round starts at the end of the string and finds an empty last
        // part, so the walk ends at Arm. "Arm//Hand" has an empty part with a slash after it and
        // is reported, and so is "/" alone, because no name has been read yet.
        if (part.empty()) {
            if (slash == std::string::npos && !first) break;  // a trailing '/'
            Report(loc, "bad path '" + path + "': empty name between '/'");
            return nullptr;
        }
        // Only the first name of an absolute path is looked for among roots; `at` is still null
        // until this finds one. Entries of top_ can have a parent when the build was placed under
        // one, hence the parent test.
        if (absolute && first) {
            // The scene's own roots first, then those already in the engine.
            for (SceneObject* r : top_)
                if (!r->transform().parent() && r->name() == part) {
                    at = r;
                    break;
                }
            if (!at)
                for (const auto& o : engine_.objects())
                    if (!o->transform().parent() && !o->destroyPending() && o->name() == part) {
                        at = o.get();
                        break;
                    }
            if (!at) {
                Report(loc, "path '" + path + "' names no object: no root object '" + part + "'");
                return nullptr;
            }
        } else if (part == ".") {
        } else if (part == "..") {
            Transform* p = at->transform().parent();
            if (!p) {
                // In a prefab checked alone with root Rig, "../Door" taken from Rig leaves the
                // build and is only marked unchecked. The same path taken from a child of Rig
                // stays inside, so a missing Door is still reported.
                if (scope_ == PathScope::WithinBuild) {
                    unchecked = true;
                } else {
                    Report(loc, "path '" + path + "' goes above the scene root");
                }
                return nullptr;
            }
            at = &p->object();
        } else {
            SceneObject* next = ChildNamed(*at, part);
            if (!next) {
                Report(loc, "path '" + path + "' names no object: " + PathOf(*at) +
                                " has no child '" + part + "'");
                return nullptr;
            }
            at = next;
        }
        first = false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return at;
}

SceneObject* SceneBuilder::LookupPathValue(const Json& v, SceneObject& base, const Loc& loc,
                                           bool& unchecked) {
    // Cleared here as well because a value that is not a string returns before Lookup can clear
    // it.
    unchecked = false;
    if (!v.is_string()) {
        Report(loc, Expected("an object path", v));
        return nullptr;
    }
    return Lookup(v.get_ref<const std::string&>(), base, loc, unchecked);
}

// Runs once over the queue in the order references were deferred. Each component in it must have
// an entry in recordOf_, since at() throws otherwise.
void SceneBuilder::Finish() {
    for (const PendingRef& p : pending_) {
        if (p.replaced) continue;
        // The resolvers return nothing; a longer problem list afterwards is how a failure is
        // noticed. One bad entry in a list therefore marks the whole field as faulty, even though
        // its good entries are kept.
        size_t before = problems_.size();
        if (p.field->kind == ValueKind::Response)
            ResolveResponse(p);
        else
            ResolveRef(p);
        if (problems_.size() > before)
            records_[recordOf_.at(p.component)].faulty.insert(p.field->name);
    }
    // Has to come last: it reads the resolved values and the unchecked and faulty marks made by
    // the loop above.
    CheckRequired();
}

void SceneBuilder::ResolveRef(const PendingRef& p) {
    const FieldInfo& f = *p.field;
    Record& record = records_[recordOf_.at(p.component)];
    void* at = f.address(*p.component);
    bool unchecked = false;
    if (f.kind == ValueKind::ObjectList) {
        auto& list = *static_cast<std::vector<Ref<SceneObject>>*>(at);
        // An override replaces the whole list, so nothing already in the field may remain.
        list.clear();
        for (size_t i = 0; i < p.value->size(); ++i) {
            // Each lookup resets its flag, so the results are gathered in `unchecked`. An entry
            // that gives no object leaves no gap: if the second of three fails, the third becomes
            // element 1.
            bool skip = false;
            SceneObject* o = LookupPathValue((*p.value)[i], *p.base, p.loc / i, skip);
            unchecked |= skip;
            if (o) list.push_back(Ref<SceneObject>(o));
        }
        if (unchecked) record.unchecked.insert(f.name);
        return;
    }
    // An explicit null clears the reference and is no problem in itself; whether a required field
    // may stay that way is decided in CheckRequired.
    if (p.value->is_null()) {
        if (f.kind == ValueKind::Component)
            f.setComponent(*p.component, nullptr);
        else if (f.kind == ValueKind::Object)
            *static_cast<Ref<SceneObject>*>(at) = nullptr;
        else
            *static_cast<Ref<Transform>*>(at) = nullptr;
        return;
    }
    SceneObject* o = LookupPathValue(*p.value, *p.base, p.loc, unchecked);
    if (unchecked) record.unchecked.insert(f.name);
    if (!o) return;
    switch (f.kind) {
        case ValueKind::Object:
            *static_cast<Ref<SceneObject>*>(at) = Ref<SceneObject>(o);
            break;
        case ValueKind::Transform:
            *static_cast<Ref<Transform>*>(at) = Ref<Transform>(&o->transform());
            break;
        case ValueKind::Component: {
            // The field's own setter decides whether a component is of a fitting type, so they are
            // offered in turn and the first one accepted is kept.
            for (const auto& c : o->components())
                if (f.setComponent(*p.component, c.get())) return;
            const TypeDescriptor* want = registry_.Find(f.target);
            Report(p.loc, "object " + PathOf(*o) + " has no " +
                              (want ? want->name : std::string("component of the field's type")));
            break;
        }
        default:
            break;
    }
}

// Each binding is read on its own: a problem that stops one drops it whole and the loop goes on,
// so a single run reports the problems of all of them. Those kept stay in the order of the data.
void SceneBuilder::ResolveResponse(const PendingRef& p) {
    auto& list = *static_cast<ResponseList*>(p.field->address(*p.component));
    list.bindings.clear();
    Record& record = records_[recordOf_.at(p.component)];
    for (size_t i = 0; i < p.value->size(); ++i) {
        const Json& b = (*p.value)[i];
        Loc loc = p.loc / i;
        if (!b.is_object()) {
            Report(loc, Expected("a binding {\"target\", \"operation\"}", b));
            continue;
        }
        // The result is not used, so a binding with an extra key is still bound.
        HasOnlyKeys(b, {"target", "component", "operation", "value"}, loc, problems_);
        auto target = b.find("target");
        auto operation = b.find("operation");
        if (target == b.end()) {
            Report(loc, "missing \"target\" (the path of the object to call)");
            continue;
        }
        if (operation == b.end() || !operation->is_string()) {
            Report(loc / "operation", "expected the name of an operation");
            continue;
        }
        const std::string& opName = operation->get_ref<const std::string&>();
        bool unchecked = false;
        SceneObject* o = LookupPathValue(*target, *p.base, loc / "target", unchecked);
        if (unchecked) record.unchecked.insert(p.field->name);
        if (!o) continue;

        Component* comp = nullptr;
        const OperationInfo* op = nullptr;
        if (auto cn = b.find("component"); cn != b.end()) {
            if (!cn->is_string()) {
                Report(loc / "component", Expected("a component type name", *cn));
                continue;
            }
            const TypeDescriptor* type = registry_.Find(cn->get<std::string>());
            if (!type || type->isAsset) {
                Report(loc / "component",
                       "unknown component type '" + cn->get<std::string>() + "'");
                continue;
            }
            comp = FindComponent(*o, type->name);
            if (!comp) {
                Report(loc / "component", "object " + PathOf(*o) + " has no " + type->name);
                continue;
            }
            op = type->FindOperation(opName);
            if (!op) {
                Report(loc / "operation", type->name + " has no operation '" + opName + "'");
                continue;
            }
        } else {
            // Without a "component" key the first component that has the operation is taken, in
            // the object's component order. If two components offer the same operation, reaching
            // the second takes the key. `op` stays null until a match, which the test after the
            // loop relies on.
            for (const auto& c : o->components()) {
                const TypeDescriptor* d = registry_.Of(*c);
                if (d && (op = d->FindOperation(opName))) {
                    comp = c.get();
                    break;
                }
            }
            if (!op) {
                Report(loc / "operation",
                       "no component of " + PathOf(*o) + " has an operation '" + opName + "'");
                continue;
            }
        }
        const std::string opText = "operation '" + opName + "' of " + registry_.Of(*comp)->name;

        ResponseBinding binding{Ref<Component>(comp), op, false, {}};
        auto value = b.find("value");
        // A stored value is checked against the operation alone and the channel is not consulted.
        // Without one, an operation that takes no argument fits any channel, and any other must
        // take exactly the channel's payload type. If the channel is not known, that comparison is
        // left out.
        if (value != b.end()) {
            Loc vloc = loc / "value";
            binding.useStored = true;
            if (op->arg == ValueKind::None) {
                Report(vloc, opText + " takes no value");
                continue;
            }
            // These two kinds are given as a path, so they are handled before the plain values.
            // Both are stored as an object reference, and the path starts at the same base as
            // "target", not at the target itself.
            if (op->arg == ValueKind::Object || op->arg == ValueKind::Transform) {
                bool skip = false;
                SceneObject* so = LookupPathValue(*value, *p.base, vloc, skip);
                if (skip) record.unchecked.insert(p.field->name);
                if (!so) continue;
                binding.stored = Ref<SceneObject>(so);
            } else if (!EmplaceStored(binding.stored, op->arg)) {
                Report(vloc, opText + " takes a value that a binding cannot store");
                continue;
            } else if (std::string why;
                       !ReadValue(op->arg, *value, AddressOf(binding.stored), why)) {
                Report(vloc, opText + " takes " + ToString(op->arg) + ": " + why);
                continue;
            }
        } else if (op->arg != ValueKind::None && p.channel && op->argType != p.channel->payload) {
            // A payload of a kind without a plain name is no value the operation could take.
            ValueKind carries = p.channel->payloadKind;
            Report(loc / "operation",
                   opText + " takes " + ToString(op->arg) + ", but the " + p.channel->name +
                       (carries == ValueKind::Other
                            ? " channel carries no such value"
                            : std::string(" channel carries ") + ToString(carries)) +
                       "; give the binding a \"value\" or bind an operation that fits");
            continue;
        }
        list.bindings.push_back(std::move(binding));
    }
}

void SceneBuilder::CheckRequired() {
    // A prefab checked alone may leave required fields to the overrides of its placements.
    if (scope_ == PathScope::WithinBuild) return;
    for (const Record& r : records_) {
        // Goes through the fields of the type and not those in the data, so a field the data never
        // mentions is found too.
        for (const FieldInfo& f : r.type->fields) {
            // A field already reported as wrong is not reported again as missing.
            if (f.use != Required || r.unchecked.count(f.name) || r.faulty.count(f.name)) continue;
            // A field's own isSet test comes first when it has one. Lists count as set by what was
            // resolved, so one given as [] is still missing. For other fields it is enough that
            // the data names them, so a number given as 0 counts as set.
            bool set;
            if (f.isSet) {
                set = f.isSet(*r.component);
            } else if (f.kind == ValueKind::Response) {
                set = !static_cast<ResponseList*>(f.address(*r.component))->bindings.empty();
            } else if (f.kind == ValueKind::ObjectList) {
                set =
                    !static_cast<std::vector<Ref<SceneObject>>*>(f.address(*r.component))->empty();
            } else {
                set = r.assigned.count(f.name) > 0;
            }
            if (!set)
                Report(r.loc, "object " + PathOf(r.component->object()) + ": " + r.type->name +
                                  "." + f.name + " is required but not set");
        }
    }
}

}  // namespace gobble::content
