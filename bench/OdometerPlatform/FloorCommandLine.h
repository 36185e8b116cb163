#pragma once
// The command line of the cost comparison's small programs: --help and
// --version as every other program of the project answers them, and any
// other argument that begins with a dash refused (status 2) rather than read
// as a number or a process id. Plain C++ and no Qt: the floor programs are
// what the application's cost is measured against, so they link nothing
// more than they need.
#include "ProgramVersion.h"

#include <cstdio>
#include <cstring>

namespace stridelog::floor {

struct ProgramText {
    const char* name; // "xtest-drive"
    const char* arguments; // after the options in the usage line: "[seconds]"; "" for none
    const char* summary; // one paragraph under the usage line
    int mostArguments; // how many positional arguments it takes at most (-1: any number)
};

inline void printUsage(std::FILE* stream, const ProgramText& text)
{
    std::fprintf(stream, "Usage: %s [--help] [--version]%s%s\n", text.name, *text.arguments ? " " : "", text.arguments);
}

// -1 when the program is to run with its arguments; otherwise the exit
// status after the answer was printed. Arguments after "--" are taken as
// they are.
inline int answerCommandLine(const ProgramText& text, int argc, char** argv)
{
    int positional = 0;
    bool optionsEnded = false;
    for (int index = 1; index < argc; ++index) {
        const char* argument = argv[index];
        if (!optionsEnded && std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && argument[0] == '-' && argument[1] != '\0') {
            if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
                printUsage(stdout, text);
                std::printf("\n%s\n\nOptions:\n  -h, --help     Show this help and exit.\n"
                            "  -v, --version  Show the version and exit.\n",
                    text.summary);
                return 0;
            }
            if (std::strcmp(argument, "--version") == 0 || std::strcmp(argument, "-v") == 0) {
                std::printf("%s %s\n", text.name, STRIDELOG_VERSION_TEXT);
                return 0;
            }
            std::fprintf(stderr, "%s: unknown option '%s'\n", text.name, argument);
        } else if (text.mostArguments >= 0 && ++positional > text.mostArguments) {
            std::fprintf(stderr, "%s: unexpected argument '%s'\n", text.name, argument);
        } else {
            continue;
        }
        printUsage(stderr, text);
        std::fprintf(stderr, "Try '%s --help' for more.\n", text.name);
        return 2;
    }
    return -1;
}

} // namespace stridelog::floor
