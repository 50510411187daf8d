#include "app/simulate.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "app/input_commands.h"
#include "app/launch.h"
#include "app/recording_header.h"
#include "app/run_summary.h"
#include "app/stop_signals.h"
#include "app/trace.h"
#include "bot/autoplay.h"
#include "platform/content/content.h"
#include "platform/input/input_script.h"

namespace gobble::app {

int Simulate(const Options& given) {
    // Without --data-dir a run starts from a fresh save and leaves no trace, even when stopped.
    Options o = given;
    StopSignals stop;
    ScratchDir scratch("gobble-simulate");
    // A recording says how it was played: what the command line leaves out is taken from it.
    if (o.inputFile) {
        std::vector<std::string> taken = TakeFromHeader(ReadRecordingHeader(*o.inputFile), o);
        if (!taken.empty()) {
            std::string list;
            for (const std::string& t : taken) list += (list.empty() ? "" : ", ") + t;
            std::fprintf(stderr, "gobble: %s: from the recording's header: %s\n",
                         o.inputFile->c_str(), list.c_str());
        }
        if (!o.frames && o.seconds && *o.seconds / o.dt > double(kMaxFrames)) {
            std::fprintf(stderr,
                         "gobble: --seconds over the recording's frame time makes too "
                         "many frames (at most %ld)\n",
                         kMaxFrames);
            return kExitUsage;
        }
    }
    if (!o.dataDir) {
        if (scratch.path().empty()) {
            std::fputs("gobble: cannot make a temporary data directory (give --data-dir DIR)\n",
                       stderr);
            return kExitFailure;
        }
        o.dataDir = scratch.path().string();
    }
    std::unique_ptr<PointerInput> pointer;
    InputScriptPointer* script = nullptr;  // the pointer, when it plays a script
    if (o.inputFile) {
        try {
            auto scripted = std::make_unique<InputScriptPointer>(LoadInputScript(*o.inputFile));
            script = scripted.get();
            pointer = std::move(scripted);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "gobble: %s\n", e.what());
            return 2;
        }
    }
    // Both outlive the engine, which may raise on them while tearing down.
    OutcomeWatch watch;
    TraceFile trace;
    if (!trace.Open(o.traceFile)) return kExitUsage;
    Launch launch;
    trace.Tap(launch);
    if (int code = launch.Prepare(o, pointer.get()); code != 0) return code;
    Engine& engine = launch.engine();
    if (o.bot) {
        // The built-in player, on a screen of the desktop window's default size.
        pointer = std::make_unique<bot::AutoplayPointer>(engine, Vec2(540, 960));
        engine.SetPointerInput(pointer.get());
    }

    // The trace first, so that it sees each raise before the scene's listeners react to it.
    trace.Attach(engine);
    watch.Attach(engine);
    if (!launch.Start(o.scene)) return 2;
    trace.AfterLoad();

    long frames = o.frames ? *o.frames : long(std::llround((o.seconds ? *o.seconds : 10.0) / o.dt));
    const float dt = float(o.dt);
    const long progressEvery = frames >= 60000 ? frames / 10 : 0;
    long ran = 0;
    for (; ran < frames && !stop.caught(); ++ran) {
        const long i = ran;
        if (script) RunDueInputCommands(engine, *script, *o.inputFile);
        engine.Step(dt);
        watch.AfterFrame(engine);
        trace.EndStep();
        if (progressEvery && (i + 1) % progressEvery == 0)
            std::fprintf(stderr, "gobble: %ld of %ld frames\n", i + 1, frames);
    }

    if (stop.caught()) {
        // Stopped from outside: the save is kept as at a quit; there is no summary to give.
        watch.Detach();
        launch.Quit();
        trace.Finish();
        std::fprintf(stderr, "gobble: stopped by %s after %ld of %ld frames\n",
                     StopSignals::Name(stop.caught()), ran, frames);
        return 128 + stop.caught();
    }
    nlohmann::json summary = Summarize(engine, frames, watch);
    watch.Detach();
    launch.Quit();
    if (!trace.Finish()) return kExitFailure;
    AddScore(summary, engine);
    std::printf("%s\n", summary.dump().c_str());
    return 0;
}

int Validate(const Options& o) {
    namespace fs = std::filesystem;
    // A folder stands for every .json file in it and below; nothing named, the whole content.
    std::vector<fs::path> files;
    for (const std::string& name : o.files) {
        std::error_code ec;
        // A path that does not exist also counts as a file here and is left to ValidateFiles.
        if (!fs::is_directory(name, ec)) {
            files.emplace_back(name);
            continue;
        }
        std::vector<fs::path> found;
        // With error codes instead of exceptions, a folder that cannot be read ends the walk with
        // `ec` set, which is reported below.
        for (auto it = fs::recursive_directory_iterator(name, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".json")
                found.push_back(it->path());
        if (ec || found.empty()) {
            std::fprintf(stderr, "gobble validate: %s: %s\n", name.c_str(),
                         ec ? ec.message().c_str() : "no .json files in this folder");
            return kExitUsage;
        }
        // Directory order is unspecified; sorting keeps the report stable. Folders stay in the
        // order given.
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    // The content the files belong to: --content, else the folder holding them, else the
    // program's own.
    fs::path root;
    std::error_code ec;
    // The first path decides the root for all of them. A folder gets a made-up child, `levels`
    // becoming `levels/-`, so that the search starts from a path inside it.
    if (!o.contentDir && !files.empty())
        root = content::FindContentRoot(
            fs::is_directory(o.files[0], ec) ? fs::path(o.files[0]) / "-" : files[0]);
    // With --content the root is still empty here, so FindContent settles that case too.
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
