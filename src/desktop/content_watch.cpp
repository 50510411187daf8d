/*
 * Restarts the level when its content files change, and lays out the panel that reports broken
 * content. On Linux, inotify events are drained once a frame by Read, which notes the time of the
 * last change in changedAt_ and the files still being written in writing_. AtFrameBoundary calls
 * the reload only when changes have settled and no write is pending, and keeps its problems as
 * text in problems_. On other platforms the watching functions are empty.
 */
#include "desktop/content_watch.h"

#include <cstdio>
#include <cstring>
#include <system_error>

#include "desktop/hud.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#define GOBBLE_HAS_INOTIFY 1
#endif

namespace gobble::desktop {

#ifdef GOBBLE_HAS_INOTIFY

namespace {

// A file whose change counts: a .json file that is no editor's swap, backup or hidden file.
bool Counts(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.back() == '~' || name[0] == '#') return false;
    return name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0;
}

}  // namespace

ContentWatch::ContentWatch(const std::filesystem::path& root, Reload reload)
    : root_(root), reload_(std::move(reload)) {
    // Non-blocking, so that Read comes back at once when no event is waiting instead of stalling
    // the frame.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0) {
        std::fprintf(stderr, "gobble: cannot watch the content (%s); --watch is off\n",
                     std::strerror(errno));
        return;
    }
    // An inotify watch covers one folder, not its subfolders, so each gets its own. The iterator
    // does not yield the root itself, hence this separate call.
    WatchFolder(root_);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) WatchFolder(it->path());
    std::fprintf(stderr, "gobble: watching %s (%zu folder%s) for changes\n", root_.c_str(),
                 folders_.size(), folders_.size() == 1 ? "" : "s");
}

// Closing the descriptor also drops the watches made on it.
ContentWatch::~ContentWatch() {
    if (fd_ >= 0) ::close(fd_);
}

void ContentWatch::WatchFolder(const std::filesystem::path& folder) {
    const int wd = ::inotify_add_watch(fd_, folder.c_str(),
                                       IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM |
                                           IN_CREATE | IN_DELETE | IN_ONLYDIR);
    if (wd < 0) {
        std::fprintf(stderr, "gobble: cannot watch %s: %s\n", folder.c_str(), std::strerror(errno));
        return;
    }
    // Adding a folder that is already watched returns the same descriptor, so this replaces its
    // path instead of adding a second entry.
    folders_[wd] = folder;
}

void ContentWatch::Read(double now) {
    alignas(inotify_event) char buffer[16384];
    while (true) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) return;  // nothing more for now (EAGAIN), or the watch is gone
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events vary in length: a 16-byte header, then len bytes of padded name. With a len
            // of 16 the next event starts 32 bytes on. Stepping here keeps the loop moving past
            // the continue statements below.
            at += ssize_t(sizeof(inotify_event) + e->len);
            const auto folder = folders_.find(e->wd);
            if (folder == folders_.end()) continue;
            const std::string name = e->len ? e->name : "";
            const std::filesystem::path path = folder->second / name;
            if ((e->mask & IN_ISDIR) && (e->mask & (IN_CREATE | IN_MOVED_TO))) {
                WatchFolder(path);  // a new folder: its files count too
                continue;
            }
            if (!Counts(name)) continue;
            // emplace keeps the time of the first write, so kLongestWrite runs from there however
            // many writes follow.
            if (e->mask & IN_MODIFY)
                writing_.emplace(path.string(), now);
            else if (e->mask & (IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO))
                writing_.erase(path.string());
            // Every counted event restarts the settling time, so a burst of saves leads to one
            // reload.
            changedAt_ = now;
        }
    }
}

#else

ContentWatch::ContentWatch(const std::filesystem::path& root, Reload reload)
    : root_(root), reload_(std::move(reload)) {}
ContentWatch::~ContentWatch() = default;
void ContentWatch::WatchFolder(const std::filesystem::path&) {}
void ContentWatch::Read(double) {}

