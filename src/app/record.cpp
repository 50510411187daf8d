/*
 * Writes a played run out as a replayable input script. Open claims the file and attaches the
 * outcome watch, the recorder gathers pointer input while the run lasts, Stop takes the summary
 * while the scene still exists, and Write adds the saved score and puts the text in the file. The
 * calls must come in that order, with the launch's quit between Stop and Write. Without a record
 * file they succeed or do nothing.
 */
#ifdef GOBBLE_HAS_DESKTOP
#include "app/record.h"

#include <cerrno>
#include <cstring>

#include "platform/number_text.h"

namespace gobble::app {

// The frame time of a recorded run (the player's fixed step).
constexpr float kRecordedFrameTime = 1.0f / 60;

bool Recording::Open(const Options& options, Engine& engine) {
    if (!options.play.recordFile) return true;
    const std::string& path = *options.play.recordFile;
    // Opened before play rather than at the end, so an unwritable path is reported before a run is
    // lost to it. Mode "w" empties an existing file at once.
    file_.reset(std::fopen(path.c_str(), "w"));
    if (!file_) {
        std::fprintf(stderr, "gobble: cannot write the recording %s: %s\n", path.c_str(),
                     std::strerror(errno));
        return false;
    }
    // A copy is kept because Write needs the scene, seed and window size after the run is over.
    options_ = options;
    watch_.Attach(engine);
    return true;
}

void Recording::Stop(Engine& engine) {
    if (!active()) return;
    // Reads the runner and level manager from the live scene, which the quit destroys.
    summary_ = Summarize(engine, long(recorder_.frames()), watch_);
    watch_.Detach();
}

bool Recording::Write(Engine& engine) {
    if (!active()) return true;
    // The score is read this late because the quit is what saves it.
    AddScore(summary_, engine);
    const std::string text = Text(options_, recorder_, summary_);
    bool ok = std::fwrite(text.data(), 1, text.size(), file_.get()) == text.size();
    // fclose flushes buffered data, so a full disk may show up only here; it stands first in the
    // && so that it runs even after a short write. release() keeps Closer from closing the file
    // again, and leaves the recording inactive, so a second Write returns true without writing.
    ok = std::fclose(file_.release()) == 0 && ok;
    if (!ok)
        std::fprintf(stderr, "gobble: could not write the recording %s\n",
                     options_.play.recordFile->c_str());
    else if (recorder_.notes() > 0)
        std::fprintf(stderr,
                     "gobble: %s: %d HUD button press%s, which a replay does not repeat (from "
                     "frame %llu on the replay may differ)\n",
                     options_.play.recordFile->c_str(), recorder_.notes(),
                     recorder_.notes() == 1 ? "" : "es",
                     (unsigned long long)recorder_.firstNoteFrame());
    return ok;
}

std::string Recording::Text(const Options& o, const desktop::PointerRecorder& recorder,
                            const nlohmann::json& summary) {
    char dt[33];
    *WriteShortestFloat(dt, kRecordedFrameTime) = '\0';
    // The same default as Launch::Start, so the replay command names the scene that was really
    // loaded.
    const int scene = o.scene.value_or(0);
    const std::string frames = std::to_string(recorder.frames());
    std::string t;
    t += "# gobble recording: the pointer input of one run of 'gobble play', in pixels of the\n";
    t += "# 540x960 reference screen (origin bottom-left), frames counted from 1.\n";
    t += "# scene: " + std::to_string(scene) + "\n";
    t += "# seed: " + std::to_string(o.seed) + "\n";
    t += std::string("# frame time: ") + dt + "\n";
    t += "# frames: " + frames + "\n";
    t += "# window: " + std::to_string(o.play.width) + "x" + std::to_string(o.play.height) +
         (o.play.autoplay ? ", autoplay" : "") + "\n";
    t += "# replay from the save this run started from (a fresh one for a fresh one):\n";
    t += "#   gobble simulate --input FILE --scene " + std::to_string(scene) + " --seed " +
         std::to_string(o.seed) + " --dt " + dt + " --frames " + frames + "\n";
    // dump() without an indent gives a single line, which keeps the whole summary behind one
    // comment sign.
    t += "# summary: " + summary.dump() + "\n";
    if (recorder.notes() > 0)
        t += "# HUD presses: " + std::to_string(recorder.notes()) +
             " (comments below; a replay does not repeat them, so it follows this run only up to "
             "frame " +
             std::to_string(recorder.firstNoteFrame()) + ")\n";
    t += recorder.script();
    return t;
}

}  // namespace gobble::app
#endif
