/*
 * Turns the age of captured widget data into a label in minutes or hours. StalenessLabel picks the
 * unit and value from two instants, and Staleness makes the short or spoken text, pairing a text
 * key and count with an English default.
 */
#include "StridelogFeatures/Widgets/Staleness.h"

#include <cmath>

namespace stridelog {

namespace {

CopyText label(const char* key, const QString& english, int count)
{
    return CopyText { QString::fromLatin1(key), {}, count, english };
}

} // namespace

CopyText Staleness::text() const
{
    const QString n = QString::number(value_);
    if (case_ == Case::minutes)
        return label("widget.stale.minutes", QStringLiteral("Updated ") + n + QStringLiteral(" min ago"), value_);
    return label("widget.stale.hours", QStringLiteral("Updated ") + n + QStringLiteral(" hr ago"), value_);
}

CopyText Staleness::spoken() const
{
    const QString n = QString::number(value_);
    if (case_ == Case::minutes) {
        // Singular and plural are chosen here for the English default alone; the count is passed
        // along with the key.
        const QString unit = value_ == 1 ? QStringLiteral("minute") : QStringLiteral("minutes");
        return label("widget.stale.minutes.spoken", QStringLiteral("Updated ") + n + QLatin1Char(' ') + unit + QStringLiteral(" ago"), value_);
    }
    const QString unit = value_ == 1 ? QStringLiteral("hour") : QStringLiteral("hours");
    return label("widget.stale.hours.spoken", QStringLiteral("Updated ") + n + QLatin1Char(' ') + unit + QStringLiteral(" ago"), value_);
}

namespace StalenessLabel {

std::optional<Staleness> staleness(Instant capturedAt, Instant now)
{
    const double age = now - capturedAt;
    if (!std::isfinite(age) || age < threshold)
        return std::nullopt;
    // From 100 hours on the fixed maximum is used, which also keeps a very large age away from the
    // cast to int below.
    if (age >= 360000.0)
        return Staleness::hours(maximumHours);
    const int minutes = static_cast<int>(std::floor(age / 60));
    // Whole hours are cut, not rounded: 5400 seconds are 90 minutes and give 1 hour.
    if (minutes >= 60)
        return Staleness::hours(minutes / 60);
    return Staleness::minutes(minutes);
}

std::optional<QString> text(Instant capturedAt, Instant now)
{
    // This returns the English default text itself, without looking up the key.
    if (const std::optional<Staleness> s = staleness(capturedAt, now))
        return s->text().defaultValue;
    return std::nullopt;
}

} // namespace StalenessLabel

} // namespace stridelog
