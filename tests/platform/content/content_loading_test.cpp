// The content loader driven through the game's channel kinds: scenes that bind listeners to
// channels, raise them and replace each other.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "channels/listeners.h"
#include "game_types.h"
#include "platform/content/content.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "support/case_name.h"

namespace gobble {
namespace {

namespace fs = std::filesystem;
using content::Content;
using content::Problem;

// A component with a field of every kind the scene data can set.
struct Tuning : Component {
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string label;
    Vec2 v2{0, 0};
    Vec3 v3{0, 0, 0};
    Color color;
    Ease ease = Ease::linear;
    Ref<SceneObject> target;
    Ref<Transform> anchor;
    Ref<MeshRenderer> mesh;
    // Points at an asset that engine.assets() also hands out under the name written in the scene,
    // so tests compare it by address with FindAs. It stays null when the scene leaves the field
    // out.
    IntEvent* channel = nullptr;
    Sprite* logo = nullptr;
    std::vector<Ref<SceneObject>> list;

    bool awakeSawFields = false;
    // Both values come from scene data, and a zero count or an absent anchor leaves the flag
    // false. The flag therefore turns true only if the loader has set plain fields and resolved
    // object references before it lets Awake run.
    void Awake() override { awakeSawFields = anchor.present() && count != 0; }

