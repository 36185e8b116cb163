#pragma once
// Whether the suite runs under a moved wall clock (tools/test.sh --at, which
// preloads libfaketime): what the kernel or another process stamps with the
// real time then differs from what this process reads as now.
#include <cstdlib>

namespace stridelog::test {

inline bool wallClockIsFaked()
{
    const char* faked = std::getenv("FAKETIME");
    return faked && *faked;
}

} // namespace stridelog::test
