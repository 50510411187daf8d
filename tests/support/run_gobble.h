#pragma once
// Runs the built `gobble` executable from the source folder, as a user would from a shell.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace gobble::testing {

struct RunResult {
    int exitCode = -1;
    std::string out;  // stdout, and stderr too when asked for
};

// `env` goes before the command ("DISPLAY= LANG=C"); `cwd` is where it runs.
inline RunResult RunGobble(const std::string& args, bool withStderr = false,
                           const std::string& env = "", const std::string& cwd = GOBBLE_SOURCE_DIR,
                           const std::string& binary = GOBBLE_BINARY) {
    std::string cmd = "cd '" + cwd + "' && " + (env.empty() ? "" : "env " + env + " ") + "'" +
                      binary + "' " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

inline bool HaveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// `gobble play ARGS` in a window: on the display there is, else on a virtual one (xvfb-run),
// with the player's settings of the config folder `configHome` (XDG_CONFIG_HOME).
inline RunResult RunWindowed(const std::string& args, const std::string& configHome) {
    const std::string gl =
        "XDG_CONFIG_HOME='" + configHome + "' LIBGL_ALWAYS_SOFTWARE=1 MESA_GL_VERSION_OVERRIDE=3.3";
    if (HaveDisplay()) return RunGobble("play " + args, true, gl);
    return RunGobble(
        "-a -s '-screen 0 540x960x24' env " + gl + " '" + GOBBLE_BINARY + "' play " + args, true,
        "", GOBBLE_SOURCE_DIR, "xvfb-run");
}

// The same with a fresh config folder's settings (the defaults), never the real player's.
inline RunResult RunWindowed(const std::string& args) {
    char fresh[] = "/tmp/gobble-test-config-XXXXXX";
    if (!::mkdtemp(fresh)) return {};
    RunResult r = RunWindowed(args, fresh);
    std::filesystem::remove_all(fresh);
    return r;
}

}  // namespace gobble::testing
