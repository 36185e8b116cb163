#pragma once
// The non-finite doubles that tests feed to code that must refuse or clamp
// them. One definition for every test, so test files can share a unity batch.
#include <limits>

namespace stridelog::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace stridelog::test
