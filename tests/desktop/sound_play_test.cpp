// The effect log of a real window run (on a virtual display when there is none): the sounds of
// level 5 played by the built-in player, in frame order, with nothing else on the output but
// the one note about a missing audio device.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "app/launch.h"
#include "support/run_gobble.h"

namespace gobble::desktop {
namespace {

TEST(SoundInAWindow, AScriptedRunLogsItsEffectsInOrder) {
    if (!testing::HaveDisplay() && !testing::HaveXvfb())
        GTEST_SKIP() << "needs a display or xvfb-run (tools/setup)";
    app::ScratchDir data("gobble-sound-play");
    // Screenshots make the run go as fast as it can draw instead of at the display's rate.
    const std::string dir = "'" + data.path().string() + "'";
    testing::RunResult r = testing::RunWindowed(
        "--scene 5 --autoplay --exit-after 14 --size 270x480 --verbose --data-dir " + dir +
        " --screenshot " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.out;

    std::istringstream lines(r.out);
    std::set<std::string> effects;
    unsigned long long last = 0;
    int notes = 0;
    for (std::string line; std::getline(lines, line);) {
        unsigned long long frame = 0;
        char effect[64] = {};
        if (std::sscanf(line.c_str(), "sound: frame %llu %63s", &frame, effect) == 2) {
            EXPECT_GE(frame, last) << line;
            last = frame;
            effects.insert(effect);
        } else {
            EXPECT_EQ(line.rfind("gobble: no audio device (", 0), 0u) << "unexpected: " << line;
            ++notes;
        }
    }
    EXPECT_LE(notes, 1);
    for (const char* e : {"pickup", "stealer-warning", "sauce-right"})
        EXPECT_TRUE(effects.count(e)) << e << "\n" << r.out;
}

}  // namespace
}  // namespace gobble::desktop
