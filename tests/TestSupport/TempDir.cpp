/*
 * Creates the folder on construction or throws, so a constructed TempDir has a usable path.
 */
#include "TestSupport/TempDir.h"

#include <stdexcept>

namespace stridelog::test {

TempDir::TempDir()
    : dir_(QDir::tempPath() + QStringLiteral("/stridelog-test-XXXXXX"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

} // namespace stridelog::test
