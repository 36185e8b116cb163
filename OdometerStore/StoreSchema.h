#pragma once
// The SQL of the store's three schema versions. Each text is run as one
// multi-statement script by its migration step; the layout (one definition per
// line) is part of what the adoption of an unversioned file compares.
#include <QString>

namespace stridelog::StoreSchema {

inline constexpr int currentVersion = 3;

// display, hour_bucket (+ hour_bucket_day), key_hour (+ key_hour_day),
// heat_day, day_stat, meta.
QString version1();
// challenge_result.
QString version2();
// badge_result.
QString version3();

// The one read of the meta table, shared by the reads, the results and the
// writer's own bookkeeping.
QString selectMetaValue();

} // namespace stridelog::StoreSchema
