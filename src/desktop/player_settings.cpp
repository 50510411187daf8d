/*
 * Reads the player's settings from JSON and writes them back whole after each change. Parse does
 * the checking for each way in: Read hands it a file's text, and the SettingsFile constructor
 * picks which file Read gets. From then on each setter changes values_ and calls Keep, which goes
 * through Write. An empty folder path means nothing is read from or written to the new place, and
 * the values live in memory. Problems with the values travel as one string with a line for each,
 * which SayEachLine prints.
 */
#include "desktop/player_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/storage/data_file.h"

namespace gobble::desktop {
namespace {

namespace fs = std::filesystem;

// A settings file is a few lines; anything much larger is not one.
constexpr size_t kMaxBytes = 64 * 1024;

// Appends rather than assigns, so a file with two damaged values reports both.
void Note(std::string& error, const std::string& line) {
    if (!error.empty()) error += "\n";
    error += line;
}

}  // namespace

PlayerSettings PlayerSettings::Read(const fs::path& file, std::string& error) {
    PlayerSettings s;
    // Only a plain file is read (never a FIFO or a device put in its place), and only a small
    // one.
    std::string why;
    std::optional<std::string> text = ReadSmallDataFile(file, kMaxBytes, why);
    if (!text) {
        // No text and no reason leaves `error` alone: a missing file gives the defaults silently.
        if (!why.empty()) error = why + "; using the default settings";
        return s;
    }
    return Parse(*text, file.string(), error);
}

PlayerSettings PlayerSettings::Parse(const std::string& text, const std::string& at,
                                     std::string& error) {
    PlayerSettings s;
    // The false turns exceptions off: broken JSON comes back as a discarded value, tested next.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = at + ": not a JSON object; using the default settings";
        return s;
    }
    const std::string where = at + ": /";
    // An absent key is not an error. A value of the wrong type leaves `out` as it was, which is
    // the struct's default.
    auto flag = [&](const char* key, bool& out, const char* fallback) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_boolean())
            out = it->get<bool>();
        else
            Note(error, where + key + ": wants true or false; " + fallback);
    };
    // The value is bounded as a long long before it is narrowed to int, so a huge number cannot
    // wrap into the allowed range. For example, a musicVolume of 150 passes the wide bounds, fails
    // `percent`, and stays at 100 with a note ending in "using 100". 80.0 is refused too, since
    // JSON reads it as a float.
    auto number = [&](const char* key, int& out, bool ok(int), const char* wants) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_number_integer() && it->get<long long>() >= -1'000'000 &&
            it->get<long long>() <= 1'000'000 && ok(int(it->get<long long>())))
            out = int(it->get<long long>());
        else
            Note(error, where + key + ": wants " + wants + "; using " + std::to_string(out));
    };
    auto percent = [](int v) { return v >= 0 && v <= 100; };
    flag("muted", s.muted, "sound is on");
    number("musicVolume", s.musicVolume, percent, "a whole number from 0 to 100");
    number("effectsVolume", s.effectsVolume, percent, "a whole number from 0 to 100");
    flag("fullScreen", s.fullScreen, "in a window");
    number(
        "maxFps", s.maxFps, [](int v) { return v >= 0 && v <= 1000; },
        "0 (the display's rate) to 1000");
    return s;
}

std::string PlayerSettings::ToJson() const {
    // ordered_json keeps the keys in the order given here. The key names must match those in
    // Parse, or a saved value would be lost at the next reading.
    return nlohmann::ordered_json{{"muted", muted},
                                  {"musicVolume", musicVolume},
                                  {"effectsVolume", effectsVolume},
                                  {"fullScreen", fullScreen},
                                  {"maxFps", maxFps}}
               .dump(2) +
           "\n";
}

bool PlayerSettings::Write(const fs::path& file, std::string& error) const {
    std::error_code ec;
    // A failure here is not tested: without the folder the temporary file cannot be opened, and
    // that is reported below.
    fs::create_directories(file.parent_path(), ec);
    fs::path tmp = file;
    // settings.json is written as settings.json.tmp beside it, because a rename replaces a file in
    // one step only within one file system.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << ToJson();
        out.flush();
        // One test covers a failed open, write or flush. The enclosing braces close the stream
        // before the rename.
        if (!out) {
            error = "cannot write " + tmp.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        // The message is built before the remove, which overwrites `ec`.
        error = "cannot replace " + file.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

fs::path SettingsDir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
    if (config && *config && fs::path(config).is_absolute()) return fs::path(config) / "gobble-run";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".config" / "gobble-run";
    return {};
}

SettingsFile::SettingsFile(fs::path dir, const fs::path& oldDataDir) : dir_(std::move(dir)) {
    std::string error;
    std::error_code ec;
    // An empty folder has to stay an empty path; joined to the file name it would point into the
    // working directory.
    const fs::path old = oldDataDir.empty() ? fs::path() : oldDataDir / kOldSettingsFile;
    if (!dir_.empty() && fs::exists(path(), ec)) {
        values_ = PlayerSettings::Read(path(), error);
    } else if (!old.empty() && fs::is_regular_file(old, ec)) {
        // Once: the old file's choice goes into the new file, and the old file goes.
        values_ = PlayerSettings::Read(old, error);
        std::string written;
        // The old file goes only after the new one is written. If the writing fails, its values
        // still hold for this launch and it is there to be read at the next.
        if (!dir_.empty() && values_.Write(path(), written)) {
            fs::remove(old, ec);
            std::fprintf(stderr, "gobble: moved the settings from %s to %s\n", old.c_str(),
                         path().c_str());
        }
    }
    SayEachLine(error);
}

void SayEachLine(const std::string& error) {
    for (size_t at = 0; at < error.size();) {
        // min turns "no newline found" into the end of the text, so the last line prints without
        // one. For "a\nb" the starts are 0 and 2, and then 4 ends the loop.
        const size_t end = std::min(error.find('\n', at), error.size());
        std::fprintf(stderr, "gobble: %s\n", error.substr(at, end - at).c_str());
        at = end + 1;
    }
}

fs::path SettingsFile::path() const {
    return dir_.empty() ? fs::path() : dir_ / kSettingsFile;
}

void SettingsFile::Keep() {
    if (dir_.empty()) return;
    std::string error;
    // Each change tries the write again; only the message is limited to once.
    if (!values_.Write(path(), error) && !saidWriteFailed_) {
        saidWriteFailed_ = true;
        std::fprintf(stderr, "gobble: %s; the settings hold for this launch only\n", error.c_str());
    }
}

void Settings::SetMuted(bool muted) {
    values_.muted = muted;
    Keep();
}

void Settings::SetMusicVolume(int percent) {
    // 120 is kept as 100 and -5 as 0, so Parse accepts what is written.
    values_.musicVolume = std::clamp(percent, 0, 100);
    Keep();
}

void Settings::SetEffectsVolume(int percent) {
    values_.effectsVolume = std::clamp(percent, 0, 100);
    Keep();
}

void Settings::SetFullScreen(bool full) {
    values_.fullScreen = full;
    Keep();
}

void Settings::SetMaxFps(int fps) {
    values_.maxFps = std::clamp(fps, 0, 1000);
    Keep();
}

}  // namespace gobble::desktop
