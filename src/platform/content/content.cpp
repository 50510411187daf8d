/*
 * Loads a content folder, builds its scenes and prefabs into an engine, and validates its files.
 * Loading reads the scene list, channels and physics settings into shared tables; later builds and
 * checks use those tables together with the file reader. A build creates the declared assets,
 * opens a batch, runs a SceneBuilder, finishes it and only then closes the batch. Faults are
 * collected as problems, and a real build that adds one is discarded whole. Validation takes the
 * same building path in a scratch engine, so it finds the faults a real build would report.
 */
#include "platform/content/content.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <unordered_set>

#include "platform/content/binding_cycles.h"
#include "platform/content/content_files.h"
#include "platform/content/json_values.h"
#include "platform/content/overlap_check.h"
#include "platform/content/scene_builder.h"
#include "platform/scene/engine.h"

namespace gobble::content {

namespace fs = std::filesystem;

namespace {

// `j` must be an object, which callers check first. Each unknown key gets its own problem and the
// scan goes on, so one pass names all the misspelled keys.
bool OnlyKeys(const Json& j, std::initializer_list<const char*> keys, const Loc& loc,
              std::vector<Problem>& problems) {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }) ==
            keys.end()) {
            problems.push_back((loc / it.key()).Because("unknown key '" + it.key() + "'"));
            ok = false;
        }
    }
    return ok;
}

// Fills `scenes` with one entry per array element, good or bad, because a scene is known by its
// position in the list.
void CheckSceneList(const Json& doc, const Loc& loc, const ContentFiles& files,
                    std::vector<std::string>& scenes, std::vector<Problem>& problems) {
    if (!doc.is_object() || !doc.contains("scenes")) {
        problems.push_back(loc.Because("expected {\"scenes\": [\"scenes/start.json\", ...]}"));
        return;
    }
    OnlyKeys(doc, {"scenes"}, loc, problems);
    const Json& list = doc["scenes"];
    if (!list.is_array()) {
        problems.push_back((loc / "scenes").Because("expected an array of scene file paths"));
        return;
    }
    if (list.empty()) problems.push_back((loc / "scenes").Because("the scene list is empty"));
    for (size_t i = 0; i < list.size(); ++i) {
        Loc at = loc / "scenes" / i;
        if (!list[i].is_string()) {
            problems.push_back(at.Because("expected a scene file path"));
            // The empty path holds the place: if element 1 is a number, the scene at element 2
            // still has index 2.
            scenes.push_back("");
            continue;
        }
        std::string path = list[i].get<std::string>();
        std::string why;
        // Resolve judges the path itself and explains a refusal in `why`; only a path it accepts
        // is looked up on disk.
        if (!files.Resolve(path, why))
            problems.push_back(at.Because(why));
        else if (!files.Exists(path))
            problems.push_back(at.Because("file not found: " + files.Shown(path)));
        scenes.push_back(path);
    }
}

