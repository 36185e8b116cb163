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

#include <array>
#include <cstdint>
#include <optional>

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
// as text ("restored:<day>", "salvaged" or "fresh") until the user dismisses it.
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
    static CorruptionNotice salvaged() { return CorruptionNotice(Case::salvaged, DayKey()); }

    // "fresh", "salvaged", or "restored:" + a valid day key; nothing for any
    // other text.
    static std::optional<CorruptionNotice> fromMetaValue(QStringView text);

    Case kind() const { return m_case; }
    // The backup's day; nothing for fresh.
    std::optional<DayKey> day() const
    {
        return m_case == Case::restored ? std::optional(m_day) : std::nullopt;
    }
    QString metaValue() const;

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
