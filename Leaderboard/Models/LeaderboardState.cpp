/*
 * Turns each client snapshot into the properties that views read, and answers lookups derived from
 * them. apply() passes the values one by one through write(), which compares, stores and signals.
 * The lookups read only what was last applied, so before the first apply() they give nothing,
 * false or the standard caps. The migrated note also depends on a stored setting, which
 * dismissMigratedNote() sets and the next apply() reads back.
 */
#include "Leaderboard/Models/LeaderboardState.h"

namespace stridelog {

LeaderboardState::LeaderboardState(LeaderboardSettingsAccess settings, LeaderboardSettingKeys keys, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_keys(std::move(keys))
{
}

template <typename T>
void LeaderboardState::write(T& property, const T& value, void (LeaderboardState::*changed)())
{
    if (property == value)
        return;
    // Stored before the signal, so a directly connected slot that calls the getter already sees
    // the new value.
    property = value;
    Q_EMIT(this->*changed)();
}

void LeaderboardState::apply(const LeaderboardSnapshot& snapshot)
{
    // Signals go out between these writes: a slot run directly by playerChanged still reads the
    // previous standings, since those are written later.
    const bool hasPlayer = snapshot.player.has_value();
    write(m_player, snapshot.player, &LeaderboardState::playerChanged);
    write(m_visibility, snapshot.visibility, &LeaderboardState::visibilityChanged);
    write(m_standings, snapshot.standings, &LeaderboardState::standingsChanged);
    write(m_standingsPeriod, snapshot.standingsPeriod, &LeaderboardState::standingsPeriodChanged);
    write(m_breakdown, snapshot.breakdown, &LeaderboardState::breakdownChanged);
    write(m_lastPostAt, snapshot.lastPostAt, &LeaderboardState::lastPostAtChanged);
    write(m_isPostPending, snapshot.isPostPending, &LeaderboardState::isPostPendingChanged);
    write(m_migrationPending, snapshot.migrationPending, &LeaderboardState::migrationPendingChanged);
    write(m_lastError, snapshot.lastError, &LeaderboardState::lastErrorChanged);
    // Without a player there is no name to review and no key to keep.
    write(m_nameUnderReview, hasPlayer && snapshot.nameUnderReview, &LeaderboardState::nameUnderReviewChanged);
    write(m_recoveryKeyStatus, hasPlayer ? snapshot.recoveryKeyStatus : std::nullopt,
          &LeaderboardState::recoveryKeyStatusChanged);
    write(m_reported, snapshot.reported, &LeaderboardState::reportedChanged);
    write(m_statusPeriod, snapshot.statusPeriod, &LeaderboardState::statusPeriodChanged);
    write(m_closesAt, snapshot.closesAt, &LeaderboardState::closesAtChanged);
    write(m_policy, snapshot.policy, &LeaderboardState::policyChanged);
    write(m_maxNameChangesPer30Days, snapshot.maxNameChangesPer30Days, &LeaderboardState::maxNameChangesPer30DaysChanged);

    // The setting is read only when the note could show.
    bool shows = false;
    // An empty readBool counts as "not shown yet", so the note appears; calling an empty
    // std::function would throw.
    if (snapshot.migrated && hasPlayer)
        shows = !(m_settings.readBool && m_settings.readBool(m_keys.migratedNoteShown));
    write(m_showsMigratedNote, shows, &LeaderboardState::showsMigratedNoteChanged);
}

void LeaderboardState::dismissMigratedNote()
{
    // The stored flag keeps the note hidden when a later snapshot still has migrated set.
    if (m_settings.writeBool)
        m_settings.writeBool(m_keys.migratedNoteShown, true);
    write(m_showsMigratedNote, false, &LeaderboardState::showsMigratedNoteChanged);
}

std::optional<Instant> LeaderboardState::closesAt(const MonthKey& month) const
{
    // The closing time belongs to m_statusPeriod alone; another month gets nothing rather than a
    // wrong date.
    if (m_statusPeriod && *m_statusPeriod == month)
        return m_closesAt;
    return std::nullopt;
}

bool LeaderboardState::hasReported(const QString& entryID, const MonthKey& period) const
{
    // Entry and month must both match; the same entry ID under another month is not reported.
    return m_reported.contains(ReportedName { entryID, period });
}

ScorePolicy LeaderboardState::effectivePolicy() const
{
    ScorePolicy policy = ScorePolicy::standard();
    if (m_policy) {
        // insert() replaces a board's caps whole, in a copy of the shared standard policy. If only
        // clicks is announced, at 4000 an hour, pointer and scroll keep 1500 m.
        for (auto it = m_policy->boards.cbegin(); it != m_policy->boards.cend(); ++it)
            policy.boards.insert(it.key(), it.value());
    }
    return policy;
}

std::optional<int64_t> LeaderboardState::standing(const LeaderboardBoard& board) const
{
    const auto found = m_standings.constFind(board);
    if (found == m_standings.cend())
        return std::nullopt;
    // Can still be nothing for a board with a standing, for example while its month is not open.
    return found->topPercent();
}

} // namespace stridelog