void CheckChannels(const Json& doc, const Loc& loc, const Registry& registry,
                   const ContentFiles& files, std::map<std::string, ChannelDecl>& channels,
                   std::vector<Problem>& problems) {
    if (!doc.is_object() || !doc.contains("channels") || !doc["channels"].is_object()) {
        problems.push_back(loc.Because("expected {\"channels\": {\"Name\": \"VoidEvent\", ...}}"));
        return;
    }
    OnlyKeys(doc, {"channels"}, loc, problems);
    const Json& table = doc["channels"];
    for (auto it = table.begin(); it != table.end(); ++it) {
        Loc at = loc / "channels" / it.key();
        if (it.key().empty()) {
            problems.push_back(at.Because("a channel needs a name"));
            continue;
        }
        const Json& declared = it.value();
        // A declaration is either the kind alone ("VoidEvent") or an object with a "kind" and, for
        // a Sprite, a colour and texture. `kind` points at the string in both forms, so the checks
        // below serve both.
        const Json* kind = &declared;
        if (declared.is_object()) {
            OnlyKeys(declared, {"kind", "color", "texture"}, at, problems);
            auto k = declared.find("kind");
            if (k == declared.end()) {
                problems.push_back(at.Because("missing \"kind\""));
                continue;
            }
            kind = &*k;
        }
        if (!kind->is_string()) {
            problems.push_back(at.Because("expected an asset kind such as \"VoidEvent\""));
            continue;
        }
        const TypeDescriptor* type = registry.Find(kind->get<std::string>());
        // CreateAssets calls `make` on each declared kind without looking again, so a kind that is
        // not an asset or cannot be made must be kept out of the table here.
        if (!type || !type->isAsset || !type->make) {
            problems.push_back(at.Because("unknown asset kind '" + kind->get<std::string>() + "'"));
            continue;
        }
        ChannelDecl decl;
        decl.kind = type;
        bool sprite = type->type == typeid(Sprite);
        if (declared.is_object()) {
            if (auto c = declared.find("color"); c != declared.end()) {
                std::string why;
                if (!sprite)
                    problems.push_back((at / "color").Because("only a Sprite has a colour"));
                else if (!ReadColor(*c, decl.color, why))
                    problems.push_back((at / "color").Because(why));
            }
            if (auto t = declared.find("texture"); t != declared.end()) {
                std::string why;
                if (!sprite) {
                    problems.push_back((at / "texture").Because("only a Sprite has a texture"));
                } else if (!t->is_string()) {
                    problems.push_back((at / "texture").Because("expected a file path"));
                } else if (!files.Resolve(t->get<std::string>(), why)) {
                    problems.push_back((at / "texture").Because(why));
                } else if (!files.Exists(t->get<std::string>())) {
                    problems.push_back(
                        (at / "texture")
                            .Because("file not found: " + files.Shown(t->get<std::string>())));
                } else {
                    decl.texture = t->get<std::string>();
                }
            }
        }
        // A bad colour or texture is reported but the channel is still declared, with that value
        // left at its default, so its name remains known when scenes are checked.
        channels[it.key()] = decl;
    }
}

// Layer names, if physics.json gives them: {"layers": {"Items": 8}} or {"layers": ["Default",
// ...]} (by index) or {"layers": [{"name": "Items", "index": 8}]}. Anything else is left to
// the physics settings' own checks.
void ReadLayers(const Json& doc, std::map<std::string, int>& layers) {
    // Layers are read for their names only, and entries of an unexpected form are passed over
    // without a problem.
    if (!doc.is_object()) return;
    auto l = doc.find("layers");
    if (l == doc.end()) return;
    if (l->is_object()) {
        for (auto it = l->begin(); it != l->end(); ++it)
            if (it.value().is_number_integer()) layers[it.key()] = it.value().get<int>();
    } else if (l->is_array()) {
        // Only the first 32 elements are looked at. An empty string leaves its index unnamed:
        // ["Default", "", "Items"] gives Default 0 and Items 2.
        for (size_t i = 0; i < l->size() && i < 32; ++i) {
            const Json& e = (*l)[i];
            if (e.is_string() && !e.get<std::string>().empty()) {
                layers[e.get<std::string>()] = int(i);
            } else if (e.is_object() && e.contains("name") && e["name"].is_string()) {
                // The keys are tried in this order and the first one holding an integer decides
                // the index. Without any, the layer is not recorded.
                for (const char* key : {"index", "layer", "id", "number"})
                    if (e.contains(key) && e[key].is_number_integer()) {
                        layers[e["name"].get<std::string>()] = e[key].get<int>();
                        break;
                    }
            }
        }
    }
}

// A list of problems without repeats: a fault inside a prefab shows up wherever the prefab is
// placed, and once is enough. Looked up by hash: a file may hold hundreds of thousands.
class ProblemList {
  public:
    explicit ProblemList(std::vector<Problem> first = {}) {
        for (Problem& p : first) Add(std::move(p));
    }
    void Add(Problem p) {
        // The zero bytes keep the three parts apart, so file "a" with pointer "bc" and file "ab"
        // with pointer "c" get different keys. The first occurrence is kept, in the order of
        // arrival.
        std::string key = p.file + '\0' + p.pointer + '\0' + p.reason;
        if (seen_.insert(std::move(key)).second) list_.push_back(std::move(p));
    }
    void AddAll(std::vector<Problem> found) {
        for (Problem& p : found) Add(std::move(p));
    }
    // Moves the list out while the set of seen keys stays, so this is the last call on a list.
    std::vector<Problem> Take() { return std::move(list_); }