    // The strings are the keys the JSON uses under "fields", and the problem texts in BadCases
    // repeat them, so renaming one here means changing those too. A key not listed here, such as
    // "sped", is reported as an unknown field.
    static void Describe(TypeInfo<Tuning>& t) {
        t.Field("flag", &Tuning::flag);
        t.Field("count", &Tuning::count);
        t.Field("speed", &Tuning::speed);
        t.Field("label", &Tuning::label);
        t.Field("v2", &Tuning::v2);
        t.Field("v3", &Tuning::v3);
        t.Field("color", &Tuning::color);
        t.Field("ease", &Tuning::ease);
        t.Field("target", &Tuning::target);
        t.Field("anchor", &Tuning::anchor);
        t.Field("mesh", &Tuning::mesh);
        t.Field("channel", &Tuning::channel);
        t.Field("logo", &Tuning::logo);
        t.Field("list", &Tuning::list);
    }
};

// Its operations take an integer, a component reference, a string and nothing, so the bad cases
// can pair a channel or a stored value with an operation that does not fit it.
struct Scorer : Component {
    int score = 0;
    std::string word;
    // Adds instead of assigning, so several bindings run by one raise leave their sum behind and a
    // lost or doubled call shows in the score.
    void IncreaseScoreBy(int by) { score += by; }
    void Say(std::string w) { word = std::move(w); }
    void Reset() { score = 0; }
    // Empty because only the parameter type matters: a binding cannot store a component reference,
    // and the case "stored value for an operation taking a component" expects that refusal.
    void Follow(Ref<MeshRenderer>) {}
    static void Describe(TypeInfo<Scorer>& t) {
        t.Operation<&Scorer::IncreaseScoreBy>("IncreaseScoreBy");
        t.Operation<&Scorer::Follow>("Follow");
        t.Operation<&Scorer::Say>("Say");
        t.Operation<&Scorer::Reset>("Reset");
    }
};

// Raises its channel when told to: a binding to Fire sets off whatever listens to `out`.
struct Raiser : Component {
    VoidEvent* out = nullptr;
    void Fire() {
        // The channel is null unless the scene sets the field, and firing is then a no-op.
        if (out) out->Raise();
    }
    static void Describe(TypeInfo<Raiser>& t) {
        t.Field("out", &Raiser::out);
        // Fires names the field whose channel this operation raises. That declaration lets the
        // binding check follow a response through Fire to the channel in `out`; the case "listener
        // raises its own channel" in CycleCases rests on it.
        t.Operation<&Raiser::Fire>("Fire").Fires("out");
    }
};

// Takes a scene object in each form an operation may take it.
struct Aimer : Component {
    // All four start out empty, so after one raise each shows by itself whether the operation that
    // fills it ran and got the right object.
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    Ref<SceneObject> objectRef;
    Ref<Transform> transformRef;
    void AimAt(SceneObject* o) { object = o; }
    void AimAtTransform(Transform* t) { transform = t; }
    void Keep(Ref<SceneObject> o) { objectRef = o; }
    void KeepTransform(Ref<Transform> t) { transformRef = t; }
    static void Describe(TypeInfo<Aimer>& t) {
        t.Operation<&Aimer::AimAt>("AimAt");
        t.Operation<&Aimer::AimAtTransform>("AimAtTransform");
        t.Operation<&Aimer::Keep>("Keep");
        t.Operation<&Aimer::KeepTransform>("KeepTransform");
    }
};

struct Needy : Component {
    Ref<SceneObject> stack;
    // Required turns an unset reference into a problem of the scene, where an ordinary field would
    // simply keep its default. The bad cases expect "CtNeedy.stack is required but not set".
    static void Describe(TypeInfo<Needy>& t) { t.Field("stack", &Needy::stack, Required); }
};

// SetUp calls this before each test of the fixture, so when one process runs several tests the
// same names are registered again and again. Registration has to allow that. The Ct names are the
// component types written in the JSON of the tests.
void RegisterTestTypes() {
    RegisterGameTypes();
    Registry::Global().Register<Tuning>("CtTuning");
    Registry::Global().Register<Scorer>("CtScorer");
    Registry::Global().Register<Needy>("CtNeedy");
    Registry::Global().Register<Raiser>("CtRaiser");
    Registry::Global().Register<Aimer>("CtAimer");
}

// The path is built from the source directory given at compile time, so the tests find their
// fixtures from whatever directory they are started in.
fs::path Fixture(const std::string& name) {
    return fs::path(GOBBLE_SOURCE_DIR) / "tests/fixtures/content" / name;
}

// An empty list gives an empty string. Comparing the result with "" thus checks that there are no
// problems and, when there are some, prints them in the failure message.
std::string Join(const std::vector<Problem>& problems) {
    std::string s;
    for (const Problem& p : problems) s += p.ToString() + "\n";
    return s;
}

// A content folder in a fresh temporary directory, for cases that write their own files.
class TempContent {
  public:
    // The process id keeps test processes running side by side apart, and the counter keeps apart
    // several folders made by one process.
    TempContent() {
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("gobble_content_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // Process ids come round again, so a run that ended without its destructor may have left a
        // folder of this name. Old files in it would be validated along with the new ones.
        fs::remove_all(dir_);
        // The content root sits one level below the temporary directory. That leaves room for
        // files beside the root, which outside() gives access to and which the destructor removes
        // together with the rest.
        root_ = dir_ / "content";
        fs::create_directories(root_);
    }
    ~TempContent() {
        // The overload with an error code does not throw when a file cannot be removed. An
        // exception leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& root() const { return root_; }
    const fs::path& outside() const { return dir_; }
    // Replaces a file that is already there, which is how the bad cases damage the valid base, and
    // makes missing folders on the way. Binary mode keeps the text byte for byte. The stream is a
    // temporary, so the file is closed before the call returns and can be read at once.
    void Write(const std::string& relative, const std::string& text) const {
        fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    void CopyFrom(const fs::path& from) const {
        fs::copy(from, root_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

  private:
    fs::path dir_, root_;
};

class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override { RegisterTestTypes(); }

    // May return null. The check inside is an EXPECT, which lets the function go on and return, so
    // callers test the result before using it.
    std::unique_ptr<Content> OpenBasic() {
        std::vector<Problem> problems;
        auto c = Content::Open(Fixture("basic"), problems);
        EXPECT_TRUE(problems.empty()) << Join(problems);
        return c;
    }
    // Builds the first scene of the basic fixture; use under ASSERT_NO_FATAL_FAILURE.
    void BuildBasic() {
        basic = OpenBasic();
        ASSERT_TRUE(basic);
        std::vector<Problem> problems;
        // Scene 0 is built straight from the content, without a scene loader installed in the
        // engine. The content is kept in a member so that it outlives this helper and the test
        // body can still ask it questions.
        ASSERT_TRUE(basic->BuildScene(engine, 0, problems)) << Join(problems);
    }
    Engine engine;
    std::unique_ptr<Content> basic;  // after BuildBasic
};

TEST_F(ContentTest, BuildsObjectsWithFieldsOfEveryKind) {
    ASSERT_NO_FATAL_FAILURE(BuildBasic());
    EXPECT_EQ(basic->sceneCount(), 2);

    SceneObject* runner = engine.Find("Runner");
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->tag(), "Player");
    EXPECT_EQ(runner->layer(), 8);
    Transform& t = runner->transform();
    EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(t.localScale(), Vec3(2, 2, 2));
    // The rotation is checked by the direction it gives, not by its components, since a quaternion
    // and its negative are the same rotation. y needs no check of its own: a unit vector with x at
    // 1 has nothing left for it.
    Vec3 f = t.forward();
    EXPECT_NEAR(f.x, 1, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);

    auto* collider = runner->GetComponent<Collider>();
    ASSERT_TRUE(collider);
    EXPECT_EQ(collider->shape, "sphere");
    EXPECT_TRUE(collider->isTrigger);
    auto* mesh = runner->GetComponent<MeshRenderer>();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->shape, "capsule");
    EXPECT_EQ(mesh->color, (Color{1, 0, 0, 1}));

    auto* tuning = runner->GetComponent<Tuning>();
    ASSERT_TRUE(tuning);
    EXPECT_TRUE(tuning->flag);
    EXPECT_EQ(tuning->count, 7);
    EXPECT_FLOAT_EQ(tuning->speed, 2.5f);
    EXPECT_EQ(tuning->label, "hi");
    EXPECT_EQ(tuning->v2, Vec2(1, 2));
    EXPECT_EQ(tuning->v3, Vec3(1, 2, 3));
    // 0.5, 0.25 and 0.125 are powers of two and exact in a float, so the colour can be compared
    // without a tolerance.
    EXPECT_EQ(tuning->color, (Color{0.5f, 0.25f, 0.125f, 1}));
    EXPECT_EQ(tuning->ease, Ease::easeOutBack);
    SceneObject* score = engine.Find("Hud/Score");
    ASSERT_TRUE(score);
    // References are compared by address: the field has to hold the very object the engine finds
    // at that path, not one that looks like it.
    EXPECT_EQ(tuning->target.get(), score);
    EXPECT_EQ(tuning->anchor.get(), &runner->Find("Stack")->transform());
    EXPECT_EQ(tuning->mesh.get(), mesh);
    EXPECT_EQ(tuning->channel, engine.assets().FindAs<IntEvent>("Score"));
    ASSERT_TRUE(tuning->logo);
    EXPECT_FLOAT_EQ(tuning->logo->r, 1);
    // An 8-bit channel of 128 becomes 128 / 255, about 0.502, and not 0.5. The tolerance of 1e-6
    // is fine enough to tell the two apart.
    EXPECT_NEAR(tuning->logo->a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(tuning->logo->texture, "textures/logo.png");
    ASSERT_EQ(tuning->list.size(), 3u);
    EXPECT_EQ(tuning->list[0].get(), runner->Find("Stack"));
    EXPECT_EQ(tuning->list[1].get(), engine.Find("Hud"));
    EXPECT_EQ(tuning->list[2].get(), runner);
    // Set by Tuning::Awake while the scene was being built. The checks above show only that the
    // fields are right in the end; this one shows they were there in time.
    EXPECT_TRUE(tuning->awakeSawFields);
}

TEST_F(ContentTest, PrefabInstancesTakeTheirOverrides) {
    ASSERT_NO_FATAL_FAILURE(BuildBasic());

    SceneObject* cheese = engine.Find("Cheese");
    SceneObject* food = engine.Find("Food");
    ASSERT_TRUE(cheese && food);
    EXPECT_EQ(cheese->tag(), "Collectibles");
    EXPECT_EQ(cheese->transform().localPosition(), Vec3(0, 0, 5));
    EXPECT_EQ(cheese->GetComponent<Tuning>()->count, 3);
    EXPECT_EQ(cheese->GetComponent<Tuning>()->label, "food");
    EXPECT_FALSE(cheese->Find("Shape")->activeSelf());
    // Food is the control: it keeps count 1 and an active Shape while Cheese has 3 and an inactive
    // one. An override written into shared prefab data instead of the instance would show here.
    EXPECT_EQ(food->GetComponent<Tuning>()->count, 1);
    EXPECT_TRUE(food->Find("Shape")->activeSelf());
    // Relative paths inside a prefab point into each instance.
    EXPECT_EQ(cheese->GetComponent<Tuning>()->anchor.get(), &cheese->Find("Shape")->transform());
    EXPECT_EQ(food->GetComponent<Tuning>()->anchor.get(), &food->Find("Shape")->transform());
    EXPECT_TRUE(food->GetComponent<Collider>()->isTrigger);
}

TEST_F(ContentTest, RaiseReachesTheBoundResponses) {
    ASSERT_NO_FATAL_FAILURE(BuildBasic());
    auto* scorer = engine.Find("Hud/Score")->GetComponent<Scorer>();
    // One binding passes the raised value, the other its stored 10.
    engine.assets().FindAs<IntEvent>("Score")->Raise(2);
    // Scorer adds, so 2 + 10 = 12. If both bindings passed the raised value the score would be 4,
    // and if only one of them ran it would be 2 or 10.
    EXPECT_EQ(scorer->score, 12);
}

// A binding that stores an object path passes that object in the form its operation takes: the
// object or its transform, as a pointer or as a Ref.
TEST_F(ContentTest, StoredObjectReachesTheOperationInTheFormItTakes) {
    TempContent t;
    t.Write("scenes.json", R"({"scenes": ["scenes/a.json"]})");
    t.Write("channels.json", R"({"channels": {"Started": "VoidEvent"}})");
    std::string bindings;
    // One listener carries all four bindings, so a single raise exercises every form. The comma
    // goes before each binding but the first, as JSON allows none after the last.
    for (const char* op : {"AimAt", "AimAtTransform", "Keep", "KeepTransform"})
        bindings += std::string(bindings.empty() ? "" : ",") +
                    R"({"target": "/Aimer", "operation": ")" + op + R"(", "value": "/Target"})";
    t.Write("scenes/a.json", R"({"objects": [{"name": "Target"},
        {"name": "Aimer", "components": [{"type": "CtAimer"}]},
        {"name": "L", "components": [{"type": "VoidListener", "fields": {
            "gameEvent": "Started", "response": [)" +
                                 bindings + "]}}]}]}");
    std::vector<Problem> problems;
    auto content = Content::Open(t.root(), problems);
    ASSERT_TRUE(content) << Join(problems);
    ASSERT_TRUE(content->BuildScene(engine, 0, problems)) << Join(problems);
    engine.assets().FindAs<VoidEvent>("Started")->Raise();
    SceneObject* target = engine.Find("Target");
    auto* aimer = engine.Find("Aimer")->GetComponent<Aimer>();
    EXPECT_EQ(aimer->object, target);
    EXPECT_EQ(aimer->transform, &target->transform());
    EXPECT_EQ(aimer->objectRef.get(), target);
    EXPECT_EQ(aimer->transformRef.get(), &target->transform());
}

TEST_F(ContentTest, SceneReplacementKeepsChannelsAndUnsubscribesListeners) {
    std::shared_ptr<Content> content = OpenBasic();
    ASSERT_TRUE(content);
    // From here on LoadScene and LoadSceneNow get their scenes from this content. The channel is
    // expected right after this call, before a scene is built, which lets the test hold one
    // pointer to it through all the loads.
    content::InstallSceneLoader(engine, content);
    IntEvent* channel = engine.assets().FindAs<IntEvent>("Score");
    ASSERT_TRUE(channel);
    ASSERT_TRUE(engine.LoadSceneNow(0));
    // One listener, although a raise in this scene runs two bindings: the channel counts listener
    // components, and the bindings sit inside a listener's response.
    EXPECT_EQ(channel->listenerCount(), 1u);
    // A Ref and not a plain pointer, because the scene change below destroys this component. A Ref
    // can still be asked whether its target is present, where a plain pointer would dangle.
    Ref<Scorer> first = engine.Find("Hud/Score")->GetComponent<Scorer>();

    engine.LoadScene(1);
    // The requested load gets its turn in this step. LoadSceneNow, used before and after, needs no
    // step before its result is checked.
    engine.Step(0.02f);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(engine.assets().FindAs<IntEvent>("Score"), channel);
    EXPECT_FALSE(first.present());
    // Still one: the first scene's listener has left and the second scene's has joined. A listener
    // that failed to unsubscribe would make it two, and the next raise would call into a destroyed
    // scene.
    EXPECT_EQ(channel->listenerCount(), 1u);
    channel->Raise(4);
    EXPECT_EQ(engine.Find("Other")->GetComponent<Scorer>()->score, 4);

    // Back again: the same assets, the old listener gone, the new one subscribed.
    ASSERT_TRUE(engine.LoadSceneNow(0));
    EXPECT_EQ(channel->listenerCount(), 1u);
}

TEST_F(ContentTest, InstantiatesAPrefabUnderAParent) {
    auto content = OpenBasic();
    ASSERT_TRUE(content);
    SceneObject& holder = engine.CreateObject("Holder");
    // The parent is moved away from the origin so that the world position checked below tells a
    // prefab placed relative to its parent, at (10, 0, 0), from one left at the origin.
    holder.transform().SetLocalPosition(Vec3(10, 0, 0));
    std::vector<Problem> problems;
    SceneObject* food = content->Instantiate(engine, "food", &holder.transform(), problems);
    ASSERT_TRUE(food) << Join(problems);
    EXPECT_EQ(food->transform().parent(), &holder.transform());
    EXPECT_EQ(food->transform().position(), Vec3(10, 0, 0));
    auto* tuning = food->GetComponent<Tuning>();
    EXPECT_TRUE(tuning->awakeSawFields);
    EXPECT_TRUE(tuning->isActiveAndEnabled());

    // An unknown prefab gives null and adds a problem to the list, and a caller needs both: the
    // pointer to know that it failed, the list to know why.
    EXPECT_EQ(content->Instantiate(engine, "nothing", nullptr, problems), nullptr);
    EXPECT_NE(Join(problems).find("unknown prefab 'nothing'"), std::string::npos);
}

TEST_F(ContentTest, BasicFixtureValidatesClean) {
    // An empty file list means the whole folder. The second call names single files of each sort,
    // a scene, a prefab, the channels and the scene list, which must pass on their own as well.
    EXPECT_EQ(Join(content::ValidateFiles(Fixture("basic"), {})), "");
    std::vector<fs::path> files = {Fixture("basic/scenes/main.json"),
                                   Fixture("basic/prefabs/food.json"),
                                   Fixture("basic/channels.json"), Fixture("basic/scenes.json")};
    EXPECT_EQ(Join(content::ValidateFiles(Fixture("basic"), files)), "");
    // The search starts from a file and ends at the folder that holds the content. The expected
    // side is made canonical because the result has its symlinks and relative parts resolved.
    EXPECT_EQ(content::FindContentRoot(Fixture("basic/scenes/main.json")),
              fs::canonical(Fixture("basic")));
}

// The example in docs/level-format.md is valid content: each "`content/<file>`" line there is
// followed by that file's JSON block.
TEST_F(ContentTest, DocumentedExampleIsValid) {
    std::ifstream in(fs::path(GOBBLE_SOURCE_DIR) / "docs/level-format.md");
    std::string line, file, text;
    bool inExample = false, inBlock = false;
    TempContent t;
    int written = 0;
    while (std::getline(in, line)) {
        // Nothing switches this off again, so every named JSON block from the heading to the end
        // of the document belongs to the example.
        if (line == "## Example") inExample = true;
        if (!inExample) continue;
        if (!inBlock && line.rfind("`content/", 0) == 0) {
            // Cuts the 9 characters of "`content/" from the front and the closing backtick from
            // the end. For "`content/scenes.json`", 21 characters long, that is substr(9, 11),
            // which gives "scenes.json". Text after the closing backtick would end up in the file
            // name.
            file = line.substr(9, line.size() - 10);
        } else if (!inBlock && line == "```json" && !file.empty()) {
            inBlock = true;
            text.clear();
        } else if (inBlock && line == "```") {
            inBlock = false;
            t.Write(file, text);
            ++written;
            // Forgetting the name makes the next block need a name line of its own. Without this a
            // later unnamed JSON block would overwrite the file just written.
            file.clear();
        } else if (inBlock) {
            text += line + "\n";
        }
    }
    // Guards the reading loop itself. If the heading or the name lines change their form, blocks
    // are skipped, and this count says so more plainly than the checks that follow.
    EXPECT_EQ(written, 4);
    EXPECT_EQ(Join(content::ValidateFiles(t.root(), {})), "");
    std::vector<Problem> problems;
    auto content = Content::Open(t.root(), problems);
    ASSERT_TRUE(content) << Join(problems);
    ASSERT_TRUE(content->BuildScene(engine, 0, problems)) << Join(problems);
    engine.assets().FindAs<IntEvent>("ItemCollected")->Raise(1);
    EXPECT_EQ(engine.Find("Hud/Score")->GetComponent<UiText>()->text, "1");
    EXPECT_EQ(engine.Find("Cheese2/Shape")->GetComponent<MeshRenderer>()->color,
              (Color{1, 159 / 255.0f, 28 / 255.0f, 1}));
}

// ---- bad content ----

constexpr const char* kChannels = R"({"channels": {"Score": "IntEvent", "Started": "VoidEvent"}})";
// Holds a CtScorer and one child, Shape, and deliberately neither a CtTuning nor a child Tail: the
// override cases name those two to reach the errors for a missing component and a missing child.
constexpr const char* kPrefab =
    R"({"name": "Food", "components": [{"type": "CtScorer"}], "children": [{"name": "Shape"}]})";

// Takes the objects already separated by commas. An empty string gives a valid scene without
// objects.
std::string Scene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}
// The cases lean on this layout. A is a root, so "../X" goes above the scene; its only child is B,
// so "./C" names nothing; and B has no components, so a mesh reference to "./B" finds no
// MeshRenderer.
std::string WithTuning(const std::string& fields) {
    return Scene(R"({"name": "A", "children": [{"name": "B"}],
                     "components": [{"type": "CtTuning", "fields": {)" +
                 fields + "}}]}");
}
// /S carries a CtScorer for the bindings to aim at and /L carries the listener. `binding` is the
// JSON of one binding, which becomes entry 0 of the response, the index the expected texts use.
std::string WithListener(const std::string& kind, const std::string& channel,
                         const std::string& binding) {
    return Scene(R"({"name": "S", "components": [{"type": "CtScorer"}]},
                    {"name": "L", "components": [{"type": ")" +
                 kind + R"(", "fields": {"gameEvent": ")" + channel + R"(", "response": [)" +
                 binding + "]}}]}");
}
std::string PlayerTuning(const std::string& fields) {
    return Scene(R"({"name": "Runner", "components": [{"type": "PlayerController", "fields": {)" +
                 fields + "}}]}");
}
// Builds brackets that open `depth` times and close again: Nested(2) is "[[]]". The text is
// well-formed JSON, so a depth of 200 can only be refused by the limit of 64 levels.
std::string Nested(int depth) {
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

struct BadCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // written over a valid base
    std::string expected;                                    // a fragment of one problem
};

// A row replaces or adds files and names a fragment to look for. The fragment includes the file
// where the place matters: for a required reference that a prefab leaves empty, the report points
// at the scene that places the prefab, since an override there could still have filled it.
std::vector<BadCase> BadCases() {
    return {
        {"wrong type",
         {{"scenes/a.json", WithTuning(R"("speed": "fast")")}},
         "content/scenes/a.json: /objects/0/components/0/fields/speed: expected a number, found a "
         "string"},
        {"number too big for a float",
         {{"scenes/a.json", WithTuning(R"("speed": 1e39)")}},
         "/fields/speed: number out of range"},
        // Finite but huge: it would turn whatever it drives into infinity and NaN.
        {"huge float",
         {{"scenes/a.json", WithTuning(R"("speed": 3.4e38)")}},
         "/fields/speed: number out of range -1e+06 to 1e+06"},
        {"huge vector element",
         {{"scenes/a.json", WithTuning(R"("v3": [0, -3.4e38, 0])")}},
         "/fields/v3: element 1: number out of range -1e+06 to 1e+06"},
        {"huge position",
         {{"scenes/a.json", Scene(R"({"name": "A", "transform": {"position": [3e38, 0, 0]}})")}},
         "number out of range -1e+06 to 1e+06"},
        {"mass of no body",
         {{"scenes/a.json", Scene(R"({"name": "A", "rigidBody": {"mass": 0}})")}},
         "/rigidBody/mass: number out of range 0.001 to 1e+06"},
        {"huge mass",
         {{"scenes/a.json", Scene(R"({"name": "A", "rigidBody": {"mass": 3.4e38}})")}},
         "/rigidBody/mass: number out of range 0.001 to 1e+06"},
        {"fraction for an integer",
         {{"scenes/a.json", WithTuning(R"("count": 1.5)")}},
         "/fields/count: expected an integer"},
        {"unknown field",
         {{"scenes/a.json", WithTuning(R"("sped": 1)")}},
         "/fields/sped: unknown field 'sped' of CtTuning"},
        {"unknown component",
         {{"scenes/a.json", Scene(R"({"name": "A", "components": [{"type": "CtNope"}]})")}},
         "/objects/0/components/0/type: unknown component type 'CtNope'"},
        {"unknown key",
         {{"scenes/a.json", Scene(R"({"name": "A", "colider": {}})")}},
         "/objects/0/colider: unknown key 'colider'"},
        {"unknown channel",
         {{"scenes/a.json", WithTuning(R"("channel": "Nope")")}},
         "unknown channel 'Nope' (not in channels.json)"},
        {"wrong channel kind",
         {{"scenes/a.json", WithTuning(R"("channel": "Started")")}},
         "channel 'Started' is a VoidEvent; the field takes a channel of kind IntEvent"},
        {"dangling absolute path",
         {{"scenes/a.json", WithTuning(R"("target": "/Nobody/Home")")}},
         "path '/Nobody/Home' names no object: no root object 'Nobody'"},
        {"dangling relative path",
         {{"scenes/a.json", WithTuning(R"("anchor": "./C")")}},
         "path './C' names no object: /A has no child 'C'"},
        {"path above the root",
         {{"scenes/a.json", WithTuning(R"("target": "../X")")}},
         "path '../X' goes above the scene root"},
        {"component missing on target",
         {{"scenes/a.json", WithTuning(R"("mesh": "./B")")}},
         "object /A/B has no MeshRenderer"},
        {"ease out of range",
         {{"scenes/a.json", WithTuning(R"("ease": 40)")}},
         "ease 40 out of range 0 to 32"},
        {"unknown ease",
         {{"scenes/a.json", WithTuning(R"("ease": "bouncy")")}},
         "unknown ease 'bouncy'"},
        {"missing required reference",
         {{"scenes/a.json", Scene(R"({"name": "A", "components": [{"type": "CtNeedy"}]})")}},
         "/objects/0/components/0: object /A: CtNeedy.stack is required but not set"},
        {"required reference left empty by a prefab",
         {{"prefabs/needy.json", R"({"name": "N", "components": [{"type": "CtNeedy"}]})"},
          {"scenes/a.json", Scene(R"({"prefab": "needy"})")}},
         "content/scenes/a.json: /objects/0: object /N: CtNeedy.stack is required but not set"},
        {"bad prefab",
         {{"scenes/a.json", Scene(R"({"prefab": "nothing"})")}},
         "/objects/0/prefab: unknown prefab 'nothing' (no file content/prefabs/nothing.json)"},
        {"instance change outside the overrides",
         {{"scenes/a.json", Scene(R"({"prefab": "food", "name": "Other"})")}},
         "/objects/0/name: unknown key 'name' (changes to a prefab instance go under "
         "\"overrides\")"},
        {"prefab name with a path",
         {{"scenes/a.json", Scene(R"({"prefab": "../food"})")}},
         "bad prefab name '../food'"},
        {"prefab override of a missing component",
         {{"scenes/a.json",
           Scene(
               R"({"prefab": "food", "overrides": {"components": {"CtTuning": {"count": 1}}}})")}},
         "/objects/0/overrides/components/CtTuning: object 'Food' of prefab 'food' has no CtTuning "
         "to override"},
        {"prefab override of a missing child",
         {{"scenes/a.json",
           Scene(R"({"prefab": "food", "overrides": {"children": {"Tail": {"active": false}}}})")}},
         "has no child named 'Tail'"},
        {"prefab that contains itself",
         {{"prefabs/loop.json", R"({"name": "L", "children": [{"prefab": "loop"}]})"},
          {"scenes/a.json", Scene(R"({"prefab": "loop"})")}},
         "content/prefabs/loop.json: /children/0/prefab: prefab 'loop' contains itself"},
        {"unknown operation",
         {{"scenes/a.json",
           WithListener("IntListener", "Score", R"({"target": "/S", "operation": "Nope"})")}},
         "/fields/response/0/operation: no component of /S has an operation 'Nope'"},
        {"operation of a component the target lacks",
         {{"scenes/a.json",
           WithListener("IntListener", "Score",
                        R"({"target": "/S", "component": "CtTuning", "operation": "Reset"})")}},
         "object /S has no CtTuning"},
        {"operation that does not fit the channel",
         {{"scenes/a.json", WithListener("VoidListener", "Started",
                                         R"({"target": "/S", "operation": "IncreaseScoreBy"})")}},
         "operation 'IncreaseScoreBy' of CtScorer takes an integer, but the VoidEvent channel "
         "carries no such value"},
        {"int channel bound to a string operation",
         {{"scenes/a.json",
           WithListener("IntListener", "Score", R"({"target": "/S", "operation": "Say"})")}},
         "takes a string, but the IntEvent channel carries an integer"},
        {"sprite listener bound to an integer operation",
         {{"scenes/a.json", WithListener("SpriteListener", "Started",
                                         R"({"target": "/S", "operation": "IncreaseScoreBy"})")}},
         "takes an integer, but the SpriteEvent channel carries an asset"},
        {"stored value for an operation taking a component",
         {{"scenes/a.json",
           WithListener("VoidListener", "Started",
                        R"({"target": "/S", "operation": "Follow", "value": "/S"})")}},
         "operation 'Follow' of CtScorer takes a value that a binding cannot store"},
        {"stored value of the wrong kind",
         {{"scenes/a.json",
           WithListener("VoidListener", "Started",
                        R"({"target": "/S", "operation": "IncreaseScoreBy", "value": "ten"})")}},
         "/fields/response/0/value: operation 'IncreaseScoreBy' of CtScorer takes an integer: "
         "expected an integer, found a string"},
        {"stored number larger than scene data holds",
         {{"scenes/a.json",
           WithListener("VoidListener", "Started",
                        R"({"target": "/S", "operation": "IncreaseScoreBy", "value": 2000000})")}},
         "takes an integer: number out of range -1e+06 to 1e+06"},
        {"stored value for an operation without argument",
         {{"scenes/a.json", WithListener("VoidListener", "Started",
                                         R"({"target": "/S", "operation": "Reset", "value": 1})")}},
         "operation 'Reset' of CtScorer takes no value"},
        {"listener on a channel of another kind",
         {{"scenes/a.json",
           WithListener("IntListener", "Started", R"({"target": "/S", "operation": "Reset"})")}},
         "channel 'Started' is a VoidEvent; the field takes a channel of kind IntEvent"},
        {"blend shape with a value of the wrong kind",
         {{"scenes/a.json",
           Scene(R"({"name": "A", "components": [{"type": "SkinnedMesh", "fields": {
                      "blendShapes": [{"name": "jaw", "select": {"below": "low"}}]}}]})")}},
         "content/scenes/a.json: /objects/0/components/0/fields/blendShapes/0/select/below: "
         "expected a number, found a string"},
        {"animation key without a time",
         {{"scenes/a.json", Scene(R"({"name": "A", "components": [{"type": "Animator", "fields": {
                      "clip": {"tracks": [{"keys": [{"time": 0, "scale": [1, 1, 1]},
                                                    {"scale": [1, 2, 1]}]}]}}}]})")}},
         "/fields/clip/tracks/0/keys/1/time: every key needs a \"time\""},
        {"unknown layer name",
         {{"scenes/a.json", Scene(R"({"name": "A", "layer": "Nowhere"})")}},
         "unknown layer 'Nowhere'"},
        {"layer out of range",
         {{"scenes/a.json", Scene(R"({"name": "A", "layer": 40})")}},
         "layer 40 out of range 0 to 31"},
        {"object without a name",
         {{"scenes/a.json", Scene(R"({"tag": "X"})")}},
         "/objects/0: missing \"name\""},
        {"unknown asset kind",
         {{"channels.json", R"({"channels": {"Score": "IntEvnt"}})"}},
         "content/channels.json: /channels/Score: unknown asset kind 'IntEvnt'"},
        {"component type used as a channel kind",
         {{"channels.json", R"({"channels": {"Score": "CtScorer"}})"}},
         "unknown asset kind 'CtScorer'"},
        {"scene path leaving the folder",
         {{"scenes.json", R"({"scenes": ["../x.json"]})"}},
         "content/scenes.json: /scenes/0: path '../x.json' leaves the content folder"},
        {"absolute scene path",
         {{"scenes.json", R"({"scenes": ["/etc/hostname"]})"}},
         "absolute path '/etc/hostname'"},
        {"missing scene file",
         {{"scenes.json", R"({"scenes": ["scenes/none.json"]})"}},
         "/scenes/0: file not found: content/scenes/none.json"},
        {"too deep nesting",
         {{"scenes/a.json", R"({"objects": )" + Nested(200) + "}"}},
         "content/scenes/a.json: nested deeper than 64 levels"},
        {"too many objects",
         {{"scenes/a.json",
           [] {
               // Starting from one object and adding kMaxObjectsPerBuild more gives 20001, so the
               // first one over the limit has index 20000. The expected text spells these numbers
               // out and has to change along with the constant.
               std::string objects = R"({"name": "A"})";
               for (int i = 0; i < content::kMaxObjectsPerBuild; ++i)
                   objects += R"(, {"name": "A"})";
               return Scene(objects);
           }()}},
         "/objects/20000: more than 20000 objects in one scene or instance"},
        {"too big file",
         {{"scenes/a.json", Scene("") + std::string(5u << 20, ' ')}},
         "file too big"},
        // The last value would win without a word; the first is what the author meant as often.
        {"key given twice",
         {{"scenes/a.json", Scene(R"({"name": "A", "name": "B"})")}},
         "content/scenes/a.json: /objects/0: the key \"name\" is given twice"},
        {"key given twice at the top",
         {{"scenes/a.json", R"({"objects": [], "objects": [{"name": "A"}]})"}},
         "content/scenes/a.json: /: the key \"objects\" is given twice"},
        {"field given twice",
         {{"scenes/a.json", WithTuning(R"("speed": 1, "speed": 2)")}},
         "/objects/0/components/0/fields: the key \"speed\" is given twice"},
        // The pile's sway tuning past where a tall pile still sways by finite amounts.
        {"curviness far below zero",
         {{"scenes/a.json", PlayerTuning(R"("curviness": -1e6)")}},
         "/fields/curviness: number out of range 0 to 4"},
        {"heightCurvinessFactor far below zero",
         {{"scenes/a.json", PlayerTuning(R"("heightCurvinessFactor": -1e6)")}},
         "/fields/heightCurvinessFactor: number out of range 0 to 4"},
        {"heightAmplitudeSensitivity huge",
         {{"scenes/a.json", PlayerTuning(R"("heightAmplitudeSensitivity": 1e6)")}},
         "/fields/heightAmplitudeSensitivity: number out of range 0 to 3"},
        {"wiggliness huge",
         {{"scenes/a.json", PlayerTuning(R"("wiggliness": 1e6)")}},
         "/fields/wiggliness: number out of range 0 to 1"},
        {"wiggliness far below zero",
         {{"scenes/a.json", PlayerTuning(R"("wiggliness": -1e6)")}},
         "/fields/wiggliness: number out of range 0 to 1"},
        {"invalid JSON with its line",
         {{"scenes/a.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}\n"}},
         "content/scenes/a.json: invalid JSON: parse error at line 3"},
    };
}

// The valid content the bad cases write over: one scene with one prefab instance.
class BaseContent : public TempContent {
  public:
    // The cases that write only scenes/a.json rely on what stays from here: the channels Score, an
    // IntEvent, and Started, a VoidEvent, and the prefab food. Changing any of them alters what
    // many rows below mean.
    BaseContent() {
        Write("scenes.json", R"({"scenes": ["scenes/a.json"]})");
        Write("channels.json", kChannels);
        Write("prefabs/food.json", kPrefab);
        Write("scenes/a.json", Scene(R"({"prefab": "food"})"));
    }
    // Every problem that validating the whole folder finds.
    std::string Problems() const { return Join(content::ValidateFiles(root(), {})); }
};

// The bad cases search the report for one fragment and would not notice other problems beside it.
// This test makes sure that the base adds none of its own.
TEST_F(ContentTest, ValidBaseOfTheBadCasesHasNoProblems) {
    EXPECT_EQ(BaseContent().Problems(), "");
}

class BadContent : public ContentTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadContent, IsReportedWithFilePointerAndReason) {
    const BadCase& c = GetParam();
    BaseContent t;
    for (const auto& [path, text] : c.files) t.Write(path, text);
    std::string all = t.Problems();
    // Only a fragment has to match, so a damaged file may give rise to further problems without
    // failing the case. The whole report is printed when the fragment is missing.
    EXPECT_NE(all.find(c.expected), std::string::npos) << all;

    // What validation finds, building finds too: nothing of the scene stays.
    std::vector<Problem> problems;
    auto content = Content::Open(t.root(), problems);
    // Some damage already stops Open, as a scene list leading out of the folder does. There is
    // then no scene to build, and the validation result above is all the case checks.
    if (!content) return;
    Engine e;
    EXPECT_FALSE(content->BuildScene(e, 0, problems));
    EXPECT_NE(Join(problems).find(c.expected), std::string::npos) << Join(problems);
    // A failed build may leave objects in the engine's list for the moment, but none may be
    // active, or it could take part in the frame. They are gone once the step below has run, which
    // is why emptiness is checked only after it.
    for (const auto& o : e.objects()) EXPECT_FALSE(o->activeInHierarchy()) << o->name();
    e.Step(0.02f);
    EXPECT_TRUE(e.objects().empty());
}

// GoogleTest wants names that are unique in the suite and made of letters, digits and underscores.
// The case names contain spaces, so the third argument supplies the test names.
INSTANTIATE_TEST_SUITE_P(Cases, BadContent, ::testing::ValuesIn(BadCases()), testing::CaseName());

// n triggers (or bodies) at one spot make n(n-1)/2 overlapping pairs; the same spread out make
// none; plain colliders make pairs nobody tracks.
struct TriggerPile {
    const char* name;
    int n;
    // Zero puts all of them on one spot. At 3 apart even neighbours do not overlap, so a large
    // count alone must not lead to a refusal.
    float step;  // apart along x
    bool refused;
    // Rows that give only four values take this default and pile up triggers. The others replace
    // the physics part of every object in the pile.
    const char* physics = R"("collider": {"isTrigger": true})";
};

constexpr const char* kDynamicSphere = R"("collider": {"shape": "sphere"}, "rigidBody": {})";
// The limit is 4096 pairs. 100 on one spot make 100 x 99 / 2 = 4950 and are refused; 90 make 4005
// and pass. The 200 plain colliders make 19900 pairs and still pass, because without a trigger or
// a rigid body those pairs do not count.
const TriggerPile kTriggerPiles[] = {
    {"100 on one spot", 100, 0, true},
    {"90 on one spot", 90, 0, false},
    {"2000 spread out", 2000, 3, false},
    {"100 bodies on one spot", 100, 0, true, kDynamicSphere},
    {"2000 bodies spread out", 2000, 3, false, kDynamicSphere},
    {"200 plain colliders on one spot", 200, 0, false, R"("collider": {})"},
};

class TriggersPiled : public ContentTest, public ::testing::WithParamInterface<TriggerPile> {};

TEST_P(TriggersPiled, OnOneSpotAreRefused) {
    const TriggerPile& c = GetParam();
    std::string objects;
    // Every object has the same name, which is why the expected message speaks of "/Zone and
    // /Zone". The farthest one lies at 1999 x 3 = 5997, well inside the range of 1e+06 allowed for
    // positions.
    for (int i = 0; i < c.n; ++i)
        objects += (i ? "," : "") + std::string(R"({"name": "Zone", "transform": {"position": [)") +
                   std::to_string(i * c.step) + ", 0, 0]}, " + c.physics + "}";
    BaseContent t;
    t.Write("scenes/a.json", Scene(objects));
    std::string all = t.Problems();
    // Comparing "was found" with `refused` checks both directions at once: the message must appear
    // for a refused pile and must be absent for an accepted one.
    EXPECT_EQ(all.find("content/scenes/a.json: more than 4096 pairs of overlapping colliders "
                       "with a trigger or a rigid body among them (/Zone and /Zone are one)") !=
                  std::string::npos,
              c.refused)
        << all;
    if (!c.refused) {
        EXPECT_EQ(all, "");
    }
    std::vector<Problem> problems;
    auto content = Content::Open(t.root(), problems);
    // The content opens even when the pile is too dense. The refusal belongs to the scene and
    // comes from BuildScene below, which has to agree with validation.
    ASSERT_TRUE(content);
    Engine e;
    EXPECT_EQ(content->BuildScene(e, 0, problems), !c.refused) << Join(problems);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggersPiled, ::testing::ValuesIn(kTriggerPiles),
                         testing::CaseName());

// `clicks` is the path of the object whose button gets clicked in turn, with "." for the button's
// own object. An empty string leaves onClick without bindings, which ends a chain.
std::string Button(const std::string& name, const std::string& clicks) {
    return R"({"name": ")" + name +
           R"(", "components": [{"type": "UiButton", "fields": {"onClick": [)" +
           (clicks.empty() ? "" : R"({"target": ")" + clicks + R"(", "operation": "Click"})") +
           "]}}]}";
}
// A listener on `channel` whose response makes /R raise "Started".
std::string RaiserAndListener(const std::string& kind, const std::string& channel) {
    // /R raises "Started" whatever the arguments are, so `channel` decides whether the loop
    // closes: listening on "Started" feeds the raise back to the listener, listening on "Score"
    // does not. `kind` has to be the listener type that fits the channel, or the scene fails for
    // another reason.
    return R"({"name": "R", "components": [{"type": "CtRaiser", "fields": {"out": "Started"}}]},
              {"name": "L", "components": [{"type": ")" +
           kind + R"(", "fields": {"gameEvent": ")" + channel +
           R"(", "response": [{"target": "/R", "operation": "Fire"}]}}]})";
}

struct CycleCase {
    const char* name;
    std::string scene;
    std::string expected;  // empty: no problem
};

// The expected text gives the whole loop in order, with the starting point repeated at the end: A
// clicks B and B clicks A reads A -> B -> A. The last two rows look alike but end somewhere, and
// guard against reporting every chain as a cycle.
std::vector<CycleCase> CycleCases() {
    return {
        {"button clicks itself", Scene(Button("B", ".")),
         "binding cycle: /B UiButton.onClick -> /B UiButton.onClick"},
        {"two buttons click each other", Scene(Button("A", "/B") + "," + Button("B", "/A")),
         "binding cycle: /A UiButton.onClick -> /B UiButton.onClick -> /A UiButton.onClick"},
        {"listener raises its own channel", Scene(RaiserAndListener("VoidListener", "Started")),
         "binding cycle: channel 'Started' -> /L VoidListener.response -> channel 'Started'"},
        {"a chain is no cycle",
         Scene(Button("A", "/B") + "," + Button("B", "/C") + "," + Button("C", "")), ""},
        {"listener raising another channel", Scene(RaiserAndListener("IntListener", "Score")), ""},
    };
}

class BindingCycles : public ContentTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(BindingCycles, AreReported) {
    const CycleCase& c = GetParam();
    BaseContent t;
    t.Write("scenes/a.json", c.scene);
    std::string all = t.Problems();
    // A scene without a cycle must validate with no problem at all, so this branch compares the
    // whole report where the other looks for a part of it.
    if (c.expected.empty()) {
        EXPECT_EQ(all, "");
    } else {
        // The file name in front and the " (each raise" behind pin both ends of the path, so a
        // report with additional steps before or after the expected loop does not match.
        EXPECT_NE(all.find("content/scenes/a.json: " + c.expected + " (each raise"),
                  std::string::npos)
            << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BindingCycles, ::testing::ValuesIn(CycleCases()),
                         testing::CaseName());

TEST_F(ContentTest, AllProblemsOfAFileAreReportedTogether) {
    BaseContent t;
    t.Write("scenes/a.json", WithTuning(R"("speed": "fast", "sped": 1, "channel": "Nope")"));
    auto problems = content::ValidateFiles(t.root(), {t.root() / "scenes/a.json"});
    // One wrong type, one unknown field and one unknown channel make three. The exact count shows
    // that checking goes on after the first problem and that none is reported twice.
    EXPECT_EQ(problems.size(), 3u) << Join(problems);
}

TEST_F(ContentTest, SymlinkLeavingTheFolderIsRefused) {
    BaseContent t;
    // The file outside is a valid empty scene, so nothing but its location can be the reason for
    // the refusal.
    std::ofstream(t.outside() / "secret.json") << Scene("");
    // The path in scenes.json has no ".." and looks harmless as text; only following the link
    // shows where it leads. The scenes folder already exists because the base wrote scenes/a.json
    // into it.
    fs::create_symlink(t.outside() / "secret.json", t.root() / "scenes/link.json");
    t.Write("scenes.json", R"({"scenes": ["scenes/link.json"]})");
    std::vector<Problem> problems;
    EXPECT_FALSE(Content::Open(t.root(), problems));
    EXPECT_NE(Join(problems).find("path 'scenes/link.json' leads outside the content folder"),
              std::string::npos)
        << Join(problems);
}

TEST_F(ContentTest, PrefabCheckedAloneLeavesScenePathsToItsPlacement) {
    BaseContent t;
    // Both paths lead out of the prefab: "/Hud" starts at a root of the scene and "../Holder" at
    // the parent it will be placed under. Neither can be judged before the prefab has a place.
    t.Write(
        "prefabs/aimed.json",
        R"({"name": "Aimed", "components": [{"type": "CtTuning", "fields": {"target": "/Hud", "anchor": "../Holder"}}]})");
    EXPECT_EQ(Join(content::ValidateFiles(t.root(), {t.root() / "prefabs/aimed.json"})), "");

    std::vector<Problem> problems;
    auto content = Content::Open(t.root(), problems);
    ASSERT_TRUE(content) << Join(problems);
    Engine e;
    // Here the prefab is placed in an empty engine, so its paths can be judged and fail. The
    // instance is refused as a whole and does not come back with empty references.
    EXPECT_EQ(content->Instantiate(e, "aimed", nullptr, problems), nullptr);
    EXPECT_NE(Join(problems).find("no root object 'Hud'"), std::string::npos) << Join(problems);

    problems.clear();
    SceneObject& hud = e.CreateObject("Hud");
    SceneObject& holder = e.CreateObject("Holder", &hud.transform());
    // Placed under Hud, both paths resolve against live objects: "/Hud" is the root, and
    // "../Holder" goes up from Aimed to Hud and down to its child Holder.
    SceneObject* aimed = content->Instantiate(e, "aimed", &hud.transform(), problems);
    ASSERT_TRUE(aimed) << Join(problems);
    EXPECT_EQ(aimed->GetComponent<Tuning>()->target.get(), &hud);
    EXPECT_EQ(aimed->GetComponent<Tuning>()->anchor.get(), &holder.transform());
}

// Random damage to a valid scene: every result is a list of problems or a scene, never a crash.
TEST_F(ContentTest, RandomlyDamagedScenesNeverCrash) {
    std::ifstream in(Fixture("basic/scenes/main.json"));
    // The extra parentheses around the first argument keep the line from being read as the
    // declaration of a function.
    std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json doc = nlohmann::json::parse(original);
    std::vector<nlohmann::json::json_pointer> pointers;
    auto flat = doc.flatten();
    for (auto it = flat.begin(); it != flat.end(); ++it) {
        nlohmann::json::json_pointer p(it.key());
        // flatten lists only the leaves, so each pointer is followed upward to let whole objects
        // and arrays be damaged too. "/objects/0/name" adds itself, "/objects/0" and "/objects". A
        // container is added once for each leaf below it and so is picked more often; the document
        // root is left out.
        for (; !p.empty(); p = p.parent_pointer()) pointers.push_back(p);
    }
    // Besides wrong types and huge numbers there are values that are right in some other place,
    // such as paths, channel names, a prefab and a binding. These can get past a plain type check
    // and reach the code that resolves references.
    const std::vector<nlohmann::json> junk = {
        nullptr,
        true,
        -1,
        0,
        3.5,
        1e300,
        99999999999,
        "",
        "/",
        "..",
        "/Hud",
        "./..",
        "Score",
        "Started",
        "food",
        nlohmann::json::array(),
        nlohmann::json::object(),
        {1, 2, 3},
        {{"prefab", "food"}},
        {{"target", "/Hud/Score"}, {"operation", "Say"}, {"value", 1}}};

    TempContent t;
    t.CopyFrom(Fixture("basic"));
    // The seed is fixed and the numbers are reduced with % instead of a library distribution,
    // whose results may differ between implementations. A failing round therefore comes back on
    // every run with the same fixture.
    std::mt19937 rng(1234);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        // A third of the rounds, 100 of 300, damage the text and mostly try the parser. The rest
        // damage the parsed document, which stays well-formed JSON and gets through to the checks
        // of its content.
        if (round % 3 == 0) {
            text = original;
            for (int k = 0; k < 3; ++k) {
                size_t at = rng() % text.size();
                // Mostly the characters that give JSON its structure, so a single insertion is
                // likely to matter. The "- 1" below leaves out the terminating zero of the array.
                const char alphabet[] = "{}[]\",:0-./a ";
                if (rng() % 2)
                    text.erase(at, 1);
                else
                    text.insert(at, 1, alphabet[rng() % (sizeof(alphabet) - 1)]);
            }
        } else {
            // Each round starts from a fresh copy, so damage does not add up over the rounds.
            nlohmann::json damaged = doc;
            for (int k = 0; k < 2; ++k) {
                const auto& p = pointers[rng() % pointers.size()];
                // The first replacement may have removed the place the second pointer names, for
                // instance by turning an object into a number. Writing through such a pointer
                // could throw or create new entries, so it is skipped.
                if (damaged.contains(p)) damaged[p] = junk[rng() % junk.size()];
            }
            text = damaged.dump();
        }
        t.Write("scenes/main.json", text);
        auto problems = content::ValidateFiles(t.root(), {});
        std::vector<Problem> more;
        auto content = Content::Open(t.root(), more);
        // Opening has to succeed in every round, since the scene list, the channels and the
        // prefabs stay intact. A damaged scene shows up in BuildScene.
        ASSERT_TRUE(content) << Join(more);
        Engine e;
        bool built = content->BuildScene(e, 0, more);
        // A build that fails without giving a reason breaks this, and so does one that reports a
        // problem and still claims success.
        EXPECT_EQ(built, more.empty());
        // Runs one frame on whatever came out, so that a scene accepted with odd values is also
        // updated once and the remains of a refused one are cleared away.
        e.Step(0.02f);
    }
}

}  // namespace
}  // namespace gobble
