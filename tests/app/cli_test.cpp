/*
 * Checks the command-line parser on its own, with no game started: each test hands Parse a list of
 * words, the program's name left out, and looks at what comes back. That is either a filled-in
 * options value or an error text. The first two tests and the last cover words that must be
 * accepted, the table of bad arguments covers what must be refused and how the refusal reads, and
 * the help test covers requests that count as success. The tests share no state, but Parse looks
 * at the file system, so they need a working directory where README.md is a file and content is a
 * directory.
 */
#include "app/cli.h"

#include <gtest/gtest.h>

namespace gobble::app {
namespace {

TEST(CliTest, ParsesSimulateOptionsInBothSpellings) {
    // The same pairs go through twice, as two words ("--scene", "1") and as one ("--scene=1"), so
    // a single set of expectations holds both spellings to the same result.
    for (bool joined : {false, true}) {
        std::vector<std::string> args = {"simulate"};
        for (auto [name, value] :
             std::vector<std::pair<std::string, std::string>>{{"--scene", "1"},
                                                              {"--frames", "120"},
                                                              {"--dt", "0.02"},
                                                              {"--input", "README.md"},
                                                              {"--data-dir", "d"},
                                                              {"--seed", "9"},
                                                              {"--content", "content"}}) {
            if (joined) {
                args.push_back(name + "=" + value);
            } else {
                args.push_back(name);
                args.push_back(value);
            }
        }
        auto r = Parse(args);
        // Must be an ASSERT: the lines below dereference r.options, which is empty when parsing
        // failed.
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->command, Command::Simulate);
        EXPECT_EQ(*r.options->scene, 1);
        EXPECT_EQ(*r.options->frames, 120);
        // Holds only if dt is kept as a double. 0.02 rounded to a float is off by about 4e-10, far
        // beyond the four units in the last place this comparison allows.
        EXPECT_DOUBLE_EQ(r.options->dt, 0.02);
        EXPECT_EQ(*r.options->inputFile, "README.md");
        EXPECT_EQ(*r.options->dataDir, "d");
        EXPECT_EQ(*r.options->contentDir, "content");
        EXPECT_EQ(r.options->seed, 9u);
    }
}

TEST(CliTest, ParsesThePlayersOptionsWithOrWithoutTheCommand) {
    for (bool named : {true, false}) {
        // Flags without a value stand before other options on purpose: --autoplay must not swallow
        // --screenshot as its value. One joined spelling, --exit-after=2.5, sits among the
        // separate ones to show that a line may mix them.
        std::vector<std::string> args = {"--scene",
                                         "1",
                                         "--size",
                                         "720x1280",
                                         "--autoplay",
                                         "--screenshot",
                                         "shots",
                                         "--exit-after=2.5",
                                         "--screenshot-at",
                                         "12.5,3,0",
                                         "--benchmark-frames",
                                         "300",
                                         "--pile",
                                         "200",
                                         "--content",
                                         "c",
                                         "--data-dir",
                                         "d",
                                         "--overview"};
        // The command has to be the first word. Without it the list starts with "--scene", and a
        // first word with a leading dash means play.
        if (named) args.insert(args.begin(), "play");
        auto r = Parse(args);
        ASSERT_TRUE(r.options) << r.error;
        const Options& o = *r.options;
        EXPECT_EQ(o.command, Command::Play);
        EXPECT_EQ(*o.scene, 1);
        EXPECT_EQ(o.play.width, 720);
        EXPECT_EQ(o.play.height, 1280);
        EXPECT_TRUE(o.play.autoplay);
        EXPECT_EQ(o.play.screenshotDir, "shots");
        EXPECT_FLOAT_EQ(o.play.exitAfter, 2.5f);
        // The times stay in the order given, not sorted, and 0 is a valid time. Exact comparison
        // is fine here because 12.5, 3 and 0 have exact float values.
        EXPECT_EQ(o.play.screenshotTimes, (std::vector<float>{12.5f, 3, 0}));
        EXPECT_EQ(o.play.benchmarkFrames, 300);
        EXPECT_EQ(o.play.pile, 200);
        EXPECT_TRUE(o.play.overview);
        EXPECT_EQ(*o.contentDir, "c");
        EXPECT_EQ(*o.dataDir, "d");
    }
    // No words at all is a plain launch, not an error.
    EXPECT_EQ(Parse({}).options->command, Command::Play);
}

// Every bad argument is one line that names the command's own help.
TEST(CliTest, BadArgumentsAreOneLineNamingTheCommandsHelp) {
    // The fragment is searched for inside the error, so a row fixes only the words that matter.
    // Some numbers sit just past a limit of their type: 1e-46 is below half the smallest float
    // (about 1.4e-45) and rounds to zero, and 1e400 is too large for a double. 100000 seconds in
    // steps of 0.0001 would be 1,000,000,000 frames.
    struct Case {
        std::vector<std::string> args;
        std::string fragment;
    } cases[] = {
        {{"jump"}, "unknown command"},
        {{"simulate", "--frames"}, "--frames needs a value"},
        {{"simulate", "--frames", "10", "--seconds", "2"}, "not both"},
        {{"simulate", "--bot", "--input", "README.md"}, "not both"},
        {{"simulate", "--dt", "0"}, "--dt wants"},
        // A frame time that would be zero once it is a float.
        {{"simulate", "--dt", "1e-46"}, "--dt wants"},
        {{"simulate", "--frames", "10", "--dt", "1e-46"}, "--dt wants"},
        // A step the game cannot take soundly: the runner would pass through the finish line.
        {{"simulate", "--dt", "0.5"}, "--dt wants a game step from 0.0001 to 0.1 seconds"},
        {{"play", "--max-fps", "-1"}, "--max-fps wants"},
        // Decimal only: no hexadecimal, no octal, nothing after the number.
        {{"simulate", "--seconds", "0x10"}, "--seconds wants"},
        {{"simulate", "--frames", "0x10"}, "--frames wants"},
        {{"simulate", "--frames", "12abc"}, "--frames wants"},
        {{"simulate", "--seconds", "1e400"}, "--seconds wants"},
        {{"simulate", "--seconds", "inf"}, "--seconds wants"},
        {{"simulate", "--scene", "-1"}, "--scene wants"},
        {{"simulate", "--seed", "-3"}, "--seed wants"},
        {{"simulate", "--autoplay"}, "unknown argument '--autoplay'"},
        {{"simulate", "--input", "content"}, "not a readable file"},
        {{"simulate", "--input", "no-such-script.txt"}, "not a readable file"},
        {{"simulate", "--data-dir", "README.md"}, "is a file, not a directory"},
        {{"play", "--data-dir", "README.md"}, "is a file, not a directory"},
        {{"validate", "--content", "README.md"}, "is a file, not a directory"},
        {{"validate", "--frames", "3"}, "unknown argument"},
        // A run that would never end: more frames than --frames allows.
        {{"simulate", "--seconds", "100000", "--dt", "0.0001"}, "too many frames"},
        {{"play", "--size", "540"}, "--size wants"},
        {{"play", "--size", "10x10"}, "--size wants"},
        {{"play", "--size", "540x-960"}, "--size wants"},
        {{"play", "--exit-after", "soon"}, "--exit-after wants"},
        {{"play", "--exit-after", "-1"}, "--exit-after wants"},
        {{"play", "--exit-after", "nan"}, "--exit-after wants"},
        {{"play", "--benchmark-frames", "1.5"}, "--benchmark-frames wants"},
        {{"play", "--pile", "99999999"}, "--pile wants"},
        {{"play", "--pile", "-1"}, "--pile wants"},
        {{"play", "--pile", "5001"}, "--pile wants"},
        // The scene made in code is gone: content levels take the pile.
        {{"play", "--demo-scene"}, "unknown argument '--demo-scene'"},
        {{"simulate", "--pile", "3"}, "unknown argument"},
        {{"play", "--screenshot"}, "--screenshot needs a value"},
        {{"play", "--screenshot", "s", "--screenshot-at", "1,,2"}, "--screenshot-at wants"},
        {{"play", "--screenshot", "s", "--screenshot-at", "1,-2"}, "--screenshot-at wants"},
        {{"play", "--screenshot", "s", "--screenshot-at", "3,"}, "--screenshot-at wants"},
        {{"play", "--screenshot-at", "3"}, "wants --screenshot DIR too"},
        {{"--bogus"}, "unknown argument '--bogus'"},
        // The mistyped option is named, not its value, with the option it was meant to be.
        {{"play", "--scnee", "2"}, "unknown argument '--scnee' (did you mean --scene?)"},
        {{"simulate", "--frmaes=5"}, "unknown argument '--frmaes' (did you mean --frames?)"},
        {{"play", "2"}, "unknown argument '2'"},
        {{"play", "--bot"}, "unknown argument"},
        {{"simulate", "--scene", "1", "--scene", "2"}, "--scene is given more than once"},
    };
    for (const auto& c : cases) {
        auto r = Parse(c.args);
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        // A row that is wrongly accepted ends the test here, since there is no error text to
        // check; the EXPECTs below let the remaining rows run.
        ASSERT_FALSE(r.options) << shown;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << shown << "-> " << r.error;
        // No line break anywhere, not even at the end of the text.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
        // Works out which help the error should point to: "jump" is no command, so the general
        // help; a leading dash, as in "--bogus", means play; otherwise the first word. The space
        // belongs to the name, so the empty case gives 'gobble --help' with a single space. Each
        // row needs a non-empty first word, because its first character is read here.
        std::string command = c.args[0] == "jump"   ? ""
                              : c.args[0][0] == '-' ? " play"
                                                    : " " + c.args[0];
        EXPECT_NE(r.error.find("(see 'gobble" + command + " --help')"), std::string::npos)
            << r.error;
    }
}

TEST(CliTest, HelpAndVersion) {
    // helpFor is the command whose help is expected; the parsed command itself is Help in every
    // row, even when -h comes after other valid options.
    struct Case {
        std::vector<std::string> args;
        Command helpFor;
        std::string fragment;
    } cases[] = {
        {{"--help"}, Command::Help, "Exit codes"},
        {{"-h"}, Command::Help, "simulate"},
        {{"simulate", "--help"}, Command::Simulate, "--input FILE"},
        {{"simulate", "--frames", "3", "-h"}, Command::Simulate, "temporary"},
        {{"play", "-h"}, Command::Play, "--pile N"},
        {{"validate", "--help"}, Command::Validate, "PATH"},
    };
    for (const auto& c : cases) {
        auto r = Parse(c.args);
        ASSERT_TRUE(r.options) << r.error;
        EXPECT_EQ(r.options->command, Command::Help);
        EXPECT_EQ(r.options->helpText, HelpText(c.helpFor));
        // The comparison above would also pass if HelpText returned the wrong text, so a literal
        // piece of the expected help is looked for too.
        EXPECT_NE(r.options->helpText.find(c.fragment), std::string::npos) << r.options->helpText;
    }
    // The content option and the exit code for a missing display must be in all four texts,
    // including those of commands that open no window.
    for (Command c : {Command::Play, Command::Simulate, Command::Validate, Command::Help}) {
        EXPECT_NE(HelpText(c).find("--content DIR"), std::string::npos) << HelpText(c);
        EXPECT_NE(HelpText(c).find("3 no display"), std::string::npos) << HelpText(c);
    }
    for (const char* command : {"play", "simulate", "validate"})
        EXPECT_EQ(Parse({command, "--version"}).options->command, Command::Version) << command;
    // Without a command, --version is not taken for an option of play, though other leading
    // options are.
    EXPECT_EQ(Parse({"--version"}).options->command, Command::Version);
}

TEST(CliTest, ValidateTakesAnyNumberOfPaths) {
    // No path is valid too, and leaves the list empty rather than filled with a default.
    auto none = Parse({"validate"});
    ASSERT_TRUE(none.options) << none.error;
    EXPECT_TRUE(none.options->files.empty());
    auto some = Parse({"validate", "content/scenes", "content/scenes.json"});
    ASSERT_TRUE(some.options) << some.error;
    // Bare words are collected as paths in the order given; play refuses such a word, as the "play
    // 2" row shows.
    EXPECT_EQ(some.options->files,
              (std::vector<std::string>{"content/scenes", "content/scenes.json"}));
}

}  // namespace
}  // namespace gobble::app
