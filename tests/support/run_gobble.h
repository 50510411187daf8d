#pragma once
// Runs the built `gobble` executable from the source folder, as a user would from a shell.
#include <sys/wait.h>

#include <cstdio>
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

}  // namespace gobble::testing
