#pragma once
// What every leaderboard view reads. The client keeps its state on its own
// thread and hands out LeaderboardSnapshot values; the services apply each
// one, on the main thread, to the one LeaderboardState. Each property has its
// own change signal, emitted only when the value really changed, so views
// redraw only for what moved.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Leaderboard/Models/BoardModels.h"
#include "Leaderboard/Client/LeaderboardError.h"
#include "Leaderboard/Models/LeaderboardScore.h"
#include "Leaderboard/Models/PlayerRecord.h"
#include "Platform/Instant.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace stridelog {

// The names of the settings the leaderboard client and the state share. The
// application builds one from the names of its typed setting keys (this
// library does not link the settings module, and spells no setting's name)
// and hands it to both.
struct LeaderboardSettingKeys {
    QString lastPosted;
    QString lastPostAt;
    QString migratedNoteShown;
    // The device of a player being left: set before the service is asked, so
    // a leave cut short by a quit is finished at the next start.
    QString leaving;

    friend bool operator==(const LeaderboardSettingKeys&, const LeaderboardSettingKeys&) = default;
};

// The settings operations the state and the client need, supplied by the
// application over its settings store (this library does not link the
// settings module). The state uses the two Boolean ones; the client all.
struct LeaderboardSettingsAccess {
    // The Boolean stored under a name; false when never written or unreadable.
    std::function<bool(const QString& name)> readBool;
    std::function<void(const QString& name, bool value)> writeBool;
    // Bytes stored under a name (the posted-scores record); nothing when never
    // written or unreadable. Writing nothing removes the entry.
    std::function<std::optional<QByteArray>(const QString& name)> readData;
    std::function<void(const QString& name, const std::optional<QByteArray>& value)> writeData;
    // A date stored under a name (the last post); nothing when never written
    // or unreadable. Writing nothing removes the entry.
    std::function<std::optional<Instant>(const QString& name)> readDate;
    std::function<void(const QString& name, std::optional<Instant> value)> writeDate;
};

struct LeaderboardSnapshot {
    std::optional<PlayerSummary> player;
    std::optional<Visibility> visibility;
    QMap<LeaderboardBoard, Standing> standings;
    std::optional<MonthKey> standingsPeriod;
    std::optional<ScoreBreakdown> breakdown;
    std::optional<Instant> lastPostAt;
    bool isPostPending = false;
    bool migrated = false; // this computer was added to a player moved from another
    bool migrationPending = false;
    std::optional<LeaderboardError> lastError;
    bool nameUnderReview = false;
    std::optional<RecoveryKeyStatus> recoveryKeyStatus;
    QSet<ReportedName> reported;
    std::optional<MonthKey> statusPeriod;
    std::optional<Instant> closesAt;
    std::optional<ScorePolicy> policy;
    std::optional<int64_t> maxNameChangesPer30Days;

    friend bool operator==(const LeaderboardSnapshot&, const LeaderboardSnapshot&) = default;
};

// Main thread only.
class LeaderboardState : public QObject {
    Q_OBJECT

public:
    LeaderboardState(LeaderboardSettingsAccess settings, LeaderboardSettingKeys keys, QObject* parent = nullptr);

    const std::optional<PlayerSummary>& player() const { return m_player; }
    std::optional<Visibility> visibility() const { return m_visibility; }
    const QMap<LeaderboardBoard, Standing>& standings() const { return m_standings; }
    const std::optional<MonthKey>& standingsPeriod() const { return m_standingsPeriod; }
    const std::optional<ScoreBreakdown>& breakdown() const { return m_breakdown; }
    std::optional<Instant> lastPostAt() const { return m_lastPostAt; }
    bool isPostPending() const { return m_isPostPending; }
    bool migrationPending() const { return m_migrationPending; }
    const std::optional<LeaderboardError>& lastError() const { return m_lastError; }
    // The one-time note that this computer joined a player brought over from
    // another one.
    bool showsMigratedNote() const { return m_showsMigratedNote; }
    bool nameUnderReview() const { return m_nameUnderReview; }
    std::optional<RecoveryKeyStatus> recoveryKeyStatus() const { return m_recoveryKeyStatus; }
    const QSet<ReportedName>& reported() const { return m_reported; }
    const std::optional<MonthKey>& statusPeriod() const { return m_statusPeriod; }
    std::optional<Instant> closesAt() const { return m_closesAt; }
    const std::optional<ScorePolicy>& policy() const { return m_policy; }
    std::optional<int64_t> maxNameChangesPer30Days() const { return m_maxNameChangesPer30Days; }

    // Writes every property from the snapshot, each only when it changed.
    void apply(const LeaderboardSnapshot& snapshot);
    // Hides the migrated note for good.
    void dismissMigratedNote();

    bool isJoined() const { return m_player.has_value(); }
    // When the month closes, known only for the status month.
    std::optional<Instant> closesAt(const MonthKey& month) const;
    bool hasReported(const QString& entryID, const MonthKey& period) const;
    // The standard caps with the announced ones put in their place (or added).
    ScorePolicy effectivePolicy() const;
    // The top-percent figure of this player's standing on the board.
    std::optional<int64_t> standing(const LeaderboardBoard& board) const;
    bool hasStoredRecoveryKey() const { return m_recoveryKeyStatus == RecoveryKeyStatus::stored; }

Q_SIGNALS:
    void playerChanged();
    void visibilityChanged();
    void standingsChanged();
    void standingsPeriodChanged();
    void breakdownChanged();
    void lastPostAtChanged();
    void isPostPendingChanged();
    void migrationPendingChanged();
    void lastErrorChanged();
    void showsMigratedNoteChanged();
    void nameUnderReviewChanged();
    void recoveryKeyStatusChanged();
    void reportedChanged();
    void statusPeriodChanged();
    void closesAtChanged();
    void policyChanged();
    void maxNameChangesPer30DaysChanged();

private:
    template <typename T>
    void write(T& property, const T& value, void (LeaderboardState::*changed)());

    LeaderboardSettingsAccess m_settings;
    LeaderboardSettingKeys m_keys;

    std::optional<PlayerSummary> m_player;
    std::optional<Visibility> m_visibility;
    QMap<LeaderboardBoard, Standing> m_standings;
    std::optional<MonthKey> m_standingsPeriod;
    std::optional<ScoreBreakdown> m_breakdown;
    std::optional<Instant> m_lastPostAt;
    bool m_isPostPending = false;
    bool m_migrationPending = false;
    std::optional<LeaderboardError> m_lastError;
    bool m_showsMigratedNote = false;
    bool m_nameUnderReview = false;
    std::optional<RecoveryKeyStatus> m_recoveryKeyStatus;
    QSet<ReportedName> m_reported;
    std::optional<MonthKey> m_statusPeriod;
    std::optional<Instant> m_closesAt;
    std::optional<ScorePolicy> m_policy;
    std::optional<int64_t> m_maxNameChangesPer30Days;
};

} // namespace stridelog
