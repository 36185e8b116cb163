#pragma once
// The display names of the monthly challenges and the three texts of every
// badge (its name, its goal and the line shown once earned), built into the
// application as lookup tables of interface texts. A challenge name is found
// by its definition's name identifier (key challenges in their own table); a
// badge's texts by a key made from its identifier ("scroll-session-25m"
// becomes "scrollSession25m"). Each table is built once, on first use; any
// thread.
#include "ActivityModel/Catalogs/ChallengeCatalog.h"
#include "StridelogUI/Foundation/UIString.h"

#include <QString>

#include <optional>
#include <vector>

namespace stridelog::ChallengeCopyTables {

// Key challenges look only in the keyboard table, every other metric only in
// the general one; the identifier is not rewritten.
std::optional<UIString> challengeName(const QString& nameID, ChallengeMetric metric);

// The identifier split at "-" (empty pieces dropped), every piece after the
// first with its first character upper-cased, joined; the identifier itself
// when no piece is left.
QString badgeCopyKey(const QString& badgeID);
// The badge's name, goal and earned line: the badge tables, then the keyboard
// badge tables; nothing when neither holds the key.
std::optional<UIString> badgeCopy(const QString& badgeID);
std::optional<UIString> badgeGoal(const QString& badgeID);
std::optional<UIString> badgeCopyAlternate(const QString& badgeID);

// Every entry of every table (for the catalogue checks).
std::vector<UIString> allEntries();

} // namespace stridelog::ChallengeCopyTables
