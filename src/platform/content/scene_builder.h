#pragma once
// Builds scene objects from their JSON entries into an engine, checking everything against the
// registry. References by path are collected while building and resolved once everything is
// built; required fields are checked last.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/content_files.h"
#include "platform/physics/physics_settings.h"
#include "platform/scene/engine.h"
#include "platform/scene/registry.h"

namespace gobble {
class MeshRenderer;
}

namespace gobble::content {

struct ChannelDecl {
    const TypeDescriptor* kind = nullptr;
    Color color;          // sprites
    std::string texture;  // sprites: a path under the content folder, or empty
};

// What scenes.json, channels.json and physics.json say.
struct ContentTables {
    std::vector<std::string> scenes;
    std::map<std::string, ChannelDecl> channels;
    std::map<std::string, int> layers;
    std::vector<Problem> listProblems;     // of scenes.json
    std::vector<Problem> channelProblems;  // of channels.json
    PhysicsSettings physics;               // the defaults when physics.json has a problem
    std::vector<Problem> physicsProblems;  // of physics.json
};

// Whether paths that leave what is being built can be checked: not when a prefab is checked
// on its own, since they name objects of the scene it will be placed in.
enum class PathScope { Full, WithinBuild };

class SceneBuilder {
  public:
    SceneBuilder(Engine& engine, const Registry& registry, const ContentTables& tables,
                 ContentFiles& files, std::vector<Problem>& problems, PathScope scope);

    // One object entry (plain or prefab instance) under `parent`; nullptr if it could not be
    // made at all.
    SceneObject* BuildEntry(const Json& entry, const Loc& loc, Transform* parent);
    // An instance of prefab `name` (without overrides) named at `from`.
    SceneObject* BuildPrefab(const std::string& name, const Loc& from, Transform* parent);
    // Resolves the references, then checks required fields.
    void Finish();
    // Validation only: reports every LastSceneIndex field whose value is not the scene list's
    // last index, and every LevelSceneIndex field that names no level scene of the list.
    void CheckSceneIndices();

    // The objects built at the top (children of the parent given, or roots).
    const std::vector<SceneObject*>& built() const { return top_; }

  private:
    struct Record {
        Component* component;
        const TypeDescriptor* type;
        Loc loc;  // where the component (or the prefab instance holding it) is placed
        std::set<std::string> assigned;   // fields the data gives
        std::set<std::string> unchecked;  // references that cannot be checked here
        std::set<std::string> faulty;     // fields with a reported problem
    };
    struct PendingRef {
        Component* component;
        const FieldInfo* field;
        const Json* value;
        Loc loc;
        SceneObject* base;                        // relative paths start here
        const TypeDescriptor* channel = nullptr;  // Response: the kind of the listener's channel
        bool replaced = false;
    };

    SceneObject* BuildObject(const Json& entry, const Loc& loc, Transform* parent);
    SceneObject* BuildInstance(const Json& entry, const Loc& loc, Transform* parent);
    void ApplyOverrides(SceneObject& o, const Json& overrides, const Loc& loc,
                        const std::string& prefab);
    void ApplyObjectKeys(SceneObject& o, const Json& entry, const Loc& loc, bool isOverride);
    // What a "transform" gives: each key left empty when absent, or reported and left empty
    // when wrong. An object's transform and a merged part's matrix are both made from it.
    struct TransformKeys {
        std::optional<Vec3> position;
        std::optional<Quat> rotation;  // from Euler angles in degrees
        std::optional<Vec3> scale;
    };
    TransformKeys ReadTransform(const Json& t, const Loc& loc);
    void ApplyTransform(SceneObject& o, const Json& t, const Loc& loc);
    // The children of an object marked "merge": parts of its mesh, not scene objects.
    void MergeChildren(SceneObject& o, const Json& children, const Loc& loc, const Mat4& above);
    void ReadPartMesh(MeshRenderer& mesh, const TypeDescriptor& type, const Json& m,
                      const Loc& loc);
    void ApplyLayer(SceneObject& o, const Json& v, const Loc& loc);
    void BuildComponent(SceneObject& o, const Json& entry, const Loc& loc);
    Component* AddComponent(SceneObject& o, const TypeDescriptor& type, const Loc& loc);
    Component* FindComponent(SceneObject& o, const std::string& typeName) const;
    void ApplyFields(Component& c, const TypeDescriptor& type, const Json& fields, const Loc& loc);
    void SetField(Component& c, const TypeDescriptor& type, const FieldInfo& f, const Json& v,
                  const Loc& loc);
    void SetFieldValue(Component& c, const TypeDescriptor& type, const FieldInfo& f, const Json& v,
                       const Loc& loc);
    void SetAsset(Component& c, const FieldInfo& f, const Json& v, const Loc& loc);
    void Defer(PendingRef ref);

    void ResolveRef(const PendingRef& p);
    void ResolveResponse(const PendingRef& p);
    // The object `path` names from `base`; nullptr with a problem, or nullptr with `unchecked`
    // set when the path leaves the build and cannot be checked here.
    SceneObject* Lookup(const std::string& path, SceneObject& base, const Loc& loc,
                        bool& unchecked);
    SceneObject* LookupPathValue(const Json& v, SceneObject& base, const Loc& loc, bool& unchecked);
    // The first child of `parent` named `name` that is not being destroyed, or nullptr. Each
    // parent's children are indexed by name once (again if their number changed), so a path of
    // many steps through a crowded parent costs its steps plus the children, not their product.
    SceneObject* ChildNamed(SceneObject& parent, const std::string& name);
    void CheckLevelSceneIndex(const Record& r, const FieldInfo& f, int last);
    void CheckRequired();
    bool CountObject(const Loc& loc);
    void Report(const Loc& loc, std::string reason);

    Engine& engine_;
    const Registry& registry_;
    const ContentTables& tables_;
    ContentFiles& files_;
    std::vector<Problem>& problems_;
    PathScope scope_;

    int objects_ = 0;
    bool tooMany_ = false;
    std::vector<std::string> prefabStack_;
    std::vector<Loc> placements_;  // prefab instances being built, outermost first
    std::vector<SceneObject*> top_;
    std::set<SceneObject*> builtRoots_;  // objects of this build with no parent in it
    std::vector<Record> records_;
    std::unordered_map<Component*, size_t> recordOf_;
    std::vector<PendingRef> pending_;
    std::map<std::pair<Component*, const FieldInfo*>, size_t> pendingOf_;
    struct ChildIndex {
        int childCount = -1;  // when the index was made
        std::unordered_map<std::string, SceneObject*> byName;
    };
    std::unordered_map<const SceneObject*, ChildIndex> childIndex_;
};

// The path of `o` from the scene root: "/Rig/Arm".
std::string PathOf(const SceneObject& o);

}  // namespace gobble::content
