#pragma once
// The leaderboard service's date text: an ISO 8601 internet date-time
// ("2025-06-01T00:00:00Z", "2025-06-01T00:00:00.250+02:00").
#include "Platform/Instant.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace stridelog::WireDate {

// Read with Instant::fromIso8601.
// UTC with milliseconds, for example "2025-05-31T22:00:00.250Z".
QString format(Instant instant);

} // namespace stridelog::WireDate
