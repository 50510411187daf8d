/*
 * Picks the data directory from the flag or the environment, then makes sure it exists before
 * returning it. An empty flag is an error and does not fall back to the environment.
 */
#include "platform/storage/data_dir.h"

#include <cstdlib>
#include <system_error>

namespace gobble {

namespace fs = std::filesystem;

// A variable that is set but empty counts as unset, so the next location is tried.
static const char* NonEmptyEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

fs::path ResolveDataDir(const std::optional<std::string>& flag) {
    fs::path dir;
    if (flag) {
        if (flag->empty()) throw DataDirError("--data-dir needs a directory");
        dir = *flag;
    } else if (const char* xdg = NonEmptyEnv("XDG_DATA_HOME"); xdg && fs::path(xdg).is_absolute()) {
        // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
        dir = fs::path(xdg) / "gobble-run";
    } else if (const char* home = NonEmptyEnv("HOME")) {
        dir = fs::path(home) / ".local" / "share" / "gobble-run";
    } else {
        throw DataDirError(
            "cannot find a data directory: neither HOME nor XDG_DATA_HOME is set "
            "(use --data-dir DIR)");
    }
    // A directory that already exists leaves ec clear, so repeated runs pass through here.
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir)) {
        throw DataDirError("cannot create data directory " + dir.string() + ": " +
                           (ec ? ec.message() : std::string("not a directory")));
    }
    return dir;
}

}  // namespace gobble
