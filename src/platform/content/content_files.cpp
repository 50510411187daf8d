/*
 * Reads JSON documents from one content folder and turns whatever goes wrong into Problem entries
 * for the caller. Read takes a relative path through Resolve, which keeps it inside the root, then
 * through ReadJsonFile and ParseJson, and caches the outcome, failure included. ParseJson goes
 * over the text twice: Limiter enforces the limits first, and only then is the document tree
 * built. Loc carries the file and JSON pointer that a problem is reported at.
 */
#include "platform/content/content_files.h"

#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_set>

namespace gobble::content {

namespace fs = std::filesystem;

namespace {

// RFC 6901: "~" and "/" inside a key are escaped.
std::string EscapePointerKey(const std::string& key) {
    std::string out;
    out.reserve(key.size());
    // One pass over the key, so the "~" of an escape just written is not escaped again: "a/b~c"
    // becomes "a~1b~0c".
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// A first pass over the text that builds nothing: it stops at the first syntax error or limit.
// (The DOM parser's own callback hook costs time quadratic in the length of an array, which a
// hostile file could exploit; this pass and the plain parse after it are both linear.) It also
// notes every key given twice in one object: the parse after it would keep the last value
// without a word, so the first one the author wrote would silently not count.
struct Limiter {
    // Later duplicates are dropped without stopping the pass, which bounds the list for a file
    // full of them.
    static constexpr size_t kMaxDuplicatesShown = 20;
    // One open array or object. Arrays use only count, objects only key and keys.
    struct Frame {
        bool array = false;
        size_t count = 0;  // values so far (arrays)
        std::string key;   // the current key (objects)
        std::unordered_set<std::string> keys;
    };
    int depth = 0;
    size_t values = 0;
    std::string error;
    std::vector<Frame> frames;
    std::vector<std::pair<std::string, std::string>> duplicates;  // pointer, key

    // Counts one value, containers included. The parent array's count rises first, so the index of
    // the value being read is count - 1. Returning false makes sax_parse stop, with the reason
    // left in error.
    bool Value() {
        if (!frames.empty() && frames.back().array) ++frames.back().count;
        if (++values <= kMaxJsonValues) return true;
        error = "more than " + std::to_string(kMaxJsonValues) + " values in one file";
        return false;
    }
    bool Open(bool array) {
        if (++depth > kMaxJsonDepth) {
            error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        // Must come before the new frame is pushed: the container is a value of its parent, and
        // has to raise the parent's count, not its own.
        if (!Value()) return false;
        frames.emplace_back();
        frames.back().array = array;
        return true;
    }
    bool Close() {
        --depth;
        if (!frames.empty()) frames.pop_back();
        return true;
    }
    // The pointer of the value being read, down to the innermost open container.
    std::string Pointer() const {
        // The innermost frame is left out, so the result names the open container itself. At the
        // second "name" of {"objects":[{"name":1,"name":2}]} the frames are object, array, object,
        // which gives "/objects/0". An outer array has counted its open child already, so count -
        // 1 cannot wrap below zero.
        std::string out;
        for (size_t i = 0; i + 1 < frames.size(); ++i)
            out += "/" + (frames[i].array ? std::to_string(frames[i].count - 1)
                                          : EscapePointerKey(frames[i].key));
        return out;
    }
    bool null() { return Value(); }
    bool boolean(bool) { return Value(); }
    bool number_integer(Json::number_integer_t) { return Value(); }
    bool number_unsigned(Json::number_unsigned_t) { return Value(); }
    bool number_float(Json::number_float_t, const std::string&) { return Value(); }
    bool string(std::string&) { return Value(); }
    bool binary(Json::binary_t&) { return Value(); }
    bool start_object(std::size_t) { return Open(false); }
    bool key(std::string& k) {
        Frame& f = frames.back();
        // The set remembers all keys of this object, so a repeat is found even when other keys
        // stand between.
        if (!f.keys.insert(k).second && duplicates.size() < kMaxDuplicatesShown)
            duplicates.emplace_back(Pointer(), k);
        f.key = k;
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(true); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        std::string what = e.what();
        // The library's messages start with a bracketed exception id; only the text after the
        // first "] " is kept for the user.
        size_t bracket = what.find("] ");
        if (bracket != std::string::npos) what = what.substr(bracket + 2);
        error = "invalid JSON: " + what;
        return false;
    }
};

}  // namespace

Loc Loc::operator/(const std::string& key) const {
    return Loc{file, pointer + "/" + EscapePointerKey(key)};
}
Loc Loc::operator/(size_t index) const {
    return Loc{file, pointer + "/" + std::to_string(index)};
}

std::string Problem::ToString() const {
    std::string s = file;
    if (!pointer.empty()) s += ": " + pointer;
    s += ": " + reason;
    return s;
}

// A returned document does not mean there were no problems: duplicate keys are reported, yet the
// document still comes back, holding the last value of each.
std::optional<Json> ParseJson(const std::string& text, const std::string& file,
                              std::vector<Problem>& problems) {
    Limiter limiter;
    bool ok = false;
    try {
        ok = Json::sax_parse(text, &limiter, Json::input_format_t::json, /*strict=*/true,
                             /*ignore_comments=*/false);
    } catch (const std::exception& e) {
        limiter.error = std::string("cannot be read: ") + e.what();
    }
    if (!ok) {
        problems.push_back({file, "", limiter.error.empty() ? "invalid JSON" : limiter.error});
        return std::nullopt;
    }
    // A duplicate in the outermost object has an empty pointer, which Problem::ToString would
    // leave out, so "/" is shown there.
    for (const auto& [pointer, key] : limiter.duplicates)
        problems.push_back(
            {file, pointer.empty() ? "/" : pointer,
             "the key \"" + key + "\" is given twice; only the last would count, so say it once"});
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        problems.push_back({file, "", "invalid JSON"});
        return std::nullopt;
    }
    return doc;
}

std::optional<Json> ReadJsonFile(const fs::path& path, const std::string& shownAs,
                                 std::vector<Problem>& problems) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        // A FIFO or a device would block the read, or never end.
        problems.push_back(
            {shownAs, "", fs::exists(path, ec) ? "not a regular file" : "file not found"});
        return std::nullopt;
    }
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) {
        problems.push_back({shownAs, "", "cannot be read: " + ec.message()});
        return std::nullopt;
    }
    // Checked before the buffer is allocated. A file of exactly kMaxFileBytes still passes.
    if (size > kMaxFileBytes) {
        problems.push_back({shownAs, "",
                            "file too big: " + std::to_string(size) + " bytes, the limit is " +
                                std::to_string(kMaxFileBytes)});
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back({shownAs, "", "cannot be opened"});
        return std::nullopt;
    }
    std::string text(size_t(size), '\0');
    in.read(text.data(), std::streamsize(size));
    // The file may have shrunk since its size was taken; without the cut, the rest of the buffer
    // would reach the parser as NUL characters. If it grew, only the first `size` bytes are read,
    // so the limit holds.
    text.resize(size_t(in.gcount()));
    return ParseJson(text, shownAs, problems);
}

