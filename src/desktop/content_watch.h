#pragma once
// Live reload for level designers (`gobble play --watch`): the content folder is watched with
// the system's file notifications (inotify, one watch per folder, read without blocking once
// a frame, so the watch costs a frame nothing), and once a change has settled the level is
// reloaded from the start. A file is only read whole: the reload waits until no file that
// was written to is still open for writing and nothing has changed for a moment. A change
// that does not pass the content checks leaves the level running as it was and shows the
// problems; the next sound change reloads and clears them. Only .json files count (scenes,
// prefabs, channels, physics.json and the level layouts); editors' swap and backup files,
// hidden files and pictures do not. Where there are no notifications (the browser), it
// watches nothing.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/content/content.h"

namespace gobble::desktop {

class ContentWatch {
  public:
    // Checks the content as it now is and, when sound, reloads the level from the start;
    // returns the problems found (nothing is reloaded when there are any).
    using Reload = std::function<std::vector<content::Problem>()>;

    // How long nothing may change before the content is read.
    static constexpr double kSettleSeconds = 0.25;
    // How long a file may stay open for writing before it is read anyway (a writer that
    // died, an editor that keeps its file open).
    static constexpr double kLongestWrite = 3.0;

    ContentWatch(const std::filesystem::path& root, Reload reload);
    ~ContentWatch();
    ContentWatch(const ContentWatch&) = delete;
    ContentWatch& operator=(const ContentWatch&) = delete;

    // Whether the folder is being watched (false where the system has no notifications, or
    // if they could not be set up; a line on stderr says why).
    bool watching() const { return fd_ >= 0; }
    // Once a frame, between two frames: takes in the notifications that came (never waits
    // for any), and reloads once a change has settled. `now` is seconds of wall time.
    void AtFrameBoundary(double now);
    void AtFrameBoundary();  // with the steady clock's time
    // The content's problems, one line each ("file: /pointer: reason"), while the last good
    // level runs on; empty when there are none.
    const std::vector<std::string>& problems() const { return problems_; }
    int reloads() const { return reloads_; }  // levels reloaded so far

  private:
    void Read(double now);
    void WatchFolder(const std::filesystem::path& folder);

    std::filesystem::path root_;
    Reload reload_;
    int fd_ = -1;
    std::map<int, std::filesystem::path> folders_;  // watch descriptor -> folder
    std::map<std::string, double> writing_;         // files written to and not yet closed
    double changedAt_ = -1;                         // the last change not yet read; -1: none
    std::vector<std::string> problems_;
    int reloads_ = 0;
};

// The content problems as a panel at the top of the window, drawn over the game (and the
// pause menu): a title, then each problem wrapped to the canvas's width, the first few only.
struct OverlayItem;
std::vector<OverlayItem> ContentProblemPanel(const std::vector<std::string>& problems);

}  // namespace gobble::desktop
