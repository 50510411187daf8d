/*
 * Parses the words after the program name and runs the result; a parse error is printed on stderr
 * and ends with kExitUsage instead.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    gobble::app::ParseResult parsed = gobble::app::Parse(args);
    if (!parsed.options) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return gobble::app::kExitUsage;
    }
    return gobble::app::Run(*parsed.options);
}