ContentFiles::ContentFiles(fs::path root) {
    std::error_code ec;
    fs::path canonical = fs::canonical(root, ec);
    // Resolve and RelativeOf compare canonical paths with root_ by text alone, so symlinks in the
    // root have to be resolved here. A root that cannot be resolved is only tidied up.
    root_ = ec ? root.lexically_normal() : canonical;
    rootName_ = root_.filename().string();
    // A path ending in a separator, such as "content/", has an empty filename; its parent path
    // gives the name. A filesystem root has neither and takes the fixed name.
    if (rootName_.empty()) rootName_ = root_.parent_path().filename().string();
    if (rootName_.empty()) rootName_ = "content";
}

std::string ContentFiles::Shown(const std::string& relative) const {
    return rootName_ + "/" + relative;
}

// Judges the text alone, without touching the disk, and returns the reason for a refusal or
// nothing.
std::optional<std::string> ContentFiles::PathError(const std::string& relative) {
    if (relative.empty()) return "empty path";
    if (relative.front() == '/')
        return "absolute path '" + relative + "': paths are relative to the content folder";
    for (char c : relative) {
        if (c == '\\') return "path '" + relative + "' uses '\\': separate folders with '/'";
        // The cast matters where char is signed: bytes of UTF-8 letters would be negative there
        // and count as control characters.
        if (static_cast<unsigned char>(c) < 0x20) return "path contains a control character";
        if (c == ':') return "path '" + relative + "' contains ':'";
    }
    // Whole parts are compared, so "a..b.json" passes, while "a/../b.json" is refused although it
    // would stay inside.
    for (const auto& part : fs::path(relative))
        if (part == "..") return "path '" + relative + "' leaves the content folder ('..')";
    return std::nullopt;
}

