#pragma once
// How the store tells the rest of the app whether counts are being saved:
// failing writes, a read-only newer file, the in-memory fallback, and a
// repair of a damaged file that the user has not yet dismissed.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "Platform/Instant.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace stridelog {

// Why the engine asks the store to write.
enum class ApplyReason {
    periodic, // the regular save
    rollover, // the local day changed
    flush, // a write outside the regular schedule
    quit, // the app is quitting
};

inline constexpr std::array<ApplyReason, 4> kApplyReasonAllCases { ApplyReason::periodic,
    ApplyReason::rollover, ApplyReason::flush, ApplyReason::quit };

// What the store did after finding its file damaged. Kept in the meta table
// as text ("restored:<day>", "salvaged", "salvaged:<rows left out>" or
// "fresh") until the user dismisses it.
class CorruptionNotice {
public:
    enum class Case {
        restored, // set aside and restored from the backup of day()
        fresh, // set aside; no backup could be used, a new empty store began
        salvaged, // set aside; the rows still readable in it were taken over,
                  // because they held more history than any backup
    };

    static CorruptionNotice restored(DayKey backupDay)
    {
        return CorruptionNotice(Case::restored, std::move(backupDay));
    }
    static CorruptionNotice fresh() { return CorruptionNotice(Case::fresh, DayKey()); }
    // `leftOut`: damaged rows the salvage found and did not take over
    // (their day, hour or month could not be read).
    static CorruptionNotice salvaged(int64_t leftOut = 0)
    {
        CorruptionNotice notice(Case::salvaged, DayKey());
        notice.m_leftOut = std::max<int64_t>(0, leftOut);
        return notice;
    }

    // "fresh", "salvaged", "salvaged:" + a count above 0, or "restored:" + a
    // valid day key; nothing for any other text.
    static std::optional<CorruptionNotice> fromMetaValue(QStringView text);

    Case kind() const { return m_case; }
    // The backup's day; nothing for fresh.
    std::optional<DayKey> day() const
    {
        return m_case == Case::restored ? std::optional(m_day) : std::nullopt;
    }
    QString metaValue() const;
    // The rows a salvage left out; 0 for the other cases.
    int64_t leftOutRows() const { return m_leftOut; }

    friend bool operator==(const CorruptionNotice&, const CorruptionNotice&) = default;

    // {"restored":{"_0":"2026-03-14"}}, {"fresh":{}} or {"salvaged":{}}.
    QByteArray toJson() const;
    // Exactly one of "restored", "fresh" and "salvaged" (unknown keys ignored), else
    // "Invalid number of keys found, expected one."; a bad day fails as a day
    // key does. Throws JsonDecodingError.
    static CorruptionNotice fromJson(QByteArrayView json);

private:
    CorruptionNotice(Case kind, DayKey day)
        : m_case(kind)
        , m_day(std::move(day))
    {
    }

    Case m_case;
    DayKey m_day; // empty unless restored, so equality is by case
    int64_t m_leftOut = 0;
};

struct StoreHealth {
    enum class WriteError {
        retryable, // SQLite result code other than 11 and 26, or none at all
        corruption, // SQLite result code 11 (damaged image) or 26 (not a database)
    };

    std::optional<Instant> failingSince; // absent while writes succeed
    std::optional<WriteError> lastWriteError;
    bool readOnlyNewerSchema = false; // read but never written; nothing is counted
    bool inMemory = false; // counts are lost at quit
    // Something other than a regular file (a folder, a link, a pipe) stands
    // where the database belongs: counts are held in memory and written to
    // the file once one can be made there.
    bool fileNotRegular = false;
    // Stored heat grids that could not be decoded since launch; the screens
    // show those grids as unavailable.
    int64_t unreadableHeatGrids = 0;
    // Days holding a stored value the engine cannot have written (a changed
    // byte that left the file well-formed): every read leaves them out, and
    // the user is told which days they are. Ascending.
    std::vector<DayKey> refusedDays;
    std::optional<CorruptionNotice> corruptionNotice;

    static StoreHealth healthy() { return {}; }

    // Writes have been failing for at least `seconds` at `at`.
    bool hasBeenFailing(double seconds, Instant at) const;

    friend bool operator==(const StoreHealth&, const StoreHealth&) = default;
};

inline constexpr std::array<StoreHealth::WriteError, 2> kWriteErrorAllCases {
    StoreHealth::WriteError::retryable, StoreHealth::WriteError::corruption
};

} // namespace stridelog
