// Beside the generated sources that include every library's headers: this
// program is built with GNU extensions on, or it would show nothing.
#include "Platform/Instant.h"

#include <gtest/gtest.h>

#if defined(__STRICT_ANSI__) || !defined(unix) || !defined(linux)
#error "this program must be built with GNU extensions on (CXX_EXTENSIONS ON)"
#endif

namespace stridelog {
namespace {

TEST(HeadersInGnuMode, AnInlineFunctionOfAHeaderRunsAsInStrictMode)
{
    EXPECT_TRUE(Instant::referenceDate().hasTextForm());
    EXPECT_FALSE(Instant::fromUnix(Instant::kLatestTextUnix + 1.0).hasTextForm());
}

} // namespace
} // namespace stridelog