std::optional<fs::path> ContentFiles::Resolve(const std::string& relative,
                                              std::string& whyNot) const {
    if (auto e = PathError(relative)) {
        whyNot = *e;
        return std::nullopt;
    }
    std::error_code ec;
    // A missing file is no error here: the part of the path that exists is resolved and the rest
    // appended, so callers test for the file themselves.
    fs::path full = fs::weakly_canonical(root_ / relative, ec);
    if (ec) {
        whyNot = "path '" + relative + "' cannot be resolved: " + ec.message();
        return std::nullopt;
    }
    // Symlinks are followed by weakly_canonical: whatever they point at must still be inside.
    fs::path rel = full.lexically_relative(root_);
    // With the root at /g/content, a link to /g/other gives "../other", which is refused. An empty
    // result means that no relative path exists between the two.
    if (rel.empty() || *rel.begin() == "..") {
        whyNot = "path '" + relative + "' leads outside the content folder";
        return std::nullopt;
    }
    return full;
}

bool ContentFiles::Exists(const std::string& relative) const {
    std::string why;
    auto full = Resolve(relative, why);
    std::error_code ec;
    return full && fs::is_regular_file(*full, ec);
}

// The way back from Resolve: a path on disk becomes one relative to the root, with "/" as
// separator, or nothing if it lies outside. The file need not exist.
std::optional<std::string> ContentFiles::RelativeOf(const fs::path& file) const {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec) return std::nullopt;
    fs::path rel = full.lexically_relative(root_);
    if (rel.empty() || *rel.begin() == "..") return std::nullopt;
    return rel.generic_string();
}

// The cache is keyed by the path as written. Every call adds the stored problems again, so a file
// named twice reports them twice. The returned pointer leads into the cached entry, which sits
// behind a unique_ptr and does not move as cache_ grows.
const Json* ContentFiles::Read(const std::string& relative, const Loc& from,
                               std::vector<Problem>& problems) {
    auto it = cache_.find(relative);
    if (it == cache_.end()) {
        auto entry = std::make_unique<Entry>();
        std::optional<fs::path> full = Resolve(relative, entry->whyNot);
        std::error_code ec;
        // ReadJsonFile tests this too, but would blame the file; caught here, the reason goes to
        // whyNot and is reported at `from`.
        if (full && !fs::is_regular_file(*full, ec))
            entry->whyNot = (fs::exists(*full, ec) ? "not a regular file: " : "file not found: ") +
                            Shown(relative);
        else if (full)
            entry->doc = ReadJsonFile(*full, Shown(relative), entry->problems);
        it = cache_.emplace(relative, std::move(entry)).first;
    }
    const Entry& e = *it->second;
    // A path that cannot be used is the fault of the place that names it.
    if (!e.whyNot.empty()) problems.push_back(from.Because(e.whyNot));
    problems.insert(problems.end(), e.problems.begin(), e.problems.end());
    return e.doc ? &*e.doc : nullptr;
}

}  // namespace gobble::content
