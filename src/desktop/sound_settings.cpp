#include "desktop/sound_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/storage/data_file.h"

namespace gobble::desktop {

namespace {
// The settings are a line or two; anything larger is not a settings file.
constexpr size_t kMaxSettingsBytes = 64 * 1024;
}  // namespace

SoundSettings SoundSettings::Load(const std::filesystem::path& dir, std::string& error) {
    SoundSettings s;
    const std::filesystem::path file = dir / kPlayerSettingsFile;
    // Only a small plain file is read (a FIFO would hang the game, a link to a device feed it
    // for ever). Anything odd in a settings file is reported and ignored; the player goes on
    // with the defaults, and the next change writes a good file.
    std::string readError;
    std::optional<std::string> text = ReadSmallDataFile(file, kMaxSettingsBytes, readError);
    if (!text) {
        if (!readError.empty()) error = readError + "; using the default settings";
        return s;
    }
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = file.string() + ": not a JSON object; using the default settings";
        return s;
    }
    if (auto it = j.find("muted"); it != j.end()) {
        if (it->is_boolean())
            s.muted = it->get<bool>();
        else
            error = file.string() + ": /muted: wants true or false; sound is on";
    }
    return s;
}

bool SoundSettings::Save(const std::filesystem::path& dir, std::string& error) const {
    const std::filesystem::path file = dir / kPlayerSettingsFile;
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << nlohmann::json{{"muted", muted}}.dump(2) << "\n";
        // Flushing brings buffered write errors into the stream state before it is tested. The
        // enclosing block then closes the file before the rename.
        out.flush();
        if (!out) {
            error = "cannot write " + tmp.string();
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        error = "cannot replace " + file.string() + ": " + ec.message();
        // The message is built first because this call overwrites ec.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace gobble::desktop