  private:
    std::vector<Problem> list_;
    std::unordered_set<std::string> seen_;
};

// Runs inside a batch that the caller has opened, and leaves Finish to the caller. A faulty entry
// does not stop the loop, so the problems of all entries are gathered in one pass.
void BuildSceneDoc(SceneBuilder& builder, const Json& doc, const Loc& loc,
                   std::vector<Problem>& problems) {
    if (!doc.is_object() || !doc.contains("objects")) {
        problems.push_back(loc.Because("expected {\"objects\": [...]}"));
        return;
    }
    OnlyKeys(doc, {"objects"}, loc, problems);
    const Json& objects = doc["objects"];
    if (!objects.is_array()) {
        problems.push_back((loc / "objects").Because("expected an array of objects"));
        return;
    }
    for (size_t i = 0; i < objects.size(); ++i)
        builder.BuildEntry(objects[i], loc / "objects" / i, nullptr);
}

// Leaves what a failed or trial build made inert: no component of it ever wakes, and it goes at
// the end of the frame.
void Discard(Engine& engine, const std::vector<SceneObject*>& built, bool destroy) {
    // Switching off comes before the batch is closed; in the opposite order, components could wake
    // in between.
    for (SceneObject* o : built) o->SetActive(false);
    engine.EndBatch();
    // `destroy` is false for a scratch engine, which is a local of the validating function and
    // goes away with everything in it.
    if (destroy)
        for (SceneObject* o : built) engine.Destroy(*o);
}

}  // namespace

Content::Content(fs::path root, const Registry& registry)
    : registry_(registry),
      files_(std::make_unique<ContentFiles>(std::move(root))),
      tables_(std::make_unique<ContentTables>()) {}

// Defined here because unique_ptr needs the complete ContentFiles and ContentTables to delete
// them.
Content::~Content() = default;

// Returns null only when the folder is missing. Faults in the files still give a usable Content,
// which lets validation go on and report more. Problems of physics.json are kept in the tables and
// not added to `problems`; physicsProblems() gives them out.
std::unique_ptr<Content> Content::Load(fs::path root, std::vector<Problem>& problems,
                                       const Registry& registry) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) {
        problems.push_back({root.string(), "", "content folder not found"});
        return nullptr;
    }
    std::unique_ptr<Content> c(new Content(std::move(root), registry));
    ContentFiles& files = *c->files_;
    ContentTables& t = *c->tables_;

    Loc list{files.Shown("scenes.json"), ""};
    if (!files.Exists("scenes.json")) {
        t.listProblems.push_back(list.Because("file not found: the scene list is required"));
    } else if (const Json* doc = files.Read("scenes.json", list, t.listProblems)) {
        CheckSceneList(*doc, list, files, t.scenes, t.listProblems);
    }
    Loc channels{files.Shown("channels.json"), ""};
    if (files.Exists("channels.json"))
        if (const Json* doc = files.Read("channels.json", channels, t.channelProblems))
            CheckChannels(*doc, channels, registry, files, t.channels, t.channelProblems);
    // physics.json through the same reader as every content file: its size and value limits,
    // a regular file only (a FIFO in its place would block), no exception out of bad numbers.
    if (fs::exists(fs::symlink_status(files.root() / "physics.json", ec))) {
        // The test above looks at the link itself, so a physics.json that links to nothing counts
        // as present and reaches the reader instead of being passed over.
        Loc physics{files.Shown("physics.json"), ""};
        if (const Json* doc = files.Read("physics.json", physics, t.physicsProblems)) {
            ReadLayers(*doc, t.layers);
            // The settings reader reports a pointer and a reason only; the file name is added
            // here.
            t.physics = ReadPhysicsSettings(*doc, [&](const std::string& p, const std::string& r) {
                t.physicsProblems.push_back({physics.file, p, r});
            });
        }
    }
    problems.insert(problems.end(), t.listProblems.begin(), t.listProblems.end());
    problems.insert(problems.end(), t.channelProblems.begin(), t.channelProblems.end());
    return c;
}

