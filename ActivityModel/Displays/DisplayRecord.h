#pragma once
// The two records through which displays reach the store: what the engine saw
// of a display on a day (DisplaySighting) and the display as the store keeps
// it (DisplayRecord).
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Displays/DisplayKey.h"
#include "ActivityModel/Displays/DisplayScale.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSizeF>
#include <QString>

#include <optional>

namespace stridelog {

struct DisplayRecord {
    DisplayKey key;
    QString name; // at the last sighting
    QSizeF pointSize { 0, 0 }; // bounds size at the last sighting
    QSizeF pixelSize { 0, 0 };
    QSizeF reportedSizeMM { 0, 0 }; // 0 x 0 when the system reported none
    ScaleSource scaleSource = ScaleSource::fallback; // detected, or manual while a diagonal is set
    std::optional<double> manualDiagonalMM; // absent: the detected size is used
    DayKey firstSeen;
    DayKey lastSeen;

    // Always worked out again from the stored sizes and diagonal; the stored
    // scaleSource is not consulted.
    DisplayScale scale() const;

    friend bool operator==(const DisplayRecord& a, const DisplayRecord& b);

    // Members in field order, sizes as [width, height]; "manualDiagonalMM"
    // left out when absent (missing or null reads as absent). Throws
    // JsonEncodingError / JsonDecodingError.
    QByteArray toJson() const;
    static DisplayRecord fromJson(QByteArrayView json);
};

struct DisplaySighting {
    DisplayKey key;
    QString name;
    QSizeF pointSize { 0, 0 };
    QSizeF pixelSize { 0, 0 };
    QSizeF reportedSizeMM { 0, 0 };
    ScaleSource detectedSource = ScaleSource::fallback; // never manual
    DayKey day; // the local day of the sighting

    friend bool operator==(const DisplaySighting& a, const DisplaySighting& b);

    QByteArray toJson() const;
    static DisplaySighting fromJson(QByteArrayView json);
};

} // namespace stridelog
