#pragma once
// The player's own settings: the sound (muted, the music's and the effects' volumes), full
// screen, and the frame rate cap. On the desktop they live in the player's config folder
// ($XDG_CONFIG_HOME/gobble-run/settings.json, else ~/.config/gobble-run/settings.json), apart
// from the save in the data folder: deleting a save keeps them, and backing them up does not
// drag the save along. The game never reads them; deleting the file brings the defaults back.
// Older versions kept the mute choice in player-settings.json in the data folder: when there
// is no settings file yet that one is read once, moved into the new file and removed. A page
// keeps the same JSON in the browser's storage.
#include <filesystem>
#include <string>

namespace gobble::desktop {

inline constexpr const char* kSettingsFile = "settings.json";
inline constexpr const char* kOldSettingsFile = "player-settings.json";

struct PlayerSettings {
    bool muted = false;
    int musicVolume = 100;    // percent, 0 to 100
    int effectsVolume = 100;  // percent, 0 to 100
    bool fullScreen = false;
    // Frames a second the drawing is held to, up to 1000; 0 (the default) means the display's
    // refresh rate (with vsync): as smooth as the screen can show, and no more work than that.
    int maxFps = 0;

    // Reads `file`. A missing file gives the defaults; a damaged value gives its default, with
    // the reason (file: /key: reason) in `error`; a file that is not a JSON object, is over
    // 64 KiB or is not a plain file (a FIFO, a device) gives every default, with the reason.
    static PlayerSettings Read(const std::filesystem::path& file, std::string& error);
    // The same from the settings' JSON `text`, found at `where` (for the reasons).
    static PlayerSettings Parse(const std::string& text, const std::string& where,
                                std::string& error);
    // The settings as JSON, as Parse reads them.
    std::string ToJson() const;
    // Writes `file` whole (a temporary file renamed over it, so a crash never leaves half of
    // one), making its folder if need be. False with the reason in `error` when it cannot.
    bool Write(const std::filesystem::path& file, std::string& error) const;
};

// The settings of one launch, read at the start and kept whole at each change: in a file on
// the desktop (SettingsFile), in the browser's storage on a page.
class Settings {
  public:
    virtual ~Settings() = default;

    const PlayerSettings& values() const { return values_; }
    bool muted() const { return values_.muted; }
    int musicVolume() const { return values_.musicVolume; }
    int effectsVolume() const { return values_.effectsVolume; }
    bool fullScreen() const { return values_.fullScreen; }
    int maxFps() const { return values_.maxFps; }

    // Each changes one setting (clamped to its range) and keeps them all; settings that cannot
    // be kept are said once on stderr, and the change still holds for this launch.
    void SetMuted(bool muted);
    void SetMusicVolume(int percent);
    void SetEffectsVolume(int percent);
    void SetFullScreen(bool full);
    void SetMaxFps(int fps);

  protected:
    // Keeps values_ for the next launches.
    virtual void Keep() = 0;

    PlayerSettings values_;
};

// The player's config folder: $XDG_CONFIG_HOME/gobble-run, else $HOME/.config/gobble-run;
// empty when neither variable is set (the settings are then kept for this launch only).
std::filesystem::path SettingsDir();

// The desktop's settings, in `dir`/settings.json.
class SettingsFile : public Settings {
  public:
    // Reads `dir`/settings.json, or, when there is none, `oldDataDir`/player-settings.json once
    // (moved into the new file). Problems are printed on stderr, one line each.
    explicit SettingsFile(std::filesystem::path dir, const std::filesystem::path& oldDataDir = {});

    // Where the settings are kept (empty: nowhere).
    std::filesystem::path path() const;

  protected:
    void Keep() override;

  private:
    std::filesystem::path dir_;
    bool saidWriteFailed_ = false;
};

// Prints each line of `error` on stderr as one of the game's.
void SayEachLine(const std::string& error);

}  // namespace gobble::desktop
