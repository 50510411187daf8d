#include "app/simulate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/launch.h"
#ifdef GOBBLE_HAS_DESKTOP
#include "desktop/autoplay.h"
#endif
#include "channels/listeners.h"
#include "platform/content/content.h"
#include "platform/input/input_script.h"
#include "runner/player_controller.h"
#include "level/level_manager.h"

namespace gobble::app {

namespace {

// Watches the channels that end a level, so the summary can tell how the run ended and which
// multiplier the finale reached. A level counts as complete once its level flow has completed
// it, which is looked at after the frame in which LevelComplete went out.
struct OutcomeWatch {
    std::string outcome = "running";
    bool completeRaised = false;
    int lastMouthOpened = 0;
    int multiplier = 0;  // the final mouth; 0 until a finale finds it
    static void OnComplete(void* self, const Void&) {
        static_cast<OutcomeWatch*>(self)->completeRaised = true;
    }
    static void OnFailed(void* self, const Void&) {
        auto* w = static_cast<OutcomeWatch*>(self);
        if (w->outcome == "running") w->outcome = "failed";
    }
    // The finale opens mouths 1, 2, ... M, and announces the final one after opening it.
    static void OnMouthOpened(void* self, const int& k) {
        static_cast<OutcomeWatch*>(self)->lastMouthOpened = k;
    }
    static void OnFinalMultiplier(void* self, const Void&) {
        auto* w = static_cast<OutcomeWatch*>(self);
        w->multiplier = w->lastMouthOpened;
    }
};

template <class T>
T* FindInScene(Engine& engine) {
    for (const auto& o : engine.objects())
        if (!o->destroyPending())
            if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace

int Simulate(const Options& given) {
    // Without --data-dir a run starts from a fresh save and leaves no trace.
    Options o = given;
    ScratchDir scratch("gobble-simulate");
    if (!o.dataDir) {
        if (scratch.path().empty()) {
            std::fputs("gobble: cannot make a temporary data directory (give --data-dir DIR)\n",
                       stderr);
            return kExitFailure;
        }
        o.dataDir = scratch.path().string();
    }
    std::unique_ptr<PointerInput> pointer;
    if (o.inputFile) {
        try {
            pointer = std::make_unique<InputScriptPointer>(LoadInputScript(*o.inputFile));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gobble: %s\n", e.what());
            return 2;
        }
    }
    OutcomeWatch watch;  // outlives the engine, which may raise on it while tearing down
    Launch launch;
    if (int code = launch.Prepare(o, pointer.get()); code != 0) return code;
    Engine& engine = launch.engine();
    if (o.bot) {
#ifdef GOBBLE_HAS_DESKTOP
        // The desktop player's autoplay, on a screen of the default window size.
        pointer = std::make_unique<desktop::AutoplayPointer>(engine, Vec2(540, 960));
        engine.SetPointerInput(pointer.get());
#else
        std::fputs("gobble: --bot needs the desktop player, which this build lacks\n", stderr);
        return 2;
#endif
    }

    auto* complete = engine.assets().FindAs<VoidEvent>("LevelComplete");
    auto* failed = engine.assets().FindAs<VoidEvent>("LevelFailed");
    auto* opened = engine.assets().FindAs<IntEvent>("OpenEaterMouth");
    auto* finalMouth = engine.assets().FindAs<VoidEvent>("ReachedFinalMultiplier");
    if (complete) complete->AddListener({&watch, &OutcomeWatch::OnComplete});
    if (failed) failed->AddListener({&watch, &OutcomeWatch::OnFailed});
    if (opened) opened->AddListener({&watch, &OutcomeWatch::OnMouthOpened});
    if (finalMouth) finalMouth->AddListener({&watch, &OutcomeWatch::OnFinalMultiplier});

    if (!launch.Start(o.scene)) return 2;

    long frames = o.frames ? *o.frames
                           : long(std::llround((o.seconds ? *o.seconds : 10.0) / o.dt));
    const float dt = float(o.dt);
    const long progressEvery = frames >= 60000 ? frames / 10 : 0;
    // Game time at which the run ended (finish line or a fall) and at which the outcome came;
    // the pile the runner brought to the finish, as the frame before the run ended left it (the
    // finale takes the pile off the head in the frame it begins).
    double runEnded = -1, outcomeCame = -1;
    int pile = 0, pileAtEnd = 0;
    for (long i = 0; i < frames; ++i) {
        engine.Step(dt);
        const double now = double(i + 1) * o.dt;
        if (runEnded < 0) {
            if (PlayerController* r = FindInScene<PlayerController>(engine)) {
                if (r->gameOver) {
                    runEnded = now;
                    pileAtEnd = pile;
                }
                pile = r->stackHeight;
            }
        }
        if (watch.completeRaised) {
            watch.completeRaised = false;
            const LevelManager* flow = FindInScene<LevelManager>(engine);
            if (flow && flow->levelCompleted() && watch.outcome == "running")
                watch.outcome = "complete";
        }
        if (outcomeCame < 0 && watch.outcome != "running") outcomeCame = now;
        if (progressEvery && (i + 1) % progressEvery == 0)
            std::fprintf(stderr, "gobble: %ld of %ld frames\n", i + 1, frames);
    }

    nlohmann::json summary;
    summary["scene"] = engine.activeSceneIndex();
    LevelManager* level = FindInScene<LevelManager>(engine);
    // Before its first frame a level's manager has not read its number yet.
    summary["level"] = level && level->currentLevelNumber > 0 ? level->currentLevelNumber
                                                              : engine.prefs().GetInt("NewLevel", 1);
    summary["frames"] = frames;
    summary["outcome"] = watch.outcome;
    summary["multiplier"] = watch.multiplier;
    summary["runEndedAt"] = runEnded < 0 ? nlohmann::json() : nlohmann::json(runEnded);
    summary["pileAtEnd"] = pileAtEnd;
    summary["outcomeAt"] = outcomeCame < 0 ? nlohmann::json() : nlohmann::json(outcomeCame);
    PlayerController* runner = FindInScene<PlayerController>(engine);
    summary["stackHeight"] = runner ? runner->stackHeight : 0;
    Vec3 at{0, 0, 0};
    if (runner && runner->playerMain) at = runner->playerMain->transform().position();
    summary["runner"] = {{"x", at.x}, {"y", at.y}, {"z", at.z}};

    if (complete) complete->RemoveListener({&watch, &OutcomeWatch::OnComplete});
    if (failed) failed->RemoveListener({&watch, &OutcomeWatch::OnFailed});
    if (opened) opened->RemoveListener({&watch, &OutcomeWatch::OnMouthOpened});
    if (finalMouth) finalMouth->RemoveListener({&watch, &OutcomeWatch::OnFinalMultiplier});
    launch.Quit();
    summary["score"] = engine.prefs().GetInt("score", 0);
    std::printf("%s\n", summary.dump().c_str());
    return 0;
}

int Validate(const Options& o) {
    namespace fs = std::filesystem;
    // A folder stands for every .json file in it and below; nothing named, the whole content.
    std::vector<fs::path> files;
    for (const std::string& name : o.files) {
        std::error_code ec;
        if (!fs::is_directory(name, ec)) {
            files.emplace_back(name);
            continue;
        }
        std::vector<fs::path> found;
        for (auto it = fs::recursive_directory_iterator(name, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json")
                found.push_back(it->path());
        if (ec || found.empty()) {
            std::fprintf(stderr, "gobble validate: %s: %s\n", name.c_str(),
                         ec ? ec.message().c_str() : "no .json files in this folder");
            return kExitUsage;
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    // The content the files belong to: --content, else the folder holding them, else the
    // program's own.
    fs::path root;
    std::error_code ec;
    if (!o.contentDir && !files.empty())
        root = content::FindContentRoot(fs::is_directory(o.files[0], ec) ? fs::path(o.files[0]) / "-"
                                                                         : files[0]);
    if (root.empty() || !fs::is_regular_file(root / "scenes.json", ec)) root = FindContent(o);
    std::vector<content::Problem> problems = content::ValidateFiles(root, files);
    content::PrintProblems(stdout, problems);
    if (!problems.empty()) {
        std::fprintf(stderr, "gobble: %zu problem%s\n", problems.size(),
                     problems.size() == 1 ? "" : "s");
        return kExitUsage;
    }
    if (files.empty())
        std::printf("ok: the content in %s\n", root.string().c_str());
    else
        std::printf("ok: %zu file%s\n", files.size(), files.size() == 1 ? "" : "s");
    return kExitOk;
}

}  // namespace gobble::app
