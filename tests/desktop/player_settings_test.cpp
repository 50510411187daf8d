/*
 * Checks how the player's settings survive from one launch to the next and what happens when their
 * file can't be used. Apart from the table of folder rules, the tests work in a scratch folder,
 * and persistence is shown by building a second SettingsFile on the same folder, so a value can
 * only have come through the disk. Damaged and unsuitable files go straight to
 * PlayerSettings::Read, which gives defaults and an error text. Two tests run the whole program as
 * a child process with its config under the scratch folder, then read back what it left there.
 */
#include "desktop/player_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/launch.h"
#include "support/case_name.h"
#include "support/run_gobble.h"

namespace gobble::desktop {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of the statement, so the text is on disk before the
// caller goes on. It replaces earlier content and doesn't create folders: the parent must exist.
void Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// A file that is absent or empty gives an empty string, which PngSize relies on.
std::string Read(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST(PlayerSettings, EverySettingIsKeptBetweenLaunches) {
    app::ScratchDir dir("gobble-settings");
    // Neither level exists yet, so the first save has to create both.
    const fs::path config = dir.path() / "config" / "gobble-run";
    {
        SettingsFile first(config);
        EXPECT_FALSE(first.muted()) << "sound is on at first";
        EXPECT_EQ(first.musicVolume(), 100);
        EXPECT_EQ(first.effectsVolume(), 100);
        EXPECT_FALSE(first.fullScreen());
        EXPECT_EQ(first.maxFps(), 0) << "the display's rate";
        EXPECT_FALSE(fs::exists(config)) << "nothing is written before a change";
        first.SetMuted(true);
        first.SetMusicVolume(30);
        first.SetEffectsVolume(140);  // clamped
        first.SetFullScreen(true);
        first.SetMaxFps(144);
    }
    SettingsFile again(config);
    EXPECT_TRUE(again.muted());
    EXPECT_EQ(again.musicVolume(), 30);
    EXPECT_EQ(again.effectsVolume(), 100);
    EXPECT_TRUE(again.fullScreen());
    EXPECT_EQ(again.maxFps(), 144);
    EXPECT_FALSE(fs::exists(config / "settings.json.tmp"));
}

// The mute choice of older versions, in the data folder, moves to the config folder once.
TEST(PlayerSettings, TheOldFileInTheDataFolderIsReadOnceAndMoved) {
    app::ScratchDir dir("gobble-settings");
    const fs::path data = dir.path() / "data", config = dir.path() / "config";
    fs::create_directories(data);
    Write(data / kOldSettingsFile, "{\"muted\": true}\n");
    // No setter is called on this temporary, so constructing it must be enough to read the old
    // file and move it.
    EXPECT_TRUE(SettingsFile(config, data).muted());
    EXPECT_FALSE(fs::exists(data / kOldSettingsFile)) << "moved, not copied";
    EXPECT_TRUE(fs::exists(config / kSettingsFile));
    // A settings file already there wins over an old file that turns up later.
    Write(data / kOldSettingsFile, "{\"muted\": false}\n");
    EXPECT_TRUE(SettingsFile(config, data).muted());
}

TEST(PlayerSettings, TheConfigFolderFollowsTheBaseDirectoryRules) {
    struct Case {
        // Null means the variable is unset, which differs from set but empty. A relative path
        // counts as no path, so that row falls back to the home folder.
        const char* xdg;
        const char* home;
        const char* dir;
    } cases[] = {
        {"/x/config", "/home/p", "/x/config/gobble-run"},
        {"", "/home/p", "/home/p/.config/gobble-run"},
        {"relative/config", "/home/p", "/home/p/.config/gobble-run"},
        {nullptr, nullptr, ""},
    };
    // Copied into strings because setenv and unsetenv may invalidate the pointer getenv gave.
    // Empty stands for unset when the values are put back.
    const std::string savedXdg =
        std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    const std::string savedHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    for (const Case& c : cases) {
        c.xdg ? setenv("XDG_CONFIG_HOME", c.xdg, 1) : unsetenv("XDG_CONFIG_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        // A non-fatal check, so a failing row still reaches the lines that restore the environment
        // for later tests.
        EXPECT_EQ(SettingsDir(), fs::path(c.dir)) << (c.xdg ? c.xdg : "(unset)");
    }
    savedXdg.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    savedHome.empty() ? unsetenv("HOME") : setenv("HOME", savedHome.c_str(), 1);
}

struct BadFile {
    const char* name;
    const char* text;
    // A fragment the error must contain: the path of the offending key, or a phrase about the file
    // as a whole.
    const char* reason;
};

class DamagedSettings : public ::testing::TestWithParam<BadFile> {};

// A damaged value gives its default and says why; the other values are still read.
TEST_P(DamagedSettings, GiveTheDefaultsAndSayWhy) {
    app::ScratchDir dir("gobble-settings");
    Write(dir.path() / kSettingsFile, GetParam().text);
    std::string error;
    PlayerSettings s = PlayerSettings::Read(dir.path() / kSettingsFile, error);
    EXPECT_FALSE(s.muted);
    EXPECT_EQ(s.musicVolume, 100);
    // A bad value is dropped, not pulled to the nearest limit as a setter does: 5000 reads as 0.
    EXPECT_EQ(s.maxFps, 0);
    EXPECT_NE(error.find("settings.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettings,
    ::testing::Values(BadFile{"CutShort", "{\"muted\": tru", "not a JSON object"},
                      BadFile{"NotAnObject", "[true]", "not a JSON object"},
                      BadFile{"MutedNotABoolean", "{\"muted\": \"yes\"}", "/muted"},
                      BadFile{"VolumeOutOfRange", "{\"musicVolume\": 250}", "/musicVolume"},
                      BadFile{"VolumeNotWhole", "{\"musicVolume\": 0.5}", "/musicVolume"},
                      BadFile{"FrameCapTooHigh", "{\"maxFps\": 5000}", "/maxFps"}),
    gobble::testing::CaseName());

TEST(PlayerSettings, AHugeFileIsNotRead) {
    app::ScratchDir dir("gobble-settings");
    // The text is valid JSON of 24 + 70000 + 2 = 70026 bytes with muted true, so reading false
    // shows that the size alone ruled it out.
    Write(dir.path() / kSettingsFile,
          "{\"muted\": true, \"pad\": \"" + std::string(70000, 'x') + "\"}");
    std::string error;
    EXPECT_FALSE(PlayerSettings::Read(dir.path() / kSettingsFile, error).muted);
    EXPECT_NE(error.find("is larger than 65536 bytes"), std::string::npos) << error;
}

// A FIFO would hang the launch on its read, a link to a device feed it without end: neither is
// read.
TEST(PlayerSettings, WhatIsNotAFileIsNotRead) {
    for (const char* kind : {"fifo", "/dev/zero"}) {
        SCOPED_TRACE(kind);
        app::ScratchDir dir("gobble-settings");
        const fs::path file = dir.path() / kSettingsFile;
        if (std::string(kind) == "fifo")
            ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
        else
            fs::create_symlink(kind, file);
        std::string error;
        EXPECT_FALSE(PlayerSettings::Read(file, error).muted);
        EXPECT_NE(error.find("not a file"), std::string::npos) << error;
    }
}

// A config folder that cannot be written: the changes hold for the launch, and it says so once.
TEST(PlayerSettings, AnUnwritableFolderKeepsTheChangeForThisLaunch) {
    app::ScratchDir dir("gobble-settings");
    // A plain file stands where a parent folder is needed, so creating the folder fails even for
    // root, whom permission bits wouldn't stop.
    Write(dir.path() / "file", "");
    SettingsFile s(dir.path() / "file" / "gobble-run");
    ::testing::internal::CaptureStderr();
    s.SetMusicVolume(40);
    s.SetMusicVolume(20);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.musicVolume(), 20);
    EXPECT_NE(said.find("for this launch only"), std::string::npos) << said;
    // The first newline must be the last character, so two failed saves gave one line. Empty
    // output would also pass, as npos equals size() - 1 when the size is 0; the check above
    // excludes that.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "once: " << said;
}

// The width and height a PNG file says it has (its header), or 0 x 0.
std::pair<int, int> PngSize(const fs::path& file) {
    const std::string png = Read(file);
    // Width and height are the big-endian words at bytes 16 and 20, so the header is needed up to
    // byte 24.
    if (png.size() < 24) return {0, 0};
    auto at = [&](size_t i) {
        // 500 is stored as 00 00 01 F4: 1 << 8 | 244. Without the uint8_t cast a signed char would
        // turn F4 into -12 and its sign bits would swamp the result.
        return int(uint8_t(png[i])) << 24 | int(uint8_t(png[i + 1])) << 16 |
               int(uint8_t(png[i + 2])) << 8 | int(uint8_t(png[i + 3]));
    };
    return {at(16), at(20)};
}

// A size asked for on the command line opens a window of that size even when the player's
// settings remember full screen, and the remembered choice is kept for the next launch.
TEST(PlayerSettings, ASizeGivenOpensAWindowWhereFullScreenIsRemembered) {
    if (!gobble::testing::HaveDisplay() && !gobble::testing::HaveXvfb())
        GTEST_FAIL() << "a window needs a display or xvfb-run (tools/setup)";
    app::ScratchDir dir("gobble-settings");
    // Saved before the child starts. The child is given the parent folder and looks in gobble-run
    // below it.
    SettingsFile(dir.path() / "config" / "gobble-run").SetFullScreen(true);
    const gobble::testing::RunResult r =
        gobble::testing::RunWindowed("--size 300x500 --autoplay --exit-after 0.2 --screenshot '" +
                                         (dir.path() / "shots").string() + "' --data-dir '" +
                                         (dir.path() / "data").string() + "'",
                                     (dir.path() / "config").string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(PngSize(dir.path() / "shots" / "start.png"), std::make_pair(300, 500));
    EXPECT_TRUE(SettingsFile(dir.path() / "config" / "gobble-run").fullScreen());
}

// `play --max-fps N` is remembered for the launches after it, which take it without the option.
TEST(PlayerSettings, AFrameCapGivenIsRemembered) {
    app::ScratchDir dir("gobble-settings");
    const std::string env = "-u SDL_VIDEODRIVER DISPLAY= WAYLAND_DISPLAY= XDG_CONFIG_HOME='" +
                            (dir.path() / "config").string() + "'";
    const std::string data = " --data-dir '" + (dir.path() / "data").string() + "'";
    // With no display the launch ends with code 3, yet the cap must already have been saved.
    EXPECT_EQ(gobble::testing::RunGobble("play --max-fps 30" + data, false, env).exitCode, 3);
    EXPECT_EQ(SettingsFile(dir.path() / "config" / "gobble-run").maxFps(), 30);
    EXPECT_EQ(gobble::testing::RunGobble("play" + data, false, env).exitCode, 3);
    EXPECT_EQ(SettingsFile(dir.path() / "config" / "gobble-run").maxFps(), 30);
}

TEST(PlayerSettings, TheFileReadsAsWritten) {
    app::ScratchDir dir("gobble-settings");
    SettingsFile s(dir.path());
    s.SetMaxFps(60);
    // Compared byte for byte: changing one setting writes all five, so a new key, order or indent
    // has to be changed here too.
    EXPECT_EQ(Read(dir.path() / kSettingsFile),
              "{\n  \"muted\": false,\n  \"musicVolume\": 100,\n  \"effectsVolume\": 100,\n"
              "  \"fullScreen\": false,\n  \"maxFps\": 60\n}\n");
}

}  // namespace
}  // namespace gobble::desktop
