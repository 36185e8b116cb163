/*
 * Looks up badge texts in one index over the challenge copy tables: a kind and a keyboard flag
 * choose a key prefix, and the copy stem completes the key. anyEntry() takes a badge id instead,
 * derives its stem and goes through entry() twice at most.
 */
#include "Stridelog/Badges/BadgeCopy.h"

#include "Stridelog/Challenges/ChallengeCopyTables.h"

#include <QHash>

namespace stridelog::BadgeCopy {

namespace {

// Every entry of the copy tables by its full key ("badges.goal.dist10m"),
// built once; a table is then the entries under its prefix.
const QHash<QString, UIString>& byKey()
{
    static const QHash<QString, UIString> index = [] {
        QHash<QString, UIString> built;
        // QHash::insert replaces, so of two entries with the same key the later one would win.
        for (const UIString& entry : ChallengeCopyTables::allEntries())
            built.insert(entry.key(), entry);
        return built;
    }();
    return index;
}

QString prefix(Kind kind, bool keyboard)
{
    const QString table = kind == Kind::name ? QStringLiteral("name.") : kind == Kind::goal ? QStringLiteral("goal.")
                                                                                           : QStringLiteral("earned.");
    // Both parts end in a dot, so a stem follows directly: goal and "dist10m" give
    // "badges.goal.dist10m", or "keyboard.badges.goal.dist10m" with keyboard set.
    return (keyboard ? QStringLiteral("keyboard.badges.") : QStringLiteral("badges.")) + table;
}

} // namespace

std::optional<UIString> entry(Kind kind, const QString& stem, bool keyboard)
{
    const auto found = byKey().constFind(prefix(kind, keyboard) + stem);
    if (found == byKey().constEnd())
        return std::nullopt;
    return *found;
}

std::optional<UIString> anyEntry(Kind kind, const QString& badgeID)
{
    const QString stem = ChallengeCopyTables::badgeCopyKey(badgeID);
    if (std::optional<UIString> found = entry(kind, stem, false))
        return found;
    return entry(kind, stem, true);
}

} // namespace stridelog::BadgeCopy
