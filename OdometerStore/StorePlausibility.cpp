// Values the engine cannot have written. A changed byte in a data page can
// leave a row well-formed (the page checks pass) while its value is another:
// a count, an hour, a day text or a heat grid. Every stored row is looked at
// once per connection, together with the day totals, against what the
// engine can write; a day holding such a value is refused by every read
// (left out of days, hours, heat, records and lifetime), logged and listed
// in the health, and its rows stay in the file as they are.
#include "OdometerStore/OdometerStore.h"

#include "ActivityModel/Displays/DisplayRecord.h"
#include "ActivityModel/HeatGrid/HeatGrid.h"
#include "Platform/Log.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <map>

namespace stridelog {

namespace {

// The engine ticks every 50 ms while input arrives, so at most 72,000 times
// an hour; the margin covers a timer that catches up.
constexpr double kTicksPerHour = 90'000;
// Clicks and key presses: more than a hundred a second through a whole hour
// is beyond any hand or device the counters follow.
constexpr int64_t kPressesPerHour = 360'000;
// A scroll session ends after 2 s without scrolling.
constexpr int64_t kSessionsPerHour = 3600 / 2 + 1;
// Scroll distance has no display bound (wheels and pads are turned into
// metres at the display's scale): a wheel spun freely for a whole hour stays
// below ten kilometres.
constexpr double kScrollMPerHour = 10'000;
// The longer side, in points, of the largest screen a display row may stand for.
constexpr double kLargestScreenPoints = 16384;
// UTC offsets in use lie within ±14 h.
constexpr int64_t kOffsetLimit = 18 * 3600;

bool plausibleMeasure(double value, double limit) { return std::isfinite(value) && value >= 0 && value <= limit; }
bool plausibleCount(int64_t value, int64_t limit) { return value >= 0 && value <= limit; }

// The local day text and hour of an hour row's start and offset; nothing
// when they cannot belong to a local hour.
std::optional<std::pair<QString, int64_t>> expectedHour(int64_t hourStart, int64_t utcOffset)
{
    if (utcOffset < -kOffsetLimit || utcOffset > kOffsetLimit)
        return std::nullopt;
    const int64_t local = hourStart + utcOffset;
    const QDateTime at = QDateTime::fromSecsSinceEpoch(local, QTimeZone::utc());
    if (!at.isValid())
        return std::nullopt;
    return std::pair(at.date().toString(Qt::ISODate), int64_t(at.time().hour()));
}

} // namespace

void OdometerStore::findImplausibleDays()
{
    refusedDayTexts_.clear();
    std::set<QString> reasons;
    const auto refuse = [&](const QString& dayText, const char* why) {
        refusedDayTexts_.insert(dayText);
        reasons.insert(QString::fromLatin1(why));
    };

    // The farthest a pointer can travel in an hour on each display: every
    // tick at the jump limit (a third of the longer side), at the display's
    // scale.
    std::map<int64_t, double> distanceLimit;
    db_->query(QStringLiteral("SELECT id, point_width, point_height, pixel_width, pixel_height, reported_width_mm, "
                              "reported_height_mm, manual_diagonal_mm FROM display"),
        {}, [&](Statement& row) {
            DisplayRecord record;
            record.pointSize = QSizeF(double(row.int64(1)), double(row.int64(2)));
            record.pixelSize = QSizeF(double(row.int64(3)), double(row.int64(4)));
            record.reportedSizeMM = QSizeF(row.real(5), row.real(6));
            if (!row.isNull(7))
                record.manualDiagonalMM = row.real(7);
            double longer = std::max(record.pointSize.width(), record.pointSize.height());
            double metresPerPoint = record.scale().metresPerPoint;
            // A display known by its key alone (no size yet): the largest
            // screen at the coarsest scale the odometry allows.
            if (!(longer > 0) || !(metresPerPoint > 0)) {
                longer = kLargestScreenPoints;
                metresPerPoint = 0.0254 / Odometry::minimumPointsPerInch;
            }
            // The scale may have been another when the counts were made (a
            // diagonal set later): twice the margin.
            distanceLimit[row.int64(0)] = 2 * kTicksPerHour * longer / 3 * metresPerPoint;
            return 0;
        });

    // Hour rows: counts within what an hour can hold, under a day text that
    // reads.
    struct DisplayDayCounts {
        int64_t clicks = 0;
    };
    std::map<std::pair<QString, int64_t>, DisplayDayCounts> perDisplayDay;
    std::map<QString, int64_t> movingHours;
    std::map<QString, double> scrollOfDay;
    // A day text that is no day takes the row's counts out of the day it
    // belongs to (the one its start gives): both are refused.
    const auto dayOfRow = [&](const QString& day, int64_t hourStart, int64_t utcOffset) {
        if (DayKey::fromString(day))
            return true;
        refuse(day, "a day text that is no day");
        if (const auto hour = expectedHour(hourStart, utcOffset))
            refusedDayTexts_.insert(hour->first);
        return false;
    };
    db_->query(QStringLiteral("SELECT hour_start, display_id, utc_offset, local_day, local_hour, distance_m, "
                              "clicks_left, clicks_right, clicks_other, scroll_m, scroll_sessions FROM hour_bucket"),
        {}, [&](Statement& row) {
            const QString day = row.text(3);
            if (!dayOfRow(day, row.int64(0), row.int64(2)))
                return 0;
            const auto limit = distanceLimit.find(row.int64(1));
            if (limit == distanceLimit.end()) {
                refuse(day, "counts of an unknown display");
                return 0;
            }
            const int64_t left = row.int64(6), right = row.int64(7), other = row.int64(8);
            if (!plausibleMeasure(row.real(5), limit->second) || !plausibleCount(left, kPressesPerHour)
                || !plausibleCount(right, kPressesPerHour) || !plausibleCount(other, kPressesPerHour)
                || !plausibleMeasure(row.real(9), kScrollMPerHour)
                || !plausibleCount(row.int64(10), kSessionsPerHour)) {
                refuse(day, "a count beyond what an hour can hold");
                return 0;
            }
            perDisplayDay[{ day, row.int64(1) }].clicks += left + right + other;
            if (row.real(5) > 0)
                ++movingHours[day];
            scrollOfDay[day] += row.real(9);
            return 0;
        });

    db_->query(QStringLiteral("SELECT hour_start, utc_offset, local_day, local_hour, key_presses FROM key_hour"), {},
        [&](Statement& row) {
            const QString day = row.text(2);
            if (!dayOfRow(day, row.int64(0), row.int64(1)))
                return 0;
            if (!plausibleCount(row.int64(4), kPressesPerHour)) {
                refuse(day, "a count beyond what an hour can hold");
            }
            return 0;
        });

    // A day's longest scroll session lies within the scrolling of that day
    // and the day before (a session may start before midnight).
    db_->query(QStringLiteral("SELECT local_day, longest_scroll_session_m FROM day_stat"), {}, [&](Statement& row) {
        const QString day = row.text(0);
        const double longest = row.real(1);
        const std::optional<DayKey> key = DayKey::fromString(day);
        if (!key) {
            refuse(day, "a day text that is no day");
            return 0;
        }
        const double scrolled = scrollOfDay[day] + scrollOfDay[dayBefore(*key).string()];
        if (!std::isfinite(longest) || longest < 0 || longest > scrolled * 1.001 + 0.01)
            refuse(day, "a scroll session longer than the day's scrolling");
        return 0;
    });

    // Heat grids: a click is drawn in the grid of the display it was booked
    // to, at most once; the pointer's grid gains at most one per tick of an
    // hour in which it moved.
    db_->query(QStringLiteral("SELECT local_day, display_id, layer, cells FROM heat_day"), {}, [&](Statement& row) {
        const QString day = row.text(0);
        const std::optional<QByteArray> blob = row.blob(3);
        if (!blob)
            return 0;
        int64_t total = 0;
        try {
            total = HeatGridCodec::decode(*blob).total();
        } catch (const HeatGridCodecError&) {
            return 0; // left out and said by the heat reads
        }
        const int64_t layer = row.int64(2);
        if (layer == rawValue(HeatLayer::clicks)) {
            const auto counts = perDisplayDay.find({ day, row.int64(1) });
            if (total > (counts == perDisplayDay.end() ? 0 : counts->second.clicks))
                refuse(day, "a click heat map holding more clicks than the day");
        } else if (double(total) > kTicksPerHour * double(movingHours[day])) {
            refuse(day, "a movement heat map holding more than the day's movement");
        }
        return 0;
    });

    std::vector<DayKey> days;
    for (const QString& text : refusedDayTexts_) {
        if (const std::optional<DayKey> day = DayKey::fromString(text))
            days.push_back(*day);
    }
    if (!refusedDayTexts_.empty()) {
        QStringList texts(refusedDayTexts_.begin(), refusedDayTexts_.end());
        QStringList why(reasons.begin(), reasons.end());
        qCCritical(log::store, "counts the engine cannot have written (%s): days %s are left out of every read",
            qUtf8Printable(why.join(QStringLiteral("; "))), qUtf8Printable(texts.join(QStringLiteral(", "))));
    }
    refusedDays_ = std::move(days);
}

bool OdometerStore::isRefused(const QString& dayText) const
{
    return !refusedDayTexts_.empty() && refusedDayTexts_.count(dayText) > 0;
}

bool OdometerStore::refusedNow(const QString& dayText)
{
    allDayTotals(); // looks again when the connection changed
    return isRefused(dayText);
}

QString OdometerStore::refusedJSON() const
{
    QJsonArray texts;
    for (const QString& text : refusedDayTexts_)
        texts.append(text);
    return QString::fromUtf8(QJsonDocument(texts).toJson(QJsonDocument::Compact));
}

} // namespace stridelog