// The strict form of Load: a fault in the scene list or the channels gives null. The count is
// compared because `problems` may already hold entries from the caller. Faults in physics.json do
// not make it fail.
std::unique_ptr<Content> Content::Open(fs::path root, std::vector<Problem>& problems,
                                       const Registry& registry) {
    size_t before = problems.size();
    auto c = Load(std::move(root), problems, registry);
    if (problems.size() > before) return nullptr;
    return c;
}

const fs::path& Content::root() const {
    return files_->root();
}
int Content::sceneCount() const {
    return int(tables_->scenes.size());
}
const std::string& Content::scenePath(int index) const {
    // An index out of range throws std::out_of_range; a negative one becomes a huge size_t and
    // throws too. The path is empty where the list held something other than a string.
    return tables_->scenes.at(size_t(index));
}

const PhysicsSettings& Content::physics() const {
    return tables_->physics;
}
const std::vector<Problem>& Content::physicsProblems() const {
    return tables_->physicsProblems;
}

std::map<std::string, std::string> Content::channelKinds() const {
    std::map<std::string, std::string> out;
    for (const auto& [name, decl] : tables_->channels) out[name] = decl.kind->name;
    return out;
}

// May be called any number of times on one engine: names already present are skipped, so each
// build can call it first.
void Content::CreateAssets(Engine& engine) const {
    for (const auto& [name, decl] : tables_->channels) {
        // An asset already there is kept as it is, whatever its kind: components may point at
        // it, and fields that name it with the wrong kind are reported when a scene is built.
        if (engine.assets().Find(name)) continue;
        Asset& asset = engine.assets().Add(name, decl.kind->make());
        if (auto* sprite = dynamic_cast<Sprite*>(&asset)) {
            sprite->r = decl.color.r;
            sprite->g = decl.color.g;
            sprite->b = decl.color.b;
            sprite->a = decl.color.a;
            sprite->texture = decl.texture;
        }
    }
}

// Builds all of the scene or leaves none of it. The document is read before the engine is touched,
// so an unreadable file changes nothing there.
bool Content::BuildScene(Engine& engine, int index, std::vector<Problem>& problems) {
    Loc list{files_->Shown("scenes.json"), ""};
    if (index < 0 || index >= sceneCount()) {
        problems.push_back(list.Because("there is no scene " + std::to_string(index) +
                                        " in the scene list (it has " +
                                        std::to_string(sceneCount()) + ")"));
        return false;
    }
    const std::string& relative = tables_->scenes[size_t(index)];
    size_t before = problems.size();
    const Json* doc = files_->Read(relative, list / "scenes" / size_t(index), problems);
    if (!doc) return false;
    CreateAssets(engine);
    engine.BeginBatch();
    SceneBuilder builder(engine, registry_, *tables_, *files_, problems, PathScope::Full);
    BuildSceneDoc(builder, *doc, Loc{files_->Shown(relative), ""}, problems);
    builder.Finish();
    // The checks need the finished objects, with references and bindings filled in, and must come
    // before the batch closes so that a scene they refuse can still be discarded.
    CheckBuilt(builder.built(), Loc{files_->Shown(relative), ""}, problems);
    // Compared with the count on entry, since the caller's list may not have been empty. One new
    // problem is enough to refuse the scene.
    if (problems.size() > before) {
        Discard(engine, builder.built(), true);
        return false;
    }
    engine.EndBatch();
    return true;
}

void Content::CheckBuilt(const std::vector<SceneObject*>& roots, const Loc& scene,
                         std::vector<Problem>& problems) const {
    CheckTriggerPairs(roots, tables_->physics, scene, problems);
    CheckBindingCycles(roots, registry_, scene, problems);
}

// Builds one prefab under `parent` with the same all-or-nothing rule as BuildScene, but without
// the trigger and binding checks, which ValidateScene and BuildScene run on whole scenes. Returns
// null after any new problem.
SceneObject* Content::Instantiate(Engine& engine, const std::string& prefab, Transform* parent,
                                  std::vector<Problem>& problems) {
    size_t before = problems.size();
    CreateAssets(engine);
    engine.BeginBatch();
    SceneBuilder builder(engine, registry_, *tables_, *files_, problems, PathScope::Full);
    Loc from{"Instantiate", ""};
    SceneObject* o = builder.BuildPrefab(prefab, from, parent);
    builder.Finish();
    if (!o || problems.size() > before) {
        Discard(engine, builder.built(), true);
        return nullptr;
    }
    engine.EndBatch();
    return o;
}

