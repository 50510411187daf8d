#include "platform/content/scene_builder.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/content/json_values.h"
#include "platform/math.h"
#include "platform/render/render.h"

namespace gobble::content {

namespace {

// The name becomes part of a file path, so neither '.' nor '/' may get through. The cast is needed
// because isalnum is undefined for negative values, which a plain char can hold for bytes above
// 127.
bool ValidPrefabName(const std::string& n) {
    if (n.empty() || n.size() > 128) return false;
    for (char c : n)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

// Climbs from the object to its root and puts each name in front: for Arm under Rig the path grows
// from "/Arm" to "/Rig/Arm".
std::string PathOf(const SceneObject& o) {
    std::string path;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        path = "/" + t->object().name() + path;
    return path;
}

SceneBuilder::SceneBuilder(Engine& engine, const Registry& registry, const ContentTables& tables,
                           ContentFiles& files, std::vector<Problem>& problems, PathScope scope)
    : engine_(engine),
      registry_(registry),
      tables_(tables),
      files_(files),
      problems_(problems),
      scope_(scope) {}

void SceneBuilder::Report(const Loc& loc, std::string reason) {
    problems_.push_back(loc.Because(std::move(reason)));
}

// Called before the object is created, so object number kMaxObjectsPerBuild is still allowed and
// the next is refused. `tooMany_` keeps the report to one, however many more are refused.
bool SceneBuilder::CountObject(const Loc& loc) {
    if (++objects_ <= kMaxObjectsPerBuild) return true;
    if (!tooMany_) {
        tooMany_ = true;
        Report(loc, "more than " + std::to_string(kMaxObjectsPerBuild) +
                        " objects in one scene or instance");
    }
    return false;
}

// Only the entry's own object goes into `top_`, and into `builtRoots_` when it has no parent.
// Nested objects are built by BuildObject directly and are not listed.
SceneObject* SceneBuilder::BuildEntry(const Json& entry, const Loc& loc, Transform* parent) {
    SceneObject* o = BuildObject(entry, loc, parent);
    if (o) {
        top_.push_back(o);
        if (!parent) builtRoots_.insert(o);
    }
    return o;
}

SceneObject* SceneBuilder::BuildPrefab(const std::string& name, const Loc& from,
                                       Transform* parent) {
    // This local entry has no "overrides", so the references deferred during the build point into
    // the prefab's cached document and not into it; it may therefore die at return.
    Json entry = {{"prefab", name}};
    SceneObject* o = BuildInstance(entry, from, parent);
    if (o) {
        top_.push_back(o);
        if (!parent) builtRoots_.insert(o);
    }
    return o;
}

SceneObject* SceneBuilder::BuildObject(const Json& entry, const Loc& loc, Transform* parent) {
    if (!entry.is_object()) {
        Report(loc, Expected("an object", entry));
        return nullptr;
    }
    if (entry.contains("prefab")) return BuildInstance(entry, loc, parent);
    if (!CountObject(loc)) return nullptr;
    HasOnlyKeys(entry,
                {"name", "tag", "layer", "active", "transform", "collider", "rigidBody", "mesh",
                 "components", "children", "merge"},
                loc, problems_);
    bool merge = false;
    if (auto m = entry.find("merge"); m != entry.end()) {
        if (m->is_boolean())
            merge = m->get<bool>();
        else
            Report(loc / "merge", Expected("a boolean", *m));
    }
    std::string name = "Object";
    auto n = entry.find("name");
    if (n == entry.end()) {
        Report(loc, "missing \"name\"");
    } else if (!n->is_string()) {
        Report(loc / "name", Expected("a string", *n));
    } else {
        name = n->get<std::string>();
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
            Report(loc / "name", "a name must be non-empty, without '/', and not '.' or '..'");
    }
    SceneObject& o = engine_.CreateObject(name, parent);
    ApplyObjectKeys(o, entry, loc, false);
    if (auto c = entry.find("components"); c != entry.end()) {
        if (!c->is_array()) {
            Report(loc / "components", Expected("an array of components", *c));
        } else {
            for (size_t i = 0; i < c->size(); ++i)
                BuildComponent(o, (*c)[i], loc / "components" / i);
        }
    }
    if (auto ch = entry.find("children"); ch != entry.end()) {
        if (!ch->is_array()) {
            Report(loc / "children", Expected("an array of objects", *ch));
        } else if (merge) {
            MergeChildren(o, *ch, loc / "children", Mat4(1));
        } else {
            for (size_t i = 0; i < ch->size(); ++i)
                BuildObject((*ch)[i], loc / "children" / i, &o.transform());
        }
    }
    return &o;
}

// A merged part's mesh: the fields of `type` (MeshRenderer), read straight into `mesh`.
void SceneBuilder::ReadPartMesh(MeshRenderer& mesh, const TypeDescriptor& type, const Json& m,
                                const Loc& loc) {
    if (!m.is_object()) {
        Report(loc, Expected("an object of field names to values", m));
        return;
    }
    for (auto it = m.begin(); it != m.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        if (!f) {
            Report(loc / it.key(), "unknown field '" + it.key() + "' of a merged mesh part");
            continue;
        }
        std::string why;
        if (!ReadValue(f->kind, it.value(), f->address(mesh), why, Limits{f->min, f->max}))
            Report(loc / it.key(), why);
    }
}

void SceneBuilder::MergeChildren(SceneObject& o, const Json& children, const Loc& loc,
                                 const Mat4& above) {
    const TypeDescriptor* type = registry_.Find("MeshRenderer");
    if (!type) {
        Report(loc, "component type MeshRenderer is not registered");
        return;
    }
    auto* target = static_cast<MeshRenderer*>(FindComponent(o, "MeshRenderer"));
    for (size_t i = 0; i < children.size(); ++i) {
        const Json& child = children[i];
        const Loc at = loc / i;
        if (!child.is_object()) {
            Report(at, Expected("an object", child));
            continue;
        }
        // A part is drawn and nothing else: no components, volumes or flags of its own.
        HasOnlyKeys(child, {"name", "transform", "mesh", "children"}, at, problems_);
        Mat4 local = above;
        if (auto t = child.find("transform"); t != child.end()) {
            const TransformKeys keys = ReadTransform(*t, at / "transform");
            if (keys.position) local = glm::translate(local, *keys.position);
            if (keys.rotation) local = local * glm::mat4_cast(glm::normalize(*keys.rotation));
            if (keys.scale) local = glm::scale(local, *keys.scale);
        }
        if (auto m = child.find("mesh"); m != child.end()) {
            MeshRenderer read;
            ReadPartMesh(read, *type, *m, at / "mesh");
            if (!target) {
                target = static_cast<MeshRenderer*>(AddComponent(o, *type, loc));
                if (!target) return;
                target->shape.clear();  // the object has no primitive of its own
            }
            target->parts.push_back({read.shape, read.size, read.offset, read.color,
                                     read.castShadows, read.receiveShadows, local});
        }
        if (auto ch = child.find("children"); ch != child.end()) {
            if (ch->is_array())
                MergeChildren(o, *ch, at / "children", local);
            else
                Report(at / "children", Expected("an array of objects", *ch));
        }
    }
}

// Checks the name, the nesting and the file, builds the prefab's document as an object, then lays
// the overrides on top. `entry` must hold "prefab", because operator[] on a const object does not
// cope with a missing key; BuildObject tests for it and BuildPrefab puts it there.
SceneObject* SceneBuilder::BuildInstance(const Json& entry, const Loc& loc, Transform* parent) {
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (it.key() != "prefab" && it.key() != "overrides")
            Report(loc / it.key(), "unknown key '" + it.key() +
                                       "' (changes to a prefab instance go under \"overrides\")");
    const Json& p = entry["prefab"];
    if (!p.is_string()) {
        Report(loc / "prefab", Expected("a prefab name", p));
        return nullptr;
    }
    std::string name = p.get<std::string>();
    if (!ValidPrefabName(name)) {
        Report(loc / "prefab", "bad prefab name '" + name +
                                   "': use letters, digits, '_' and '-' (the file "
                                   "prefabs/<name>.json)");
        return nullptr;
    }
    // `prefabStack_` holds the prefabs being built at this moment, outermost first. If A contains
    // B and B contains A, the second A is found here and the recursion ends. The same prefab
    // placed twice side by side is no cycle, as the first has been popped by then.
    for (const std::string& open : prefabStack_)
        if (open == name) {
            Report(loc / "prefab", "prefab '" + name + "' contains itself");
            return nullptr;
        }
    // Tested before the push, so up to kMaxPrefabNesting prefabs may be open at once.
    if (int(prefabStack_.size()) >= kMaxPrefabNesting) {
        Report(loc / "prefab",
               "prefabs nested deeper than " + std::to_string(kMaxPrefabNesting) + " levels");
        return nullptr;
    }
    std::string relative = "prefabs/" + name + ".json";
    if (!files_.Exists(relative)) {
        Report(loc / "prefab",
               "unknown prefab '" + name + "' (no file " + files_.Shown(relative) + ")");
        return nullptr;
    }
    const Json* doc = files_.Read(relative, loc / "prefab", problems_);
    if (!doc) return nullptr;
    prefabStack_.push_back(name);
    // Required fields inside the prefab are reported where it is placed: the instance decides.
    placements_.push_back(placements_.empty() ? loc : placements_.front());
    // Problems in the document are shown under the prefab's own file, with pointers that start at
    // its root, while component records take their place from `placements_`. A nested instance
    // pushes the first entry again, so front() remains the outermost placement however deep the
    // nesting.
    SceneObject* o = BuildObject(*doc, Loc{files_.Shown(relative), ""}, parent);
    // Popped before the null check, so the stacks stay balanced when the build fails. It also
    // comes before the overrides: a component that an override adds to an outermost instance is
    // recorded at the override itself.
    placements_.pop_back();
    prefabStack_.pop_back();
    if (!o) return nullptr;
    // If the prefab's root is itself an instance, its inner overrides were applied during
    // BuildObject above, so these come later and win.
    if (auto ov = entry.find("overrides"); ov != entry.end()) {
        if (!ov->is_object())
            Report(loc / "overrides", Expected("an object", *ov));
        else
            ApplyOverrides(*o, *ov, loc / "overrides", name);
    }
    return o;
}

void SceneBuilder::ApplyOverrides(SceneObject& o, const Json& ov, const Loc& loc,
                                  const std::string& prefab) {
    HasOnlyKeys(ov,
                {"name", "tag", "layer", "active", "transform", "collider", "rigidBody", "mesh",
                 "components", "children"},
                loc, problems_);
    if (auto n = ov.find("name"); n != ov.end()) {
        if (!n->is_string() || n->get<std::string>().empty() ||
            n->get<std::string>().find('/') != std::string::npos)
            Report(loc / "name", "expected a non-empty name without '/'");
        else
            o.SetName(n->get<std::string>());
    }
    ApplyObjectKeys(o, ov, loc, true);
    if (auto c = ov.find("components"); c != ov.end()) {
        if (!c->is_object()) {
            Report(loc / "components", Expected("an object of component types to fields, "
                                                "e.g. {\"MeshRenderer\": {\"shape\": \"box\"}}",
                                                *c));
        } else {
            for (auto it = c->begin(); it != c->end(); ++it) {
                Loc at = loc / "components" / it.key();
                const TypeDescriptor* type = registry_.Find(it.key());
                if (!type || type->isAsset) {
                    Report(at, "unknown component type '" + it.key() + "'");
                    continue;
                }
                Component* comp = FindComponent(o, it.key());
                if (!comp) {
                    Report(at, "object '" + o.name() + "' of prefab '" + prefab + "' has no " +
                                   it.key() + " to override");
                    continue;
                }
                ApplyFields(*comp, *type, it.value(), at);
            }
        }
    }
    if (auto ch = ov.find("children"); ch != ov.end()) {
        if (!ch->is_object()) {
            Report(loc / "children", Expected("an object of child names to overrides", *ch));
        } else {
            for (auto it = ch->begin(); it != ch->end(); ++it) {
                Loc at = loc / "children" / it.key();
                SceneObject* child = nullptr;
                for (Transform* t : o.transform().children())
                    if (t->object().name() == it.key()) {
                        child = &t->object();
                        break;
                    }
                if (!child) {
                    Report(at, "object '" + o.name() + "' of prefab '" + prefab +
                                   "' has no child named '" + it.key() + "'");
                } else if (!it.value().is_object()) {
                    Report(at, Expected("an object", it.value()));
                } else {
                    ApplyOverrides(*child, it.value(), at, prefab);
                }
            }
        }
    }
}

// The keys a plain object and an override share: tag, layer, active, transform and the three
// built-in component sections.
void SceneBuilder::ApplyObjectKeys(SceneObject& o, const Json& entry, const Loc& loc,
                                   bool isOverride) {
    if (auto t = entry.find("tag"); t != entry.end()) {
        if (!t->is_string() || t->get<std::string>().empty())
            Report(loc / "tag", "expected a non-empty tag string");
        else
            o.SetTag(t->get<std::string>());
    }
    if (auto l = entry.find("layer"); l != entry.end()) ApplyLayer(o, *l, loc / "layer");
    if (auto t = entry.find("transform"); t != entry.end())
        ApplyTransform(o, *t, loc / "transform");
    static const std::pair<const char*, const char*> kSections[] = {
        {"collider", "Collider"}, {"rigidBody", "RigidBody"}, {"mesh", "MeshRenderer"}};
    for (const auto& [key, typeName] : kSections) {
        auto s = entry.find(key);
        if (s == entry.end()) continue;
        const TypeDescriptor* type = registry_.Find(typeName);
        if (!type) {
            Report(loc / key, std::string("component type ") + typeName + " is not registered");
            continue;
        }
        Component* c = isOverride ? FindComponent(o, typeName) : nullptr;
        if (!c) c = AddComponent(o, *type, loc / key);
        if (c) ApplyFields(*c, *type, *s, loc / key);
    }
    // Last, so that the object is built whole whatever its flag; in a batch, deactivating only
    // keeps its components from waking.
    if (auto a = entry.find("active"); a != entry.end()) {
        if (!a->is_boolean())
            Report(loc / "active", Expected("a boolean", *a));
        else
            o.SetActive(a->get<bool>());
    }
}

SceneBuilder::TransformKeys SceneBuilder::ReadTransform(const Json& t, const Loc& loc) {
    TransformKeys keys;
    if (!t.is_object()) {
        Report(loc, Expected("an object with position, rotation and scale", t));
        return keys;
    }
    HasOnlyKeys(t, {"position", "rotation", "scale"}, loc, problems_);
    std::string why;
    Vec3 v;
    if (auto p = t.find("position"); p != t.end()) {
        if (ReadVec3(*p, v, why))
            keys.position = v;
        else
            Report(loc / "position", why);
    }
    if (auto r = t.find("rotation"); r != t.end()) {
        if (ReadVec3(*r, v, why))
            keys.rotation = math::Euler(v);
        else
            Report(loc / "rotation", why + " (Euler angles in degrees)");
    }
    if (auto s = t.find("scale"); s != t.end()) {
        if (ReadVec3(*s, v, why))
            keys.scale = v;
        else
            Report(loc / "scale", why);
    }
    return keys;
}

void SceneBuilder::ApplyTransform(SceneObject& o, const Json& t, const Loc& loc) {
    const TransformKeys keys = ReadTransform(t, loc);
    if (keys.position) o.transform().SetLocalPosition(*keys.position);
    if (keys.rotation) o.transform().SetLocalRotation(*keys.rotation);
    if (keys.scale) o.transform().SetLocalScale(*keys.scale);
}

// A string is looked up among the declared layers; otherwise a whole number from 0 to 31 is
// needed, so 31 passes and 32 is refused. On failure the object keeps the layer it has.
void SceneBuilder::ApplyLayer(SceneObject& o, const Json& v, const Loc& loc) {
    if (v.is_string()) {
        auto it = tables_.layers.find(v.get<std::string>());
        if (it == tables_.layers.end())
            Report(loc, "unknown layer '" + v.get<std::string>() + "' (not in physics.json)");
        else
            o.SetLayer(it->second);
        return;
    }
    int n;
    std::string why;
    if (!ReadInt(v, n, why)) {
        Report(loc, "expected a layer number 0 to 31 or a layer name");
    } else if (n < 0 || n > 31) {
        Report(loc, "layer " + std::to_string(n) + " out of range 0 to 31");
    } else {
        o.SetLayer(n);
    }
}

Component* SceneBuilder::AddComponent(SceneObject& o, const TypeDescriptor& type, const Loc& loc) {
    if (!type.add) {
        Report(loc, type.name + " cannot be added to an object");
        return nullptr;
    }
    Component& c = type.add(o);
    // The index is stored and not a pointer, because `records_` may move its elements as it grows.
    // The setters look it up with at(), which throws for a component without a record, so any
    // component whose fields are to be set must have been added here.
    recordOf_[&c] = records_.size();
    records_.push_back(
        Record{&c, &type, placements_.empty() ? loc : placements_.front(), {}, {}, {}});
    return &c;
}

// Compares the registered type name and returns the first match in the object's order, or null.
// Components whose type the registry does not know are passed over.
Component* SceneBuilder::FindComponent(SceneObject& o, const std::string& typeName) const {
    for (const auto& c : o.components()) {
        const TypeDescriptor* d = registry_.Of(*c);
        if (d && d->name == typeName) return c.get();
    }
    return nullptr;
}

void SceneBuilder::BuildComponent(SceneObject& o, const Json& entry, const Loc& loc) {
    if (!entry.is_object()) {
        Report(loc, Expected("an object {\"type\": ..., \"fields\": {...}}", entry));
        return;
    }
    HasOnlyKeys(entry, {"type", "fields", "enabled"}, loc, problems_);
    auto t = entry.find("type");
    if (t == entry.end() || !t->is_string()) {
        Report(loc / "type", "expected the component type name");
        return;
    }
    const TypeDescriptor* type = registry_.Find(t->get<std::string>());
    if (!type) {
        Report(loc / "type", "unknown component type '" + t->get<std::string>() + "'");
        return;
    }
    // The registry holds asset kinds as well as components, so a name that it finds may still not
    // belong on an object.
    if (type->isAsset) {
        Report(loc / "type", "'" + type->name + "' is an asset kind (declare it in channels.json)");
        return;
    }
    Component* c = AddComponent(o, *type, loc);
    if (!c) return;
    if (auto f = entry.find("fields"); f != entry.end()) ApplyFields(*c, *type, *f, loc / "fields");
    if (auto e = entry.find("enabled"); e != entry.end()) {
        if (!e->is_boolean())
            Report(loc / "enabled", Expected("a boolean", *e));
        else
            c->SetEnabled(e->get<bool>());
    }
}

// A field that is unknown or refused does not stop the loop; the remaining fields are still set.
void SceneBuilder::ApplyFields(Component& c, const TypeDescriptor& type, const Json& fields,
                               const Loc& loc) {
    if (!fields.is_object()) {
        Report(loc, Expected("an object of field names to values", fields));
        return;
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = type.FindField(it.key());
        if (!f) {
            Report(loc / it.key(), "unknown field '" + it.key() + "' of " + type.name);
            continue;
        }
        SetField(c, type, *f, it.value(), loc / it.key());
    }
}

void SceneBuilder::SetField(Component& c, const TypeDescriptor& type, const FieldInfo& f,
                            const Json& v, const Loc& loc) {
    // SetFieldValue and SetAsset report from several places and return nothing, so a failure shows
    // as growth of the problem list. The name in `faulty` lets CheckSceneIndices pass over a field
    // that already has a problem.
    size_t before = problems_.size();
    SetFieldValue(c, type, f, v, loc);
    if (problems_.size() > before) records_[recordOf_.at(&c)].faulty.insert(f.name);
}

void SceneBuilder::SetFieldValue(Component& c, const TypeDescriptor& type, const FieldInfo& f,
                                 const Json& v, const Loc& loc) {
    std::string why;
    void* at = f.address(c);
    bool ok = true;
    switch (f.kind) {
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::Float:
        case ValueKind::String:
        case ValueKind::Vec2:
        case ValueKind::Vec3:
        case ValueKind::Color:
        case ValueKind::Ease:
            ok = ReadValue(f.kind, v, at, why, Limits{f.min, f.max});
            break;
        case ValueKind::Asset:
            SetAsset(c, f, v, loc);
            return;
        case ValueKind::Object:
        case ValueKind::Transform:
        case ValueKind::Component:
            if (!v.is_string() && !v.is_null()) {
                ok = false;
                why = Expected("an object path such as \"/Rig/Arm\" or \"./Child\"", v);
            }
            break;
        case ValueKind::ObjectList:
            if (!v.is_array()) ok = false, why = Expected("an array of object paths", v);
            break;
        case ValueKind::Response:
            if (!v.is_array())
                ok = false, why = Expected("an array of bindings {\"target\", \"operation\"}", v);
            break;
        case ValueKind::Data: {
            std::vector<DataProblem> found;
            f.readData(c, v, found);
            for (DataProblem& p : found) Report(Loc{loc.file, loc.pointer + p.pointer}, p.reason);
            if (!found.empty()) return;
            break;
        }
        case ValueKind::None:
        case ValueKind::Other:
            return;  // no field is of these kinds (TypeInfo::Field refuses them)
    }
    if (!ok) {
        Report(loc, why);
        return;
    }
    records_[recordOf_.at(&c)].assigned.insert(f.name);
    if (f.kind == ValueKind::Object || f.kind == ValueKind::Transform ||
        f.kind == ValueKind::Component || f.kind == ValueKind::ObjectList ||
        f.kind == ValueKind::Response) {
        PendingRef p{&c, &f, &v, loc, &c.object(), nullptr, false};
        if (f.kind == ValueKind::Response) {
            // A listener's responses receive what its channel carries.
            for (const FieldInfo& other : type.fields) {
                if (other.kind != ValueKind::Asset) continue;
                const TypeDescriptor* channel = registry_.Find(other.target);
                if (channel && channel->payload != typeid(void)) {
                    p.channel = channel;
                    break;
                }
            }
        }
        Defer(std::move(p));
    }
}

// Goes from the declaration to the engine: the name must be among the declared channels, its kind
// must equal the field's target, and the engine must hold a matching asset. Null clears the field
// and counts as an assignment.
void SceneBuilder::SetAsset(Component& c, const FieldInfo& f, const Json& v, const Loc& loc) {
    // Used for the wording of messages only; the kind is compared through f.target, so an
    // unregistered target makes the message vaguer and changes nothing else.
    const TypeDescriptor* want = registry_.Find(f.target);
    std::string wantName = want ? want->name : "asset of the field's type";
    if (v.is_null()) {
        f.setAsset(c, nullptr);
        records_[recordOf_.at(&c)].assigned.insert(f.name);
        return;
    }
    if (!v.is_string()) {
        // The joined string is a temporary that lives until the full expression ends, long enough
        // for Expected to copy its text.
        Report(loc, Expected(("the name of a " + wantName + " from channels.json").c_str(), v));
        return;
    }
    const std::string& name = v.get_ref<const std::string&>();
    auto decl = tables_.channels.find(name);
    if (decl == tables_.channels.end()) {
        Report(loc, "unknown channel '" + name + "' (not in channels.json)");
        return;
    }
    if (decl->second.kind->type != f.target) {
        Report(loc, "channel '" + name + "' is a " + decl->second.kind->name +
                        "; the field takes a channel of kind " + wantName);
        return;
    }
    Asset* asset = engine_.assets().Find(name);
    // A matching declaration does not prove what the engine holds under that name: Find may give
    // null, or setAsset may refuse the asset by returning false.
    if (!asset || !f.setAsset(c, asset)) {
        Report(loc, "asset '" + name + "' in the engine is not the " + decl->second.kind->name +
                        " channels.json declares");
        return;
    }
    records_[recordOf_.at(&c)].assigned.insert(f.name);
}

// A scene the field sends play to: a level scene of the list, never the start scene.
void SceneBuilder::CheckLevelSceneIndex(const Record& r, const FieldInfo& f, int last) {
    const int value = *static_cast<int*>(f.address(*r.component));
    if (value >= 1 && value <= last) return;
    Report(r.loc, "object " + PathOf(r.component->object()) + ": " + r.type->name + "." + f.name +
                      " is " + std::to_string(value) + ", but scenes.json has level scenes 1 to " +
                      std::to_string(last) + " only");
}

void SceneBuilder::CheckSceneIndices() {
    if (scope_ == PathScope::WithinBuild || tables_.scenes.empty()) return;
    const int last = int(tables_.scenes.size()) - 1;
    for (const Record& r : records_) {
        for (const FieldInfo& f : r.type->fields) {
            if (f.kind != ValueKind::Int || r.faulty.count(f.name)) continue;
            if (f.use == LevelSceneIndex) {
                CheckLevelSceneIndex(r, f, last);
                continue;
            }
            if (f.use != LastSceneIndex) continue;
            const int value = *static_cast<int*>(f.address(*r.component));
            if (value == last) continue;
            Report(r.loc, "object " + PathOf(r.component->object()) + ": " + r.type->name + "." +
                              f.name + " is " + std::to_string(value) + ", but scenes.json lists " +
                              std::to_string(tables_.scenes.size()) + " scenes, the last being " +
                              std::to_string(last));
        }
    }
}

}  // namespace gobble::content
