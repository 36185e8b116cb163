#pragma once
// The kit reads the wall clock only through an ORVClock, so tests can move
// time instead of waiting for it.
#include "Platform/Instant.h"

#include <functional>

namespace orv {

using stridelog::Instant;

using ORVClock = std::function<stridelog::Instant()>;

inline ORVClock systemClock()
{
    return [] { return stridelog::Instant::now(); };
}

} // namespace orv
