#pragma once
// `gobble play --record FILE`: the run's pointer input as an input script that
// `gobble simulate --input FILE` replays. The file starts with comment lines: the scene, seed,
// frame time and frame count to replay with, the window it was played in, the command line
// that replays it, and the summary the window run ended with (docs/trace.md).
#ifdef GOBBLE_HAS_DESKTOP
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/cli.h"
#include "app/run_summary.h"
#include "desktop/pointer_recorder.h"

namespace gobble::app {

class Recording {
  public:
    // Opens `options.play.recordFile` for writing (false, with a message, if it cannot be) and
    // watches how the run ends. Call before the first scene loads.
    bool Open(const Options& options, Engine& engine);
    bool active() const { return file_ != nullptr; }
    // Follows the run after each frame, as simulate does, so the summaries agree.
    void AfterFrame(Engine& engine) { watch_.AfterFrame(engine); }
    desktop::PointerRecorder* recorder() { return active() ? &recorder_ : nullptr; }
    // After the window closed, before the launch's quit: the run's summary.
    void Stop(Engine& engine);
    // After the quit (which saves the score): writes the file. False if it could not.
    bool Write(Engine& engine);

    // The file's text: header comments, then the script lines.
    static std::string Text(const Options& options, const desktop::PointerRecorder& recorder,
                            const nlohmann::json& summary);

  private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    Options options_;
    desktop::PointerRecorder recorder_;
    OutcomeWatch watch_;
    nlohmann::json summary_;
};

}  // namespace gobble::app
#endif