#endif

void ContentWatch::AtFrameBoundary() {
    using namespace std::chrono;
    // A steady clock, since only differences count and a change of the wall clock must not disturb
    // them.
    AtFrameBoundary(duration<double>(steady_clock::now().time_since_epoch()).count());
}

void ContentWatch::AtFrameBoundary(double now) {
    if (fd_ < 0) return;
    Read(now);
    if (changedAt_ < 0 || now - changedAt_ < kSettleSeconds) return;
    // A file still open for writing is read once its writer closes it, or after a while.
    for (auto it = writing_.begin(); it != writing_.end();)
        it = now - it->second >= kLongestWrite ? writing_.erase(it) : std::next(it);
    // changedAt_ is left set, so the next frame checks again.
    if (!writing_.empty()) return;
    // Cleared whatever the reload finds: content with problems is not tried again until another
    // change arrives.
    changedAt_ = -1;
    // A missing callback counts as a reload without problems.
    const std::vector<content::Problem> found =
        reload_ ? reload_() : std::vector<content::Problem>();
    problems_.clear();
    for (const content::Problem& p : found) problems_.push_back(p.ToString());
    if (problems_.empty()) {
        ++reloads_;
        std::fprintf(stderr, "gobble: the content changed; the level starts again\n");
    } else {
        std::fprintf(stderr,
                     "gobble: the content changed, with %zu problem%s; the last good "
                     "level plays on:\n",
                     problems_.size(), problems_.size() == 1 ? "" : "s");
        content::PrintProblems(stderr, found);
    }
}

// Gives the backdrop first, then one item per line of text. An empty list still gives the heading
// and the closing line.
std::vector<OverlayItem> ContentProblemPanel(const std::vector<std::string>& problems) {
    constexpr size_t kShown = 4;        // problems listed; a count says how many more
    constexpr size_t kLineLength = 46;  // characters that fit across the canvas
    constexpr float kLineHeight = 46, kFont = 34, kTop = kCanvasHeight - 40;
    std::vector<std::string> lines = {"CONTENT PROBLEM: the last good level plays on"};
    for (size_t i = 0; i < problems.size() && i < kShown; ++i) {
        // Wrapped at spaces and slashes where it can be, else mid-word.
        std::string rest = problems[i];
        while (!rest.empty()) {
            size_t cut = rest.size();
            if (cut > kLineLength) {
                // Looks back for a break and keeps it at the end of the line: one at 30 cuts after
                // 31 characters. A break before 23 would leave the line too short, so the cut is
                // then at 46.
                cut = rest.find_last_of(" /", kLineLength);
                cut = cut == std::string::npos || cut < kLineLength / 2 ? kLineLength : cut + 1;
            }
            lines.push_back(rest.substr(0, cut));
            rest.erase(0, cut);
        }
    }
    if (problems.size() > kShown)
        lines.push_back("... and " + std::to_string(problems.size() - kShown) + " more");
    lines.push_back("Fix the file and save: the level starts again.");
    std::vector<OverlayItem> items;
    OverlayItem panel;
    // Leaves 20 above and below the text. Three lines give 3 * 46 + 40 = 178, with the first
    // centred 20 + 23 = 43 below kTop.
    const float height = kLineHeight * float(lines.size()) + 40;
    panel.rect = {Vec2(kCanvasWidth * 0.5f, kTop - height * 0.5f), Vec2(kCanvasWidth - 20, height)};
    panel.fill = {0.55f, 0.08f, 0.08f, 0.9f};
    items.push_back(panel);
    for (size_t i = 0; i < lines.size(); ++i) {
        OverlayItem line;
        line.rect = {Vec2(kCanvasWidth * 0.5f, kTop - 20 - kLineHeight * (float(i) + 0.5f)),
                     Vec2(kCanvasWidth - 40, kLineHeight)};
        line.text = lines[i];
        line.fontSize = kFont;
        items.push_back(line);
    }
    return items;
}

}  // namespace gobble::desktop
