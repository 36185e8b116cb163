#pragma once
// The leaderboard service's answers about boards: whether the leaderboard
// runs, the current month and its caps, board pages and the player's
// standings, and the values that name boards and reports.
//
// Decoding is lenient where the service may leave things out and strict where
// it must not: a missing key and a JSON null give a field's default; a missing
// required key or a value of the wrong JSON type fails the whole value with a
// JsonDecodingError (the client reports it as unreadableAnswer, see
// DecodeAnswer.h); keys no type lists are ignored. Encoding writes the same
// keys, leaves absent optionals out and always writes numbers, flags, lists
// and dictionaries.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Leaderboard/Models/NameRulesAnswer.h"
#include "Platform/Instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

namespace stridelog {

struct HourBucket;
struct ScoreBreakdown;

// A board's identifier; any text is a board, so boards the application does
// not know survive decoding. Boards order by their raw text.
class LeaderboardBoard {
public:
    LeaderboardBoard() = default;
    explicit LeaderboardBoard(QString rawValue)
        : m_rawValue(std::move(rawValue))
    {
    }

    static LeaderboardBoard pointer() { return LeaderboardBoard(QStringLiteral("pointer")); } // metres
    static LeaderboardBoard scroll() { return LeaderboardBoard(QStringLiteral("scroll")); } // metres
    static LeaderboardBoard clicks() { return LeaderboardBoard(QStringLiteral("clicks")); } // clicks
    // pointer, scroll, clicks.
    static QList<LeaderboardBoard> all();

    const QString& rawValue() const { return m_rawValue; }
    const QString& description() const { return m_rawValue; }

    static LeaderboardBoard fromJson(QByteArrayView json);
    QByteArray toJson() const;

    friend bool operator==(const LeaderboardBoard&, const LeaderboardBoard&) = default;
    friend std::strong_ordering operator<=>(const LeaderboardBoard& a, const LeaderboardBoard& b)
    {
        return QString::compare(a.m_rawValue, b.m_rawValue, Qt::CaseSensitive) <=> 0;
    }

private:
    QString m_rawValue;
};

size_t qHash(const LeaderboardBoard& board, size_t seed = 0) noexcept;

// Whether the leaderboard runs. Decoding gives `closed` for every text but
// "team" and "all".
enum class Visibility { closed, team, all };

QString rawValue(Visibility visibility);
// Only the three raw texts.
std::optional<Visibility> visibilityFromRawValue(QStringView raw);
QList<Visibility> allVisibilities();
Visibility visibilityFromJson(QByteArrayView json);
QByteArray toJson(Visibility visibility);

// Why a player name is reported; decoding accepts only the three raw texts.
enum class ReportReason { offensive, impersonation, other };

QString rawValue(ReportReason reason);
std::optional<ReportReason> reportReasonFromRawValue(QStringView raw);
QList<ReportReason> allReportReasons();
ReportReason reportReasonFromJson(QByteArrayView json);
QByteArray toJson(ReportReason reason);

// The player's standing on one board in one month.
struct Standing {
    std::optional<int64_t> rank; // "rank"
    int64_t players = 0; // "players"
    std::optional<int64_t> percentile; // "percentile": smaller is better
    std::optional<double> value; // "value"
    bool open = false; // "open"

    // The "top N %" figure, a multiple of 5 from 5 to 100; nothing unless the
    // month is open with a positive rank and player count. Any rank, count or
    // percentile the service sends is handled exactly, however large.
    std::optional<int64_t> topPercent() const;

    static Standing fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const Standing&, const Standing&) = default;
};

// One row of a board page.
struct BoardEntry {
    int64_t rank = 0; // "rank", required
    std::optional<QString> name; // "name"
    std::optional<QString> tag; // "tag"
    bool hidden = false; // "hidden"; when missing: true exactly when there is no name
    double value = 0; // "value", required
    std::optional<QString> entryID; // "entry_id"

    static BoardEntry fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const BoardEntry&, const BoardEntry&) = default;
};

// The player's own position on a board page.
struct BoardPosition {
    std::optional<int64_t> rank; // "rank"
    std::optional<int64_t> percentile; // "percentile"
    double value = 0; // "value"
    std::optional<QString> entryID; // "entry_id"

    static BoardPosition fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const BoardPosition&, const BoardPosition&) = default;
};

// One month of one board.
struct BoardPage {
    MonthKey period; // "period", required
    LeaderboardBoard board; // "board", required
    int64_t players = 0; // "players"
    int64_t minPlayers = 0; // "min_players": players a month needs before ranking opens
    bool open = false; // "open"
    bool frozen = false; // "frozen"
    QList<BoardEntry> top; // "top", in the service's order
    QList<BoardEntry> around; // "around"
    std::optional<BoardPosition> you; // "you"

    static BoardPage fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const BoardPage&, const BoardPage&) = default;
};

// The answer to a score post.
struct ScoresAnswer {
    QMap<LeaderboardBoard, double> accepted; // "accepted"
    QMap<LeaderboardBoard, Standing> standings; // "standings"

    static ScoresAnswer fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const ScoresAnswer&, const ScoresAnswer&) = default;
};

// A board entry, of one month, that this player has reported. No JSON form.
struct ReportedName {
    QString entryID;
    MonthKey period;

    friend bool operator==(const ReportedName&, const ReportedName&) = default;
};

size_t qHash(const ReportedName& name, size_t seed = 0) noexcept;

// The caps of one board in force for scoring.
struct BoardCaps {
    QString unit; // "m" or "count"
    double hourly = 0; // the most one local hour counts
    int64_t hoursPerDay = 0; // the most hours of one local day that count

    // Local form (not the wire form): {"unit", "hourly", "hoursPerDay"}, all required.
    static BoardCaps fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const BoardCaps&, const BoardCaps&) = default;
};

struct ScorePolicy {
    QMap<LeaderboardBoard, BoardCaps> boards;

    // pointer and scroll 1500 m an hour, clicks 5000 an hour, each over at
    // most 16 hours a day. Built once, shared read-only.
    static const ScorePolicy& standard();

    // The month's board scores from its hour buckets under the caps per board
    // (LeaderboardScore.h; the same as LeaderboardScore::scores).
    static ScoreBreakdown scores(const QList<HourBucket>& buckets, const QMap<LeaderboardBoard, BoardCaps>& caps);

    // Local form: {"boards": {board: caps}}, required.
    static ScorePolicy fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const ScorePolicy&, const ScorePolicy&) = default;
};

// The service's status.
struct StatusAnswer {
    Visibility visibility = Visibility::closed; // "visibility"
    MonthKey period; // "period" → "current", required
    std::optional<Instant> closesAt; // "period" → "closes_at"
    int64_t minPlayers = 0; // "min_players"
    ScorePolicy policy; // "boards": the standard policy when missing or null
    std::optional<NameRulesAnswer> nameRules; // "names"

    // A present "boards" object names every board the policy holds; a board
    // whose caps are incomplete (and not standard) or not above zero is left
    // out without error.
    static StatusAnswer fromJson(QByteArrayView json);
    QByteArray toJson() const;
    friend bool operator==(const StatusAnswer&, const StatusAnswer&) = default;
};

} // namespace stridelog
