#pragma once
// The share sheet's sample data for render scenes: one Thursday (15 October
// 2026) hour by hour, its Monday week with three empty days still to come,
// lifetime totals since the end of March and the months of 2026. Pure data
// built once; every day and month key is checked, so a key that names no real
// day never reaches a card.
#include "StridelogFeatures/Share/ShareCardModel.h"

namespace stridelog {

struct ShareFixtures {
    ShareCardData data;

    // Built on first use; every read gives a copy.
    static ShareFixtures standard();

    friend bool operator==(const ShareFixtures&, const ShareFixtures&) = default;
};

} // namespace stridelog