// Follows the steps of BuildScene in an engine of its own, so a running game is not affected. The
// scene indices are checked in addition, after Finish. The result is discarded even when no
// problem was found.
std::vector<Problem> Content::ValidateScene(const std::string& relative) {
    std::vector<Problem> problems;
    const Json* doc = files_->Read(relative, Loc{files_->Shown(relative), ""}, problems);
    if (!doc) return problems;
    Engine scratch;
    CreateAssets(scratch);
    scratch.BeginBatch();
    SceneBuilder builder(scratch, registry_, *tables_, *files_, problems, PathScope::Full);
    BuildSceneDoc(builder, *doc, Loc{files_->Shown(relative), ""}, problems);
    builder.Finish();
    builder.CheckSceneIndices();
    CheckBuilt(builder.built(), Loc{files_->Shown(relative), ""}, problems);
    Discard(scratch, builder.built(), false);
    return problems;
}

// Binding cycles are looked for, but trigger pairs are not: that check is run on scenes.
std::vector<Problem> Content::ValidatePrefab(const std::string& name) {
    std::vector<Problem> problems;
    Engine scratch;
    CreateAssets(scratch);
    scratch.BeginBatch();
    SceneBuilder builder(scratch, registry_, *tables_, *files_, problems, PathScope::WithinBuild);
    builder.BuildPrefab(name, Loc{files_->Shown("prefabs/" + name + ".json"), ""}, nullptr);
    builder.Finish();
    CheckBindingCycles(builder.built(), registry_,
                       Loc{files_->Shown("prefabs/" + name + ".json"), ""}, problems);
    Discard(scratch, builder.built(), false);
    return problems;
}

std::vector<Problem> Content::ValidateFile(const fs::path& file) {
    std::vector<Problem> problems;
    std::optional<std::string> relative = files_->RelativeOf(file);
    if (relative) {
        const std::string& rel = *relative;
        // The three fixed files were checked during Load, so their stored problems are returned
        // and the files are not read again.
        if (rel == "scenes.json") return tables_->listProblems;
        if (rel == "channels.json") return tables_->channelProblems;
        if (rel == "physics.json") return tables_->physicsProblems;
        // A prefix test: rfind from position 0 can match only at the start.
        if (rel.rfind("prefabs/", 0) == 0) {
            fs::path p(rel);
            // "prefabs/apple.json" passes and is validated as prefab "apple";
            // "prefabs/fruit/apple.json" has the parent "prefabs/fruit" and is refused.
            if (p.parent_path() != "prefabs" || p.extension() != ".json") {
                problems.push_back(
                    {files_->Shown(rel), "", "a prefab is a .json file directly in prefabs/"});
                return problems;
            }
            return ValidatePrefab(p.stem().string());
        }
        // Any other file in the content folder is treated as a scene, whether or not the scene
        // list names it.
        return ValidateScene(rel);
    }
    // A file outside the content folder: told apart by what it holds.
    std::string shown = file.string();
    std::optional<Json> doc = ReadJsonFile(file, shown, problems);
    if (!doc) return problems;
    Loc loc{shown, ""};
    if (doc->is_object() && doc->contains("scenes")) {
        // The parsed list is thrown away and only the problems count. Paths in the outside file
        // are still resolved through this content's files.
        std::vector<std::string> scenes;
        CheckSceneList(*doc, loc, *files_, scenes, problems);
        return problems;
    }
    if (doc->is_object() && doc->contains("channels")) {
        std::map<std::string, ChannelDecl> channels;
        CheckChannels(*doc, loc, registry_, *files_, channels, problems);
        return problems;
    }
    Engine scratch;
    CreateAssets(scratch);
    scratch.BeginBatch();
    // A document with "objects" is checked as a scene; anything else is built as a single object
    // entry, the form of a prefab, and gets neither the index check nor the whole-scene checks.
    bool scene = doc->is_object() && doc->contains("objects");
    SceneBuilder builder(scratch, registry_, *tables_, *files_, problems,
                         scene ? PathScope::Full : PathScope::WithinBuild);
    if (scene)
        BuildSceneDoc(builder, *doc, loc, problems);
    else
        builder.BuildEntry(*doc, loc, nullptr);
    builder.Finish();
    if (scene) builder.CheckSceneIndices();
    if (scene) CheckBuilt(builder.built(), loc, problems);
    Discard(scratch, builder.built(), false);
    return problems;
}

