#pragma once
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace gobble {

// Where the game keeps its files (prefs.db, analytics.jsonl):
//   1. `flag` (the --data-dir option) when given;
//   2. else $XDG_DATA_HOME/gobble-run, when XDG_DATA_HOME is set to an absolute path;
//   3. else $HOME/.local/share/gobble-run.
// The directory is created with its parents. Throws DataDirError with a message naming the
// directory when it cannot be created or no location can be worked out (no HOME).
class DataDirError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::filesystem::path ResolveDataDir(const std::optional<std::string>& flag);

}  // namespace gobble
