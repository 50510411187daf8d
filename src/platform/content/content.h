#pragma once
// Scenes from data. Everything the game loads lives as JSON under one content folder:
//
//   scenes.json     the scene list by index          {"scenes": ["scenes/start.json", ...]}
//   channels.json   channel and sprite assets        {"channels": {"Started": "VoidEvent"}}
//   prefabs/*.json  reusable objects                 {"name": "Crate", "components": [...]}
//   scenes/*.json   the scenes                       {"objects": [...]}
//   physics.json    layer names (optional)           {"layers": {"Items": 8}}
//
// docs/level-format.md describes the format. Every field, type and reference is checked
// against the registry; what is wrong is reported with file, JSON pointer and reason, all
// problems at once, and bad content never crashes the loader. The loader opens no path
// outside the content folder.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/physics_settings.h"
#include "platform/scene/registry.h"

namespace gobble {
class Engine;
class SceneObject;
class Transform;
}  // namespace gobble

namespace gobble::content {

// One thing wrong with the content.
struct Problem {
    std::string file;     // as shown to the user, e.g. "content/scenes/level_04.json"
    std::string pointer;  // JSON pointer of the offending value; empty for the whole file
    std::string reason;
    // "content/scenes/level_04.json: /objects/3/name: expected a string"
    std::string ToString() const;
};

// Limits that keep bad or hostile content from exhausting memory or the stack.
inline constexpr std::uintmax_t kMaxFileBytes = 4u << 20;  // per file
inline constexpr int kMaxJsonDepth = 64;                   // nesting of arrays and objects
inline constexpr size_t kMaxJsonValues = 1u << 20;         // values per file
inline constexpr int kMaxObjectsPerBuild = 20000;          // scene objects per scene or instance
inline constexpr int kMaxPrefabNesting = 8;                // prefabs inside prefabs

class ContentFiles;
struct ContentTables;
struct Loc;

class Content {
  public:
    // Reads scenes.json, channels.json and physics.json (the last two may be absent). Returns
    // nothing if scenes.json or channels.json has a problem (all are added to `problems`).
    // Problems of physics.json do not stop the game: they are kept in physicsProblems() and the
    // physics settings are the defaults. Scenes and prefabs are read when they are built or
    // validated.
    static std::unique_ptr<Content> Open(std::filesystem::path root, std::vector<Problem>& problems,
                                         const Registry& registry = Registry::Global());
    // As Open, but returns the content even when those files have problems (for validation).
    static std::unique_ptr<Content> Load(std::filesystem::path root, std::vector<Problem>& problems,
                                         const Registry& registry = Registry::Global());
    ~Content();

    const std::filesystem::path& root() const;
    int sceneCount() const;
    // The scene file of `index`, relative to the root ("scenes/level_01.json").
    const std::string& scenePath(int index) const;
    // The physics settings of physics.json (the defaults when it is absent or has a problem).
    const PhysicsSettings& physics() const;
    const std::vector<Problem>& physicsProblems() const;
    // Channel names with their kinds, as channels.json declares them.
    std::map<std::string, std::string> channelKinds() const;

    // Creates every channel and sprite asset of channels.json in engine.assets(). An asset
    // that already exists under a name is kept as it is (with its subscribers), so this may be
    // called again; assets outlive scenes. BuildScene and Instantiate call it.
    void CreateAssets(Engine& engine) const;

    // Builds scene `index` into the engine (normally empty: Engine::LoadScene clears it first).
    // All fields and references are set before any Awake or OnEnable runs. With any problem
    // nothing of the scene stays live (no hook runs) and the result is false.
    bool BuildScene(Engine& engine, int index, std::vector<Problem>& problems);
    // Builds prefab `prefab` (content/prefabs/<prefab>.json) under `parent` (nullptr: a root
    // object) and wakes it. Absolute paths in it resolve against the engine's root objects.
    // Returns nullptr, with the problems, if it cannot be built. Not for use inside an open
    // Engine batch.
    SceneObject* Instantiate(Engine& engine, const std::string& prefab, Transform* parent,
                             std::vector<Problem>& problems);

    // Checks one file without an engine: a scene, a prefab (under prefabs/), scenes.json or
    // channels.json. A file outside the root is recognised by its contents. In a prefab checked
    // alone, paths that leave the prefab (absolute, or ".." above its root) are not checked:
    // they are checked where the prefab is placed.
    std::vector<Problem> ValidateFile(const std::filesystem::path& file);
    // Checks scenes.json, channels.json, every listed scene and every prefab.
    std::vector<Problem> ValidateAll();

  private:
    Content(std::filesystem::path root, const Registry& registry);
    std::vector<Problem> ValidateScene(const std::string& relative);
    std::vector<Problem> ValidatePrefab(const std::string& name);
    // What can only be judged once a whole scene is built: trigger piles, binding cycles.
    void CheckBuilt(const std::vector<SceneObject*>& roots, const Loc& scene,
                    std::vector<Problem>& problems) const;

    const Registry& registry_;
    std::unique_ptr<ContentFiles> files_;
    std::unique_ptr<ContentTables> tables_;
};

// Makes `engine` build its scenes from `content`: creates the assets now, and on every scene
// load builds the scene, printing each problem on stderr. When a scene fails to load,
// `onFailure` (if set) is called with its index and problems, on an engine without objects.
// When it loads, `onBuilt` (if set) is called with its index before anything of it starts.
using LoadFailure = std::function<void(Engine&, int index, const std::vector<Problem>&)>;
using SceneBuilt = std::function<void(Engine&, int index)>;
void InstallSceneLoader(Engine& engine, std::shared_ptr<Content> content,
                        LoadFailure onFailure = {}, SceneBuilt onBuilt = {});

// `gobble validate FILE...`: opens the content at `root` and checks each file (each listed
// once; with no files, everything). The problems of scenes.json and channels.json come first;
// a problem found again (a prefab placed twice) is listed once.
std::vector<Problem> ValidateFiles(const std::filesystem::path& root,
                                   const std::vector<std::filesystem::path>& files);

// Problems shown at most, in a report: a broken generator can make a file with hundreds of
// thousands; the first few hundred say what is wrong, and a count says how much more there is.
inline constexpr size_t kMaxProblemsShown = 300;

// Prints each problem on a line of its own (a repeated one once), the first `limit` of them,
// then a line with how many more there are.
void PrintProblems(std::FILE* to, const std::vector<Problem>& problems,
                   size_t limit = kMaxProblemsShown);

// The content folder that holds `file`: the nearest parent folder with a scenes.json, or
// "content" when there is none.
std::filesystem::path FindContentRoot(const std::filesystem::path& file);

}  // namespace gobble::content