// The fixed files come first, then the scenes in list order, then the prefabs by name. A prefab's
// fault may turn up in several scenes, which is why everything goes through a ProblemList.
std::vector<Problem> Content::ValidateAll() {
    ProblemList problems(tables_->listProblems);
    problems.AddAll(tables_->channelProblems);
    problems.AddAll(tables_->physicsProblems);
    std::set<std::string> seen;
    for (const std::string& scene : tables_->scenes) {
        // A scene listed twice is validated once. Empty and absent paths were already reported
        // when the list was checked.
        if (scene.empty() || !seen.insert(scene).second || !files_->Exists(scene)) continue;
        problems.AddAll(ValidateScene(scene));
    }
    std::error_code ec;
    std::vector<std::string> prefabs;
    // With the error code, a missing prefabs folder gives an empty walk instead of an exception.
    for (const auto& entry : fs::directory_iterator(root() / "prefabs", ec))
        if (entry.path().extension() == ".json") prefabs.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(prefabs.begin(), prefabs.end());
    for (const std::string& name : prefabs) problems.AddAll(ValidatePrefab(name));
    return problems.Take();
}

void InstallSceneLoader(Engine& engine, std::shared_ptr<Content> content, LoadFailure onFailure,
                        SceneBuilt onBuilt) {
    content->CreateAssets(engine);
    // The loader holds its own share of `content` and copies of the callbacks, so the caller may
    // let go of them. Problems are printed before `onFailure` runs, and exactly one of the two
    // callbacks applies to a load, when it is set.
    engine.SetSceneLoader([content, onFailure, onBuilt](Engine& e, int index) {
        std::vector<Problem> problems;
        bool ok = content->BuildScene(e, index, problems);
        PrintProblems(stderr, problems);
        if (!ok) std::fprintf(stderr, "scene %d was not loaded\n", index);
        if (!ok && onFailure) onFailure(e, index, problems);
        if (ok && onBuilt) onBuilt(e, index);
        return ok;
    });
}

std::vector<Problem> ValidateFiles(const fs::path& root, const std::vector<fs::path>& files) {
    std::vector<Problem> loaded;
    std::unique_ptr<Content> content = Content::Load(root, loaded);
    if (!content) return loaded;
    // The problems in `loaded` can be dropped here because ValidateAll starts from the same ones
    // in the tables.
    if (files.empty()) return content->ValidateAll();
    // Faults in the scene list and the channels are reported even when other files were asked for.
    // Naming channels.json as well does not repeat them, as the list drops duplicates.
    ProblemList problems(std::move(loaded));
    for (const fs::path& f : files) problems.AddAll(content->ValidateFile(f));
    return problems.Take();
}

void PrintProblems(std::FILE* to, const std::vector<Problem>& problems, size_t limit) {
    // A building scene reports a fault of a prefab once per placement: print it once.
    const std::vector<Problem> once = ProblemList(problems).Take();
    // The limit counts distinct problems: with 120 of them and a limit of 100, the last line says
    // 20 more.
    for (size_t i = 0; i < once.size() && i < limit; ++i)
        std::fprintf(to, "%s\n", once[i].ToString().c_str());
    if (once.size() > limit)
        std::fprintf(to, "... and %zu more problems (the first %zu are shown)\n",
                     once.size() - limit, limit);
}

// Climbs from the file's folder to the nearest one holding scenes.json. For
// "content/scenes/a.json" it tries "content/scenes", then "content". After 64 levels, or at the
// top, it falls back to "content" in the working directory.
fs::path FindContentRoot(const fs::path& file) {
    std::error_code ec;
    fs::path at = fs::absolute(file, ec).parent_path();
    for (int i = 0; i < 64 && !at.empty(); ++i) {
        if (fs::is_regular_file(at / "scenes.json", ec)) return at;
        // The filesystem root is its own parent, so the climb ends there.
        if (at == at.parent_path()) break;
        at = at.parent_path();
    }
    return "content";
}

}  // namespace gobble::content
