#pragma once
// The words of the badge screens: a badge's name, goal and earned sentence
// (from the badge copy tables, by the copy stem of its id; keyboard-only
// badges from the keyboard tables only), its progress line and spoken
// progress, the long date of an earned day, category titles and inks, and
// the medal of a badge definition. Progress figures are rounded down, never
// up: the value plus a billionth, cut to the digits shown, so a badge short of
// its goal never reads as done. Goal figures (a threshold, the fixed distances
// of a goal sentence) are written as the medal prints them, to the nearest, so
// the sentence and the medal agree. A stem without an entry gives empty text,
// never the key.
//
// A value built on the spot from the screen's units and the view
// environment's locale, calendar and localizer; pure functions.
#include "ActivityModel/Calendar/CalendarKeys.h"
#include "ActivityModel/Catalogs/BadgeCatalog.h"
#include "ActivityModel/Formatting/Units.h"
#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "Stridelog/Badges/BadgeArt.h"
#include "StridelogFeatures/Badges/BadgeProgress.h"
#include "StridelogUI/Foundation/Localizer.h"

#include <QStringList>

#include <optional>

namespace stridelog {

struct BadgeText {
    struct Parts {
        QString number;
        QString unit;
        // "10 km", "25%": "%" follows the number directly.
        QString joined() const;
        friend bool operator==(const Parts&, const Parts&) = default;
    };

    Units units = Units::metric;
    Locale locale = Locale(QStringLiteral("en_US"));
    Calendar calendar;
    Localizer localizer = Localizer::defaults();

    // "dist-day-1km" → "distDay1km"; empty parts dropped; no parts: the id.
    static QString copyStem(const QString& id);
    static BadgeArtCategory artCategory(BadgeCategory category);
    static QColor ink(BadgeCategory category, const StridelogTheme& theme);

    QString name(const BadgeDefinition& definition) const;
    QString detail(const BadgeDefinition& definition) const;
    // The goal as a screen reader says it: its distances with the unit in
    // words ("Move the pointer 32 feet"), as `spoken` gives them.
    QString spokenDetail(const BadgeDefinition& definition) const;
    QString earnedLine(const BadgeDefinition& definition) const;
    QStringList goalArguments(const BadgeDefinition& definition) const;
    // A value as a screen reader says it: a distance ("m", "km", "ft",
    // "mi") with its unit in words and the digits shown; anything else
    // joined, as shown.
    QString spoken(const Parts& parts) const;
    QString progressLine(const BadgeProgress& progress) const;
    QString progressAccessibility(const BadgeProgress& progress) const;
    Parts valueParts(double value, BadgeUnit unit, double scale) const;
    Parts distanceParts(double metres, double scale) const;
    // A goal amount in its unit, distances exactly as the medal prints them.
    Parts goalParts(double threshold, BadgeUnit unit) const;
    QString decimal(double value, int digits) const;
    QString longDay(const DayKey& day) const;
    QString categoryTitle(BadgeCategory category) const;
    QString finishName(BadgeTier tier) const;

    // The medal of a definition: its art category, the finish of its tier,
    // the glyph, dots and (when shown) threshold of its face spec, no month.
    BadgeArt art(const BadgeDefinition& definition, const BadgeArtState& state, double size) const;
};

} // namespace stridelog
