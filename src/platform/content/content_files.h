#pragma once
// Reading JSON files from the content folder, safely: a path named in content never leaves the
// folder (no absolute paths, no "..", no symlink that points outside), and size, nesting depth
// and value count are capped so that a bad file becomes a problem report, never a crash.
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/content.h"

namespace gobble::content {

using Json = nlohmann::json;

// Where a value sits: the file as shown to the user and the JSON pointer inside it.
struct Loc {
    std::string file;
    std::string pointer;
    Loc operator/(const std::string& key) const;
    Loc operator/(size_t index) const;
    Problem Because(std::string reason) const { return Problem{file, pointer, std::move(reason)}; }
};

// Parses `text` with the depth and value limits; the error, with its line and column for
// syntax errors, goes to `problems` under `file`.
std::optional<Json> ParseJson(const std::string& text, const std::string& file,
                              std::vector<Problem>& problems);

// Reads and parses any file (a path the user names on the command line).
std::optional<Json> ReadJsonFile(const std::filesystem::path& path, const std::string& shownAs,
                                 std::vector<Problem>& problems);

class ContentFiles {
  public:
    // `root` must exist; it is made canonical here.
    explicit ContentFiles(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    // "content/scenes/a.json" for "scenes/a.json": the folder's own name, then the path.
    std::string Shown(const std::string& relative) const;

    // Why `relative` may not be used as a path inside the content folder, or nothing if it may.
    // Checks the text only.
    static std::optional<std::string> PathError(const std::string& relative);
    // The file's full path if `relative` is a safe path that stays inside the folder once
    // symlinks are followed; otherwise the reason.
    std::optional<std::filesystem::path> Resolve(const std::string& relative,
                                                 std::string& whyNot) const;
    bool Exists(const std::string& relative) const;
    // The relative path of `file` if it lies inside the folder.
    std::optional<std::string> RelativeOf(const std::filesystem::path& file) const;

    // The parsed document, cached; problems of the file itself (missing, too big, bad JSON) are
    // added to `problems` on every call, under `from` (where the file was named).
    const Json* Read(const std::string& relative, const Loc& from, std::vector<Problem>& problems);

  private:
    struct Entry {
        std::string whyNot;  // the path is unsafe or names no file
        std::optional<Json> doc;
        std::vector<Problem> problems;  // of the file itself
    };
    std::filesystem::path root_;
    std::string rootName_;
    std::map<std::string, std::unique_ptr<Entry>> cache_;
};

}  // namespace gobble::content
