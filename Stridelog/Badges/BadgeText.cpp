/*
 * Turns badge definitions and progress into localized names, sentences, figures and medal
 * descriptions. Sentences come from BadgeCopy by the badge's stem, with their figures filled in by
 * goalFigures(). Figures go through valueParts(), which picks a unit and cuts down instead of
 * rounding, so an unfinished goal does not read as reached. Spoken variants use the same figures
 * and only write distance units out. The results depend on the units, locale, calendar and
 * localizer the object holds, so a change of these needs a new text.
 */
#include "Stridelog/Badges/BadgeText.h"

#include "Platform/DateFormat.h"
#include "Platform/NumberFormat.h"
#include "Stridelog/Badges/BadgeArtFormat.h"
#include "Stridelog/Badges/BadgeCopy.h"
#include "Stridelog/Badges/BadgeDays.h"
#include "Stridelog/Badges/BadgeFaceSpec.h"
#include "Stridelog/Challenges/ChallengeFormat.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <QRegularExpression>

#include <cmath>

namespace stridelog {

namespace {

// Not finite, zero or negative: 0.
double cleaned(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

// floor(value + 1e-9), 0 when that does not fit a 64-bit integer.
int64_t roundedDown(double value)
{
    // The small addend makes up for binary fractions that fall just short: 0.29 × 100 comes out a
    // little under 29 and would be cut to 28.
    return BadgeArtFormat::wholeOrZero(std::floor(value + 0.000000001));
}

} // namespace

QString BadgeText::Parts::joined() const
{
    return BadgeDays::joined(number, unit);
}

// Turns a hyphenated id into the camel-case key of the copy table: "one-two-3" becomes "oneTwo3".
// Empty parts are skipped, so "a--b" gives "aB"; an id without any part comes back unchanged. Only
// first letters are raised, the rest keeps its case.
QString BadgeText::copyStem(const QString& id)
{
    const QStringList parts = id.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return id;
    QString stem = parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString& part = parts[i];
        stem += part.left(1).toUpper() + part.mid(1);
    }
    return stem;
}

// Most names carry over; habits become days and lifetime becomes milestones. A value outside the
// enumeration falls back to distance.
BadgeArtCategory BadgeText::artCategory(BadgeCategory category)
{
    switch (category) {
    case BadgeCategory::distance:
        return BadgeArtCategory::distance;
    case BadgeCategory::clicks:
        return BadgeArtCategory::clicks;
    case BadgeCategory::scroll:
        return BadgeArtCategory::scroll;
    case BadgeCategory::keys:
        return BadgeArtCategory::keys;
    case BadgeCategory::habits:
        return BadgeArtCategory::days;
    case BadgeCategory::explorer:
        return BadgeArtCategory::explorer;
    case BadgeCategory::lifetime:
        return BadgeArtCategory::milestones;
    case BadgeCategory::monthly:
        return BadgeArtCategory::monthly;
    }
    return BadgeArtCategory::distance;
}

QColor BadgeText::ink(BadgeCategory category, const StridelogTheme& theme)
{
    return BadgeColors::themeInk(artCategory(category), theme);
}

QString BadgeText::name(const BadgeDefinition& definition) const
{
    // A badge without a copy entry gives an empty text here, as in the goal and earned lines
    // below.
    const auto entry = BadgeCopy::entry(BadgeCopy::Kind::name, copyStem(definition.id), definition.keyboardOnly);
    return entry ? localizer(*entry) : QString();
}

QString BadgeText::detail(const BadgeDefinition& definition) const
{
    const auto entry = BadgeCopy::entry(BadgeCopy::Kind::goal, copyStem(definition.id), definition.keyboardOnly);
    return entry ? localizer(*entry, goalArguments(definition)) : QString();
}

QString BadgeText::earnedLine(const BadgeDefinition& definition) const
{
    const auto entry = BadgeCopy::entry(BadgeCopy::Kind::earned, copyStem(definition.id), definition.keyboardOnly);
    return entry ? localizer(*entry, goalArguments(definition)) : QString();
}

namespace {

// The goal's figures, each written by `write`.
template <typename Write>
QStringList goalFigures(const BadgeText& text, const BadgeDefinition& definition, Write write)
{
    // The order of the figures has to match the placeholders of the localized sentence. The first
    // two metrics state fixed amounts and do not read the definition's threshold, so a change to
    // their rule has to be made here too. The 1500 is a bare count without a unit and therefore
    // bypasses `write`.
    switch (definition.metric) {
    case BadgeMetric::allRoundDay:
        return { write(text.goalParts(1000, BadgeUnit::metres)), NumberText::count(1500, text.locale),
            write(text.goalParts(200, BadgeUnit::metres)) };
    case BadgeMetric::kmRun:
        return { write(text.goalParts(1000, BadgeUnit::metres)) };
    default:
        return { write(text.goalParts(definition.threshold, definition.unit)) };
    }
}

} // namespace

QStringList BadgeText::goalArguments(const BadgeDefinition& definition) const
{
    return goalFigures(*this, definition, [](const Parts& parts) { return parts.joined(); });
}

QString BadgeText::spokenDetail(const BadgeDefinition& definition) const
{
    const auto entry = BadgeCopy::entry(BadgeCopy::Kind::goal, copyStem(definition.id), definition.keyboardOnly);
    if (!entry)
        return QString();
    // The same sentence as detail(), but each figure passes through spoken() instead of joined().
    return localizer(*entry, goalFigures(*this, definition, [this](const Parts& parts) { return spoken(parts); }));
}

QString BadgeText::spoken(const Parts& parts) const
{
    // These are the units distanceParts() can return, compared by their exact spelling. A new one
    // there has to be added here, or it is read out as its abbreviation.
    static const QStringList distances { QStringLiteral("m"), QStringLiteral("km"), QStringLiteral("ft"),
        QStringLiteral("mi") };
    if (!distances.contains(parts.unit))
        return parts.joined();
    return WindowText::spokenDistance({ parts.number, parts.unit }, locale);
}

QString BadgeText::progressLine(const BadgeProgress& progress) const
{
    const BadgeDefinition& d = progress.definition;
    // The value is written at the goal's scale so that both share a unit, which then appears only
    // once, after the goal. 850 m towards 5,000 m gives "0.8" and "5 km", not 850 beside 5 km.
    const Parts value = valueParts(progress.value, d.unit, d.threshold);
    const Parts threshold = goalParts(d.threshold, d.unit);
    return localizer(UIStrings::Badges::progress, { value.number, threshold.joined() });
}

QString BadgeText::progressAccessibility(const BadgeProgress& progress) const
{
    const BadgeDefinition& d = progress.definition;
    const Parts value = valueParts(progress.value, d.unit, d.threshold);
    const Parts threshold = goalParts(d.threshold, d.unit);
    // Unlike the visible line, both figures keep their unit here, since each goes through spoken()
    // whole.
    return localizer(UIStrings::Badges::progressA11y,
        { spoken(value), spoken(threshold), QString::number(progress.percent()) });
}

// `scale` decides only the unit of a distance and is ignored for the other units. Negative,
// infinite and NaN values count as 0.
BadgeText::Parts BadgeText::valueParts(double value, BadgeUnit unit, double scale) const
{
    const double v = cleaned(value);
    switch (unit) {
    case BadgeUnit::metres:
        return distanceParts(v, scale);
    case BadgeUnit::count:
    case BadgeUnit::displays:
    case BadgeUnit::corners:
    case BadgeUnit::months:
        return { NumberText::count(BadgeArtFormat::wholeOrZero(std::floor(v)), locale), QString() };
    // Only full days count; the wording is left to spareDays().
    case BadgeUnit::days: {
        const BadgeDays::Figure figure = BadgeDays::spareDays(BadgeArtFormat::wholeOrZero(std::floor(v)), units,
            locale, calendar, localizer);
        return { figure.number, figure.unit };
    }
    case BadgeUnit::fraction:
        // A share is written as a whole percentage, cut down: 0.999 gives 99.
        return { NumberText::count(roundedDown(v * 100), locale), QStringLiteral("%") };
    }
    return { NumberText::count(0, locale), QString() };
}

BadgeText::Parts BadgeText::goalParts(double threshold, BadgeUnit unit) const
{
    // A goal reads like every other badge figure: at its own scale, cut down
    // (1 km is 3,280 ft, 21,097 m is 21 km).
    return valueParts(threshold, unit, threshold);
}

BadgeText::Parts BadgeText::distanceParts(double metres, double scale) const
{
    // The scale, not the value, picks the unit, so a figure does not switch units while it grows:
    // 0 m towards 5,000 m is already in km or mi. The negated comparison sends a NaN scale to the
    // smaller unit.
    if (units == Units::imperial) {
        if (!(scale >= 1609.344))
            return { decimal(metres / 0.3048, 0), QStringLiteral("ft") };
        return { decimal(metres / 1609.344, 1), QStringLiteral("mi") };
    }
    if (!(scale >= 1000))
        return { decimal(metres, 0), QStringLiteral("m") };
    return { decimal(metres / 1000, 1), QStringLiteral("km") };
}

QString BadgeText::decimal(double value, int digits) const
{
    const double c = std::pow(10.0, digits);
    // Cuts to the wanted digits: 42.195 with one digit goes through 421.95 and 421 to 42.1. The
    // addend keeps a product just below a whole number from losing a step.
    double v = std::floor(value * c + 0.000000001) / c;
    // Covers a value that is not finite and one that overflows when multiplied.
    if (!std::isfinite(v))
        v = 0;
    NumberFormatOptions options;
    // Without a minimum, a whole result has no decimals: 5, not 5.0.
    options.minimumFractionDigits = 0;
    options.maximumFractionDigits = digits;
    // Already cut to its digits; nothing left to round.
    options.roundingMode = RoundingMode::down;
    return formatNumber(v, locale, options);
}

QString BadgeText::longDay(const DayKey& day) const
{
    // A key that is not a valid day, or has no start in this calendar, is shown as its raw string.
    const std::optional<Instant> start = DayKey::isValid(day.string()) ? day.startDate(calendar) : std::nullopt;
    if (!start)
        return day.string();
    // 43,200 seconds past the day's start is about noon, so a clock change of an hour cannot move
    // the formatted date to a neighbouring day.
    QString text = formatDate(*start + 43200, DateStyle::fullForm, DateStyle::none, calendar.timeZone(), locale)
                       .value_or(day.string());
    // The date stands in running text ("Erhalten am Montag, 9. November
    // 2026"): German holds the day's number to its month, so no line ends
    // on "9.".
    if (locale.languageCode() == QLatin1String("de")) {
        static const QRegularExpression dayNumber(QStringLiteral("(\\d{1,2}\\.) "));
        // The group keeps the number and its full stop; only the space after them becomes a
        // no-break space.
        text.replace(dayNumber, QStringLiteral("\\1\u00a0"));
    }
    return text;
}

QString BadgeText::categoryTitle(BadgeCategory category) const
{
    using namespace UIStrings::Badges;
    // As in artCategory(), habits go by days and lifetime by milestones; monthly badges are titled
    // as stamps.
    switch (category) {
    case BadgeCategory::distance:
        return localizer(catDistance);
    case BadgeCategory::clicks:
        return localizer(catClicks);
    case BadgeCategory::scroll:
        return localizer(catScroll);
    case BadgeCategory::keys:
        return localizer(catKeys);
    case BadgeCategory::habits:
        return localizer(catDays);
    case BadgeCategory::explorer:
        return localizer(catExplorer);
    case BadgeCategory::lifetime:
        return localizer(catMilestones);
    case BadgeCategory::monthly:
        return localizer(catStamps);
    }
    return QString();
}

QString BadgeText::finishName(BadgeTier tier) const
{
    using namespace UIStrings::Badges;
    // This order has to agree with BadgeFinishes::fromTier(), which art() uses, or the sheet would
    // name another finish than the medal shows. Both fall back to plain.
    switch (tier) {
    case BadgeTier::spark:
        return localizer(finishPlain);
    case BadgeTier::steady:
        return localizer(finishGlazed);
    case BadgeTier::seasoned:
        return localizer(finishEngraved);
    case BadgeTier::legend:
        return localizer(finishPrism);
    }
    return localizer(finishPlain);
}

BadgeArt BadgeText::art(const BadgeDefinition& definition, const BadgeArtState& state, double size) const
{
    const BadgeArtFormat format { units, locale, calendar, localizer };
    // Glyph, dots and whether a figure is shown come from the face spec of the id; category,
    // finish and the figure itself come from the definition.
    const BadgeFaceSpec spec = BadgeFaceSpec::spec(definition.id);
    BadgeArt medal;
    medal.category = artCategory(definition.category);
    medal.finish = BadgeFinishes::fromTier(rawValue(definition.tier)).value_or(BadgeFinish::plain);
    medal.glyph = spec.glyph;
    // The figure is the badge's threshold, not the progress, so a locked medal shows the same
    // number as an earned one. Without it the value stays at its default.
    if (spec.showsValue)
        medal.value = format.value(definition.threshold, rawValue(definition.unit));
    medal.dots = spec.dots;
    medal.state = state;
    medal.size = size;
    return medal;
}

} // namespace stridelog
