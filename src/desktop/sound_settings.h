#pragma once
// The desktop player's own settings (whether the sound is muted), kept in a small JSON file in
// the data directory beside the save, apart from the game's stored preferences: the game never
// reads them, and deleting the file only brings the defaults back.
#include <filesystem>
#include <string>

namespace gobble::desktop {

inline constexpr const char* kPlayerSettingsFile = "player-settings.json";

struct SoundSettings {
    bool muted = false;

    // Reads `dir`/player-settings.json. A missing file gives the defaults; a damaged one gives
    // them too, with the reason (file: reason) in `error`.
    static SoundSettings Load(const std::filesystem::path& dir, std::string& error);
    // Writes the file whole (a temporary file renamed over it, so a crash never leaves half of
    // one). False with the reason in `error` when it cannot.
    bool Save(const std::filesystem::path& dir, std::string& error) const;
};

}  // namespace gobble::desktop
