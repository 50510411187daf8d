#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace gobble {

// The files the game keeps in its data directory are plain files. Anything else found under one
// of their names (a FIFO, a device, a directory, a dangling link or a loop of links) is never
// opened: a FIFO would block the game on its first read or write, a device could feed it without
// end. A link to a plain file counts as the plain file. A directory is told apart: opening one
// fails at once, so where a file is meant it makes the file unavailable rather than the game
// hang.
enum class DataFileKind { Missing, Regular, Directory, Other };

// What is at `path`; `what` (when given) names an Other ("a FIFO", "a dangling link").
DataFileKind InspectDataFile(const std::filesystem::path& path, std::string* what = nullptr);

// Reads the whole of a plain file of at most `maxBytes`. Returns nothing and sets `error` when
// the file is not a plain file, is larger, or cannot be read; a missing file gives nothing and
// leaves `error` empty. Opened without blocking, so a FIFO put there since the check is refused
// too.
std::optional<std::string> ReadSmallDataFile(const std::filesystem::path& path, size_t maxBytes,
                                             std::string& error);

// Renames `path` to `path` + "." + `tag` + "-<UTC time>" (with a number when that is taken), so
// that nothing is deleted; returns the new name, or an empty path with `error` set.
std::filesystem::path MoveDataFileAside(const std::filesystem::path& path, const std::string& tag,
                                        std::string& error);

}  // namespace gobble
