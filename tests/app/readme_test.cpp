// The README's command-line summary names exactly the options that `--help` shows.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/cli.h"

namespace gobble::app {
namespace {

// Returns a set, so the order in which a text names its options, and how often, has no effect on
// the comparison.
std::set<std::string> LongOptions(const std::string& text) {
    std::set<std::string> found;
    // The letter after the two dashes keeps a bare "--" or a short "-x" out; inner dashes stay in
    // the name, so "--data-dir" is one match.
    static const std::regex option("--[a-z][a-z-]*");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    // Dropped from both sides of the comparison, so either text may mention these two or leave
    // them out.
    found.erase("--help");
    found.erase("--version");
    return found;
}

// The usage lines of `command` in the README's command-line block ("gobble [play]" for play).
std::string ReadmeUsage(const std::string& start) {
    std::ifstream in(std::string(GOBBLE_SOURCE_DIR) + "/README.md");
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str();
    size_t section = text.find("## Command line");
    size_t block = text.find("```\n", section);
    // Searching from block + 4, just past the opening fence and its newline, keeps that fence from
    // being found as the closing one.
    size_t blockEnd = text.find("```", block + 4);
    std::istringstream lines(text.substr(block + 4, blockEnd - block - 4));
    std::string usage;
    bool in_ = false;
    for (std::string line; std::getline(lines, line);) {
        // Only a line starting with "gobble" switches the flag, so continuation lines stay with
        // the command above them.
        if (line.rfind("gobble", 0) == 0) in_ = line.rfind(start, 0) == 0;
        if (in_) usage += line + "\n";
    }
    return usage;
}

TEST(Readme, CommandLineSectionMatchesHelp) {
    struct Case {
        Command command;
        std::string readmeStart;
    } cases[] = {
        {Command::Play, "gobble [play]"},
        {Command::Simulate, "gobble simulate"},
        {Command::Validate, "gobble validate"},
        {Command::Report, "gobble report"},
    };
    for (const Case& c : cases) {
        std::string usage = ReadmeUsage(c.readmeStart);
        // Stops here if no line begins with readmeStart, rather than comparing an empty set of
        // options.
        ASSERT_FALSE(usage.empty()) << c.readmeStart;
        EXPECT_EQ(LongOptions(usage), LongOptions(HelpText(c.command))) << c.readmeStart;
    }
}

}  // namespace
}  // namespace gobble::app
