/*
 * Checks how the mute setting is saved and loaded, each case in a scratch directory of its own. A
 * plain round trip comes first, then two tables of files put in place of the settings: malformed
 * JSON, and things that are not small regular files. For both tables a load has to fall back to
 * unmuted and give an error naming the file and the cause. The last case makes the save itself
 * fail.
 */
#include "desktop/sound_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/launch.h"
#include "support/case_name.h"

namespace gobble::desktop {
namespace {

namespace fs = std::filesystem;

void Write(const fs::path& file, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on file before a
    // caller goes on to load it.
    std::ofstream(file) << text;
}

TEST(SoundSettings, TheMuteChoiceIsKeptBetweenLaunches) {
    app::ScratchDir dir("gobble-settings");
    std::string error;
    // No file exists yet, which counts as a first launch and not as an error, so the error stays
    // empty.
    EXPECT_FALSE(SoundSettings::Load(dir.path(), error).muted) << "sound is on at first";
    EXPECT_EQ(error, "");
    SoundSettings s;
    // True differs from the default, so reading it back shows that the file was used.
    s.muted = true;
    ASSERT_TRUE(s.Save(dir.path(), error)) << error;
    EXPECT_TRUE(SoundSettings::Load(dir.path(), error).muted);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(fs::exists(dir.path() / "player-settings.json.tmp"));
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.db")) << "apart from the game's preferences";
}

struct BadFile {
    const char* name;
    const char* text;
    // A fragment the error has to contain, not the whole message.
    const char* reason;
};

class DamagedSettings : public ::testing::TestWithParam<BadFile> {};

TEST_P(DamagedSettings, GiveTheDefaultsAndSayWhy) {
    app::ScratchDir dir("gobble-settings");
    Write(dir.path() / kPlayerSettingsFile, GetParam().text);
    std::string error;
    EXPECT_FALSE(SoundSettings::Load(dir.path(), error).muted);
    EXPECT_NE(error.find("player-settings.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettings,
    ::testing::Values(BadFile{"CutShort", "{\"muted\": tru", "not a JSON object"},
                      BadFile{"NotAnObject", "[true]", "not a JSON object"},
                      BadFile{"MutedNotABoolean", "{\"muted\": \"yes\"}", "/muted"}),
    gobble::testing::CaseName());

// What is not a small plain file is never read: a FIFO would hang the launch, a link to a
// device would feed it without end, a huge file would fill the memory.
struct OddFile {
    const char* name;
    void (*make)(const fs::path& file);
    const char* reason;
};

// An ASSERT inside a maker returns from that lambda only; the test body still runs on.
const OddFile kOddFiles[] = {
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }, "a FIFO"},
    {"LinkToDevZero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
     "a character device"},
    {"Huge",
     [](const fs::path& f) {
         // Valid JSON of just over 1048576 bytes that asks for mute, so an unmuted result shows
         // its content was not applied.
         Write(f, "{\"muted\": true, \"pad\": \"" + std::string(1 << 20, 'x') + "\"}");
     },
     "larger than"},
};

class OddSettingsFile : public ::testing::TestWithParam<OddFile> {};

TEST_P(OddSettingsFile, IsNotReadAndTheDefaultsAreUsed) {
    app::ScratchDir dir("gobble-settings");
    GetParam().make(dir.path() / kPlayerSettingsFile);
    std::string error;
    EXPECT_FALSE(SoundSettings::Load(dir.path(), error).muted);
    EXPECT_NE(error.find("player-settings.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Files, OddSettingsFile, ::testing::ValuesIn(kOddFiles),
                         gobble::testing::CaseName());

TEST(SoundSettings, ASaveIntoAMissingFolderFailsWithAReason) {
    app::ScratchDir dir("gobble-settings");
    SoundSettings s;
    std::string error;
    // Nothing creates "gone", so the save has no folder to write into.
    EXPECT_FALSE(s.Save(dir.path() / "gone", error));
    EXPECT_NE(error, "");
}

}  // namespace
}  // namespace gobble::desktop
