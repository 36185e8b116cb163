// Prints the processor time a running process has used so far, all its
// threads together (those that already ended included), in nanoseconds: one
// line per process id given, 0 for one that is gone. /proc/<pid>/stat gives
// the same in clock ticks (10 ms), too coarse for a program that runs
// about 0.2 s a minute.
#include "FloorCommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sys/types.h>

int main(int argc, char** argv)
{
    const stridelog::floor::ProgramText text { "process-cpu", "[pid]...",
        "Prints the processor time each running process given has used so far, in nanoseconds, one line "
        "per process id (0 for one that is gone).",
        -1 };
    if (const int answered = stridelog::floor::answerCommandLine(text, argc, argv); answered >= 0)
        return answered;
    for (int i = 1; i < argc; ++i) {
        char* end = nullptr;
        const long pid = std::strtol(argv[i], &end, 10);
        clockid_t clock {};
        timespec used {};
        if (end == argv[i] || *end != '\0' || pid <= 0 || clock_getcpuclockid(pid_t(pid), &clock) != 0
            || clock_gettime(clock, &used) != 0) {
            std::puts("0");
            continue;
        }
        std::printf("%lld\n", static_cast<long long>(used.tv_sec) * 1000000000LL + used.tv_nsec);
    }
    return 0;
}
