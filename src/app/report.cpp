/*
 * Plays the chosen levels many times with the bot's skill levels and writes report.md, report.json
 * and one picture per level. Report first builds each level once in its own process, to read its
 * facts and draw it from above. PlayAll then forks workers that share out the jobs and send their
 * runs back as JSON lines through pipes. The results end up in job order, Count sums them into one
 * Tally per level and skill, and those tallies feed the page and the JSON alike.
 */
#include "app/report.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/launch.h"
#include "app/png_file.h"
#include "app/top_view.h"
#include "bot/human_player.h"
#include "channels/tags.h"
#include "collecting/sauce_item.h"
#include "platform/content/content.h"
#include "platform/physics/physics_world.h"

namespace gobble::app {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr float kPlaceBin = 10;         // world units of track per "by place" step
constexpr float kPixelsPerUnit = 5;     // the pictures' scale
constexpr float kHeatRadius = 1.2f;     // world units a lost item spreads over in the heat map
constexpr double kProgressSeconds = 2;  // between two progress lines

// One run to play: which level, with which skill, which run of them.
struct Job {
    int scene, skill, run;
};

// Coordinates go through the workers' pipes and the JSON in hundredths of a unit.
int Centi(float v) {
    // Rounds to the nearest hundredth, so 1.237 travels as 124 and comes back as 1.24.
    return int(std::lround(double(v) * 100));
}

// FromJson reads these keys back, and the lost items and path points by their place in the array,
// so the two functions have to change together.
json ToJson(const RunResult& r) {
    json lost = json::array();
    for (const LostItem& l : r.lost) lost.push_back({l.cause, l.kind, Centi(l.x), Centi(l.z)});
    json path = json::array();
    for (Vec2 p : r.path) path.push_back({Centi(p.x), Centi(p.y)});
    return {{"c", r.complete},     {"m", r.multiplier}, {"s", r.score},
            {"p", r.pileAtFinish}, {"l", lost},         {"w", path}};
}

// A missing key or a value of the wrong type throws; PlayAll catches that and counts the line as
// bad.
RunResult FromJson(const json& j) {
    RunResult r;
    r.complete = j.at("c").get<bool>();
    r.multiplier = j.at("m").get<int>();
    r.score = j.at("s").get<int>();
    r.pileAtFinish = j.at("p").get<int>();
    for (const json& l : j.at("l"))
        r.lost.push_back({l[0].get<std::string>(), l[1].get<std::string>(),
                          float(l[2].get<int>()) / 100, float(l[3].get<int>()) / 100});
    for (const json& p : j.at("w"))
        r.path.emplace_back(float(p[0].get<int>()) / 100, float(p[1].get<int>()) / 100);
    return r;
}

// A pipe may take fewer bytes than it was offered, so this goes on from where the last write
// stopped, and tries again when a signal interrupted it. False means that part of the text may
// already have gone out.
bool WriteAll(int fd, const std::string& s) {
    size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

// Plays every job on `workers` processes of their own (the engine keeps process-wide tables,
// so runs go side by side in processes, not threads). Each worker plays the jobs whose number
// modulo the worker count is its own and sends back one JSON line per run; the results are
// put in job order, so the report does not depend on which worker was quicker. False, with
// a line on stderr, if a worker failed.
bool PlayAll(const std::shared_ptr<content::Content>& content, const std::vector<Job>& jobs,
             uint64_t seed, int workers, std::vector<RunResult>& results) {
    const std::vector<bot::Skill>& skills = bot::Skills();
    // Sized before any answer arrives, so that each run can be stored at its job's index in
    // whatever order the workers finish.
    results.assign(jobs.size(), {});
    struct Worker {
        pid_t pid;
        int fd;
        std::string buffer;
    };
    std::vector<Worker> running;
    std::fflush(nullptr);  // nothing buffered is written twice by the children
    for (int w = 0; w < workers; ++w) {
        int fds[2];
        if (::pipe(fds) != 0) {
            std::fprintf(stderr, "gobble report: cannot make a pipe: %s\n", std::strerror(errno));
            return false;
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            std::fprintf(stderr, "gobble report: cannot start a worker: %s\n",
                         std::strerror(errno));
            return false;
        }
        if (pid == 0) {
            ::close(fds[0]);
            // The child inherits the read ends of the workers started before it. Left open here,
            // they would keep those pipes alive after the parent had gone, and the earlier workers
            // would not notice that nobody reads them any more.
            for (const Worker& other : running) ::close(other.fd);
            // With 3 workers, worker 1 plays jobs 1, 4, 7 and so on. Neighbouring jobs are mostly
            // runs of the same level, so long levels are spread over the workers.
            for (size_t i = size_t(w); i < jobs.size(); i += size_t(workers)) {
                const Job& job = jobs[i];
                // The seed comes from the job and not from the worker, so changing the number of
                // workers does not change a run's seed.
                const RunResult r = PlayRun(content, job.scene, skills[size_t(job.skill)],
                                            RunSeed(seed, job.scene, job.skill, job.run));
                json line = ToJson(r);
                // The job's index goes along with the result, since the parent cannot tell from
                // the order of arrival which run it is reading.
                line["j"] = i;
                // Leaves with _exit, so that the child does not run the exit handlers and stream
                // flushing it inherited from the parent.
                if (!WriteAll(fds[1], line.dump() + "\n")) ::_exit(1);
            }
            ::close(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        // The parent has closed its copy of the write end by now. While it held one, reading would
        // never reach the end of the pipe, and later children would inherit it as well.
        running.push_back({pid, fds[0], ""});
    }

    size_t done = 0;
    bool ok = true;
    // Set one interval into the past, so that the first turn of the loop already prints a line.
    double lastShown = -kProgressSeconds;
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<pollfd> polls;
    while (true) {
        polls.clear();
        // A descriptor of -1 marks a worker whose pipe has ended. Once all are at -1 there is
        // nothing left to poll and the loop is done.
        for (const Worker& w : running)
            if (w.fd >= 0) polls.push_back({w.fd, POLLIN, 0});
        if (polls.empty()) break;
        // The half-second limit keeps the progress lines coming while no worker has anything to
        // say. After an interruption by a signal the events are still 0, so the turn passes
        // without reading.
        if (::poll(polls.data(), polls.size(), 500) < 0 && errno != EINTR) break;
        for (Worker& w : running) {
            if (w.fd < 0) continue;
            const auto p = std::find_if(polls.begin(), polls.end(),
                                        [&](const pollfd& q) { return q.fd == w.fd; });
            // A hang-up is read like data: what is left in the pipe comes out first, and only then
            // does read return 0 and the descriptor get closed.
            if (p == polls.end() || !(p->revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char chunk[65536];
            const ssize_t n = ::read(w.fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(w.fd);
                w.fd = -1;
                continue;
            }
            // A read can end in the middle of a line or hold several lines. Whole lines are taken
            // off the front and the rest waits for the next read.
            w.buffer.append(chunk, size_t(n));
            for (size_t nl; (nl = w.buffer.find('\n')) != std::string::npos;) {
                try {
                    const json line = json::parse(w.buffer.substr(0, nl));
                    const size_t j = line.at("j").get<size_t>();
                    if (j < results.size()) results[j] = FromJson(line);
                    ++done;
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "gobble report: a worker sent a bad line: %s\n", e.what());
                    ok = false;
                }
                // Outside the try block, so that a bad line is removed too; otherwise the loop
                // would find the same line for ever.
                w.buffer.erase(0, nl + 1);
            }
        }
        if (elapsed() - lastShown >= kProgressSeconds || done == jobs.size()) {
            lastShown = elapsed();
            std::fprintf(stderr, "gobble report: %zu of %zu runs (%.0f s)\n", done, jobs.size(),
                         elapsed());
        }
    }
    // Every worker is waited for, even after a failure, so that none stays behind as a zombie and
    // each one's exit status is checked.
    for (const Worker& w : running) {
        int status = 0;
        while (::waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "gobble report: a worker stopped early (%s %d)\n",
                         WIFSIGNALED(status) ? "signal" : "exit code",
                         WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
            ok = false;
        }
    }
    // Catches the case where all workers ended normally and yet some runs did not arrive.
    if (ok && done != jobs.size()) {
        std::fprintf(stderr, "gobble report: %zu of %zu runs came back\n", done, jobs.size());
        ok = false;
    }
    return ok;
}

// What is known of a level before it is played: read from its scene, built once.
struct LevelInfo {
    int scene = 0;
    std::string file, name;
    float finish = 0;  // z of the finish line
    // Collectibles seen after the first frame, sauce items not counted.
    int food = 0;
    std::string hazards;  // their kinds: "fork, spoon ×2"
};

// The level's name from the layout the scene was made from (content/layouts), if there is one.
std::string LayoutName(const fs::path& root, const std::string& sceneFile) {
    // Only the file name of the scene's path counts; the folders in front of it are dropped. A
    // layout that is missing or does not parse gives an empty name and does not stop the report.
    const fs::path layout = root / "layouts" / fs::path(sceneFile).filename();
    std::ifstream in(layout);
    if (!in) return "";
    try {
        const json j = json::parse(in);
        if (j.is_object() && j.contains("name") && j["name"].is_string())
            return j["name"].get<std::string>();
    } catch (const std::exception&) {
    }
    return "";
}

// Quantiles by the nearest rank, of sorted values.
int Quantile(const std::vector<int>& sorted, double q) {
    if (sorted.empty()) return 0;
    // Gives a value that really occurred and does not average. For 4 values, 0.25 gives index 1
    // and 0.5 gives index 2, the upper of the two in the middle.
    const size_t i = size_t(std::floor(q * double(sorted.size() - 1) + 0.5));
    return sorted[std::min(i, sorted.size() - 1)];
}

double Round(double v, int places) {
    const double k = std::pow(10.0, places);
    return std::round(v * k) / k;
}

std::string Fixed(double v, int places) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", places, v);
    return buf;
}

// One level with one skill, summed over its runs.
struct Tally {
    int runs = 0, completed = 0;
    std::array<int, 6> multipliers{};  // [0] runs without a finale
    // `scores` has an entry for each run, `piles` only for the completed ones, so their sizes can
    // differ. Count leaves both sorted, as Quantile needs.
    std::vector<int> scores, piles;
    // Items by cause in order of first appearance; then sorted by count for the page.
    std::vector<std::pair<std::string, std::string>> causes;
    std::map<std::pair<std::string, std::string>, int> byCause;
    // Lost items by stretch of track, kPlaceBin units each, the first starting at z 0.
    std::vector<int> byPlace;
    int lost = 0;
    size_t medianRun = 0;  // index into the level's runs of this skill
};

// Sums up one level's runs for one skill. `runs` must be in order of run number, because
// `medianRun` is an index into it and ties in score go to the earlier run.
Tally Count(const LevelInfo& level, const std::vector<const RunResult*>& runs) {
    Tally t;
    t.runs = int(runs.size());
    // A finish at 95 gives 10 bins. At least one is made even when no finish line was found, so
    // that the clamp further down has a valid range.
    t.byPlace.assign(size_t(std::max(1.0f, std::ceil(level.finish / kPlaceBin))), 0);
    for (const RunResult* r : runs) {
        if (r->complete) ++t.completed;
        // The clamp keeps the index inside the array, with anything above 5 counted as 5.
        ++t.multipliers[size_t(std::clamp(r->multiplier, 0, 5))];
        t.scores.push_back(r->score);
        if (r->complete) t.piles.push_back(r->pileAtFinish);
        for (const LostItem& l : r->lost) {
            const auto key = std::make_pair(l.cause, l.kind);
            // This has to come before the count goes up, since the increment creates the key and
            // the cause would then no longer look new.
            if (!t.byCause.count(key)) t.causes.push_back(key);
            ++t.byCause[key];
            ++t.lost;
            // An item at z 37 falls in bin 3. Items lost behind the start go to the first bin and
            // those beyond the finish to the last, so the bins add up to `lost`.
            const int bin =
                std::clamp(int(std::floor(l.z / kPlaceBin)), 0, int(t.byPlace.size()) - 1);
            ++t.byPlace[size_t(bin)];
        }
    }
    // The median run: by score, ties by run number.
    std::vector<size_t> order(runs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return runs[a]->score < runs[b]->score; });
    // With an even number of runs this is the lower of the two in the middle: of 4 runs, the
    // second by score.
    if (!order.empty()) t.medianRun = order[(order.size() - 1) / 2];
    std::sort(t.scores.begin(), t.scores.end());
    std::sort(t.piles.begin(), t.piles.end());
    // Stable, so that causes with equal counts stay in order of first appearance and the report
    // comes out the same each time.
    std::stable_sort(t.causes.begin(), t.causes.end(), [&](const auto& a, const auto& b) {
        return t.byCause.at(a) > t.byCause.at(b);
    });
    return t;
}

std::string CauseLabel(const std::pair<std::string, std::string>& c) {
    // Sway and the track's edge name themselves; a hazard is named with its kind.
    return c.second == "sway" || c.first == c.second ? c.first : c.first + " (" + c.second + ")";
}

// The path colours of the skill levels in the pictures, the least skilled first.
const Color kPathColors[] = {
    {0.85f, 0.1f, 0.75f, 1}, {0.1f, 0.35f, 0.95f, 1}, {0.1f, 0.1f, 0.1f, 1}};
// In the same order as kPathColors: a skill's index modulo 3 picks both the line in the picture
// and the name in the table.
const char* const kPathColorNames[] = {"magenta", "blue", "black"};

}  // namespace

// Needs `o.outDir` to be set. Returns kExitUsage when the folder, the content or a scene is not
// usable, and kExitFailure when a worker fails or a file cannot be written.
int Report(const Options& o) {
    const fs::path out = *o.outDir;
    std::error_code ec;
    // The error of this call is not looked at, because what matters is whether the folder is there
    // afterwards, new or old.
    fs::create_directories(out, ec);
    if (!fs::is_directory(out, ec)) {
        std::fprintf(stderr, "gobble report: cannot make the folder %s\n", out.c_str());
        return kExitUsage;
    }
    std::vector<content::Problem> problems;
    const fs::path root = FindContent(o);
    std::shared_ptr<content::Content> content = content::Content::Open(root, problems);
    content::PrintProblems(stderr, problems);
    if (!content) return kExitUsage;

    // Indices into bot::Skills(), in the order of that table and not of the command line; naming
    // no skill selects all of them. The indices also go into the run seeds and choose the path
    // colours.
    std::vector<int> skills;
    const std::vector<bot::Skill>& all = bot::Skills();
    for (size_t i = 0; i < all.size(); ++i)
        if (o.skills.empty() ||
            std::find(o.skills.begin(), o.skills.end(), all[i].name) != o.skills.end())
            skills.push_back(int(i));

    // The levels: every scene after the start scene, or the one asked for. Each is built once
    // to read what it is and to draw it.
    std::vector<LevelInfo> levels;
    std::vector<TopView> views;
    // With a scene given, say 4, the range is 4 up to but not including 5, so the loop runs once.
    // Only then can the number lie beyond the content, which the check below catches.
    for (int s = o.scene ? *o.scene : 1; s < (o.scene ? *o.scene + 1 : content->sceneCount());
         ++s) {
        if (s >= content->sceneCount()) {
            std::fprintf(stderr, "gobble report: there is no scene %d (the content has %d)\n", s,
                         content->sceneCount());
            return kExitUsage;
        }
        Engine engine({}, o.seed);
        engine.GetSubsystem<PhysicsWorld>().SetSettings(content->physics());
        content::InstallSceneLoader(engine, content);
        if (!engine.LoadSceneNow(s)) {
            std::fprintf(stderr, "gobble report: scene %d does not load\n", s);
            return kExitUsage;
        }
        // One frame, so that each food item has shown its kind; the run waits for a drag.
        engine.Step(1.0f / 60);
        LevelInfo level;
        level.scene = s;
        level.file = content->scenePath(s);
        level.name = LayoutName(root, level.file);
        // A sorted map, so that the kinds are listed in the same order whatever the order of the
        // objects in the scene.
        std::map<std::string, int> kinds;
        for (const auto& obj : engine.objects()) {
            if (obj->CompareTag(tags::kFinishLine)) level.finish = obj->transform().position().z;
            if (obj->CompareTag(tags::kCollectibles) && !obj->GetComponent<SauceItem>())
                ++level.food;
            // Only objects without a parent are asked, so the parts below a hazard are not counted
            // next to it.
            if (!obj->transform().parent())
                if (std::string kind = HazardKind(*obj); !kind.empty()) ++kinds[kind];
        }
        for (const auto& [kind, n] : kinds)
            level.hazards += (level.hazards.empty() ? "" : ", ") + kind +
                             (n > 1 ? " ×" + std::to_string(n) : "");
        if (level.hazards.empty()) level.hazards = "none";
        levels.push_back(level);
        // Drawn while the engine still holds the scene, as the engine goes at the end of this
        // turn. Heat and paths are added to the view after the runs.
        views.emplace_back(engine, kPixelsPerUnit);
    }

    // Runs of the same level and skill follow each other by run number, and picking them out later
    // keeps that order, as Count needs.
    std::vector<Job> jobs;
    for (const LevelInfo& level : levels)
        for (int skill : skills)
            for (int run = 0; run < o.runs; ++run) jobs.push_back({level.scene, skill, run});
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // No more workers than jobs, so each has at least one run to play. Without a number given, one
    // worker per core is used; the core count is taken as 1 where the system reports 0.
    const int workers = std::clamp(o.jobs > 0 ? o.jobs : cores, 1, int(jobs.size()));
    std::fprintf(stderr,
                 "gobble report: %zu runs (%zu level%s, %zu skill level%s, %d each) on %d "
                 "worker%s\n",
                 jobs.size(), levels.size(), levels.size() == 1 ? "" : "s", skills.size(),
                 skills.size() == 1 ? "" : "s", o.runs, workers, workers == 1 ? "" : "s");
    std::vector<RunResult> results;
    if (!PlayAll(content, jobs, o.seed, workers, results)) return kExitFailure;

    json report;
    report["seed"] = o.seed;
    report["runsPerSkill"] = o.runs;
    json skillList = json::array();
    for (int s : skills) {
        const bot::Skill& k = all[size_t(s)];
        skillList.push_back({{"name", k.name},
                             {"reactionSeconds", Round(k.reactionSeconds, 3)},
                             {"aimError", Round(k.aimError, 3)},
                             {"wrongTurnsPerMinute", Round(k.wrongTurnsPerMinute, 3)},
                             {"wrongTurnReach", Round(k.wrongTurnReach, 3)},
                             {"hazardLookAhead", Round(k.hazardLookAhead, 3)}});
    }
    report["skills"] = skillList;
    report["placeStep"] = kPlaceBin;

    std::ostringstream md;
    md << "# Where piles die\n\n"
       << "`gobble report --runs " << o.runs << " --seed " << o.seed << "`: each level played "
       << o.runs << " times by each skill level of the built-in "
       << "player given a person's flaws, from the level's start to its finale.\n\n"
       << "| Skill | Reaction | Aim error | Wrong turns | Sees hazards | Path in the pictures |\n"
       << "|---|---|---|---|---|---|\n";
    for (int s : skills) {
        const bot::Skill& k = all[size_t(s)];
        md << "| " << k.name << " | " << Fixed(k.reactionSeconds, 2) << " s | ±"
           << Fixed(k.aimError, 2) << " | " << Fixed(k.wrongTurnsPerMinute, 1) << " a minute, "
           << Fixed(k.wrongTurnReach, 1) << " units aside | " << Fixed(k.hazardLookAhead, 0)
           << " units ahead | " << kPathColorNames[size_t(s) % 3] << " |\n";
    }

    // The summary table: one row per level, the skill levels side by side.
    md << "\n| Level | Name | Length | Food | Hazards |";
    // Grows together with the header, three columns per skill, because a Markdown table needs as
    // many rule cells as header cells.
    std::string rule = "|---|---|---|---|---|";
    for (int s : skills) {
        md << " " << all[size_t(s)].name << ": completed | ×5 | median score |";
        rule += "---|---|---|";
    }
    md << " Takes most |\n" << rule << "---|\n";

    json levelList = json::array();
    // The sections per level are collected apart, since the same loop is still adding rows to the
    // summary table in `md`; they are appended once the table is finished.
    std::ostringstream sections;
    for (size_t li = 0; li < levels.size(); ++li) {
        const LevelInfo& level = levels[li];
        json lj = {{"scene", level.scene}, {"file", level.file},
                   {"name", level.name},   {"length", Round(level.finish, 2)},
                   {"food", level.food},   {"hazards", level.hazards}};
        char pictureName[64];
        // Scene 3 gives level_03.png. The JSON, the page and the file written below all use this
        // one name.
        std::snprintf(pictureName, sizeof pictureName, "level_%02d.png", level.scene);
        lj["picture"] = pictureName;

        std::vector<Tally> tallies;
        std::vector<Vec2> heat;
        std::vector<std::vector<const RunResult*>> perSkill;
        for (int s : skills) {
            std::vector<const RunResult*> runs;
            for (size_t j = 0; j < jobs.size(); ++j)
                if (jobs[j].scene == level.scene && jobs[j].skill == s) {
                    // Points into `results`, which no longer changes size, so the pointers stay
                    // good for the rest of the report.
                    runs.push_back(&results[j]);
                    for (const LostItem& l : results[j].lost) heat.emplace_back(l.x, l.z);
                }
            tallies.push_back(Count(level, runs));
            perSkill.push_back(std::move(runs));
        }

        // The picture: the level, the heat of every skill's losses, each skill's median path.
        TopView& view = views[li];
        view.AddHeat(heat, kHeatRadius);
        // `medianRun` counts within this skill's own runs, so it is looked up in perSkill[k] and
        // not in `results`. The paths are added after the heat.
        for (size_t k = 0; k < skills.size(); ++k)
            if (!perSkill[k].empty())
                view.AddPath(perSkill[k][tallies[k].medianRun]->path,
                             kPathColors[size_t(skills[k]) % 3], 2);
        std::string error;
        if (!WritePng((out / pictureName).string(), view.width(), view.height(), view.rgb(),
                      error)) {
            std::fprintf(stderr, "gobble report: %s\n", error.c_str());
            return kExitFailure;
        }

        // Causes over all skills, the most first, for the rows of the level's table.
        std::map<std::pair<std::string, std::string>, int> total;
        std::vector<std::pair<std::string, std::string>> causes;
        for (const Tally& t : tallies)
            for (const auto& c : t.causes) {
                if (!total.count(c)) causes.push_back(c);
                total[c] += t.byCause.at(c);
            }
        std::stable_sort(causes.begin(), causes.end(),
                         [&](const auto& a, const auto& b) { return total[a] > total[b]; });

        json skillsJson = json::object();
        md << "| " << level.scene << " | " << level.name << " | " << Fixed(level.finish, 0) << " | "
           << level.food << " | " << level.hazards << " |";
        sections << "\n## " << level.scene << " " << level.name << "\n\n"
                 << "<img src=\"" << pictureName << "\" width=\"120\" align=\"right\">\n\n"
                 << "| " << level.file << " |";
        for (int s : skills) sections << " " << all[size_t(s)].name << " |";
        sections << "\n|---|";
        for (size_t k = 0; k < skills.size(); ++k) sections << "---|";
        sections << "\n";
        // Writes one table row by calling `cell` on each skill's tally in the order of the header,
        // so no row can come out with a different number of columns.
        auto row = [&](const std::string& label, auto cell) {
            sections << "| " << label << " |";
            for (size_t k = 0; k < skills.size(); ++k) sections << " " << cell(tallies[k]) << " |";
            sections << "\n";
        };
        // A dash stands for a share of nothing, which also avoids dividing by zero.
        auto share = [](int part, int whole) {
            return whole ? Fixed(100.0 * part / whole, 0) + " %" : std::string("-");
        };
        row("completed", [&](const Tally& t) { return share(t.completed, t.runs); });
        // Runs without a finale are counted at index 0 and not shown, so the five numbers can add
        // up to less than the number of runs.
        row("×1 / ×2 / ×3 / ×4 / ×5", [&](const Tally& t) {
            std::string s;
            for (int m = 1; m <= 5; ++m)
                s += (m > 1 ? " / " : "") + std::to_string(t.multipliers[size_t(m)]);
            return s;
        });
        row("score: min, median, max", [&](const Tally& t) {
            return std::to_string(Quantile(t.scores, 0)) + ", " +
                   std::to_string(Quantile(t.scores, 0.5)) + ", " +
                   std::to_string(Quantile(t.scores, 1));
        });
        row("score: middle half", [&](const Tally& t) {
            return std::to_string(Quantile(t.scores, 0.25)) + " to " +
                   std::to_string(Quantile(t.scores, 0.75));
        });
        row("pile at the finish (median)",
            [&](const Tally& t) { return std::to_string(Quantile(t.piles, 0.5)); });
        // The mean over all runs, including those that did not reach the finish.
        row("items lost a run", [&](const Tally& t) {
            return t.runs ? Fixed(double(t.lost) / t.runs, 1) : std::string("-");
        });
        for (const auto& c : causes)
            row("&nbsp;&nbsp;" + CauseLabel(c), [&](const Tally& t) {
                // Looked up with find, because the list of causes covers all skills and this one
                // may never have lost an item that way; it then shows 0.0.
                const auto it = t.byCause.find(c);
                const int n = it == t.byCause.end() ? 0 : it->second;
                return t.runs ? Fixed(double(n) / t.runs, 1) : std::string("-");
            });
        row("where most are lost", [&](const Tally& t) {
            if (t.lost == 0) return std::string("-");
            // On a tie the stretch nearest the start wins, as max_element returns the first. Bin 3
            // is shown as z 30–40, with its share of the items this skill lost.
            const auto most = std::max_element(t.byPlace.begin(), t.byPlace.end());
            const int bin = int(most - t.byPlace.begin());
            return "z " + std::to_string(int(float(bin) * kPlaceBin)) + "–" +
                   std::to_string(int(float(bin + 1) * kPlaceBin)) + " (" + share(*most, t.lost) +
                   ")";
        });

        for (size_t k = 0; k < skills.size(); ++k) {
            const Tally& t = tallies[k];
            md << " " << share(t.completed, t.runs) << " | " << share(t.multipliers[5], t.runs)
               << " | " << Quantile(t.scores, 0.5) << " |";
            json causesJson = json::array();
            // Already sorted by Count, the most frequent first. A cause is listed only if some run
            // lost an item to it, so `runs` is above 0 in the division.
            for (const auto& c : t.causes)
                causesJson.push_back({{"name", c.first},
                                      {"kind", c.second},
                                      {"items", t.byCause.at(c)},
                                      {"perRun", Round(double(t.byCause.at(c)) / t.runs, 3)}});
            json hist = json::object();
            for (int m = 1; m <= 5; ++m) hist["x" + std::to_string(m)] = t.multipliers[size_t(m)];
            skillsJson[all[size_t(skills[k])].name] = {
                {"runs", t.runs},
                {"completed", t.completed},
                {"completedShare", Round(t.runs ? double(t.completed) / t.runs : 0, 3)},
                {"multipliers", hist},
                {"score",
                 {{"min", Quantile(t.scores, 0)},
                  {"p25", Quantile(t.scores, 0.25)},
                  {"median", Quantile(t.scores, 0.5)},
                  {"p75", Quantile(t.scores, 0.75)},
                  {"max", Quantile(t.scores, 1)}}},
                {"pileAtFinishMedian", Quantile(t.piles, 0.5)},
                {"itemsLost", t.lost},
                {"lostByCause", causesJson},
                {"lostByPlace", t.byPlace},
                {"medianRun", t.medianRun}};
        }
        // The causes are sorted by their total over all skills, so the first one is what this
        // level takes most items with.
        md << " " << (causes.empty() ? std::string("nothing") : CauseLabel(causes.front()))
           << " |\n";
        sections << "\nLost items by place, " << Fixed(kPlaceBin, 0)
                 << " units a step from the start (all skill levels): ";
        // The same formula as in Count, so the bins line up and can be added skill by skill.
        std::vector<int> places(size_t(std::max(1.0f, std::ceil(level.finish / kPlaceBin))), 0);
        for (const Tally& t : tallies)
            for (size_t b = 0; b < places.size() && b < t.byPlace.size(); ++b)
                places[b] += t.byPlace[b];
        for (size_t b = 0; b < places.size(); ++b) sections << (b ? " " : "") << places[b];
        sections << ".\n";
        lj["skills"] = skillsJson;
        levelList.push_back(lj);
    }
    report["levels"] = levelList;
    md << "\nIn the pictures the run goes up from the start to the finale; the heat shows where "
          "items left the pile (all skill levels together, yellow where few did, deep red where "
          "most did) and the lines are each skill level's median run by score. \"Sway\" is an "
          "item thrown off by the pile's own swaying, \"off the track\" the pile of a run that "
          "left the track.\n"
       << sections.str();

    // Both texts are complete before either file is opened. If the page cannot be written, the
    // JSON is not attempted.
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"report.md", md.str()},
                                     {"report.json", report.dump(1) + "\n"}}) {
        std::ofstream f(out / name, std::ios::binary);
        f << text;
        // Forces the buffered text out so that a failed write is noticed here; the stream's
        // destructor would not report it.
        if (!f.flush()) {
            std::fprintf(stderr, "gobble report: cannot write %s\n", (out / name).c_str());
            return kExitFailure;
        }
    }
    std::fprintf(stderr, "gobble report: wrote %s\n", (out / "report.md").c_str());
    return kExitOk;
}

}  // namespace gobble::app
