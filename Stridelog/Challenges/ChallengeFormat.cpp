/*
 * Turns challenge amounts, targets and months into localised text, in a written and a spoken form.
 * distance() picks the unit of a length, count() writes progress and figure() a target, and
 * joined() puts number and unit together; text() and figureText() are their spoken counterparts.
 * Progress lengths are rounded down and target lengths to the nearest, so the two paths are not
 * interchangeable. phrase() and spokenPhrase() build the sentence for a goal from these pieces.
 * Units, locale, calendar and localizer are fixed at construction.
 */
#include "Stridelog/Challenges/ChallengeFormat.h"

#include "Platform/DateFormat.h"
#include "Platform/NumberFormat.h"
#include "Platform/TextFormats.h"
#include "Stridelog/Challenges/ChallengeCopyTables.h"
#include "Stridelog/Challenges/ChallengeStrings.h"
#include "StridelogFeatures/Texts/MonthText.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <cmath>
#include <limits>

namespace stridelog {

namespace {

// A double as a whole number that stays defined outside the 64-bit range.
int64_t truncated(double value)
{
    // Casting NaN or an out-of-range double to an integer is undefined, so those cases leave
    // first. The limit of 9.2e18 sits a little below the 64-bit maximum, 2^63 - 1, which a double
    // can't hold exactly.
    if (!std::isfinite(value))
        return 0;
    if (value >= 9.2e18)
        return std::numeric_limits<int64_t>::max();
    if (value <= -9.2e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// Goes down, not towards zero: -0.5 gives -1 here but 0 in truncated().
int64_t floored(double value)
{
    return truncated(std::floor(value));
}

// NaN, infinities and negative amounts all become 0, so they show as no progress.
double safe(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0;
}

// Line breaks and the Unicode line and paragraph separators don't count. A no-break space does,
// through QChar::isSpace(), so trimming removes it as well.
bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char('\t') || (c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r')
                                         && c != QChar(0x2028) && c != QChar(0x2029));
}

QString trimmedSpaces(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isSpaceOrTab(text[from]))
        ++from;
    while (to > from && isSpaceOrTab(text[to - 1]))
        --to;
    return text.mid(from, to - from).toString();
}

} // namespace

ChallengeFormat::ChallengeFormat(Units units, Locale locale, Calendar calendar, Localizer localizer)
    : units_(units)
    , locale_(std::move(locale))
    , calendar_(std::move(calendar))
    , localizer_(std::move(localizer))
{
}

namespace {

// Whether a unit is a Japanese (or Chinese) word: it follows its number
// with no space, as a counter does ("16日", "3回"); a space there is a
// misspelling in Japanese.
bool isCjkWord(const QString& unit)
{
    // Judges by the first character alone and needs a non-empty unit; joined() returns early for
    // an empty one.
    const QChar::Script script = unit.at(0).script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana;
}

} // namespace

// An empty unit returns the number untouched, which spareDays() and medalDays() use for texts they
// can't split. Otherwise "42" and "%" give "42%", while "3.4" and "km" get a no-break space so
// that a line can't end between them.
QString ChallengeFormat::joined(const QString& number, const QString& unit)
{
    if (unit.isEmpty())
        return number;
    if (unit == QLatin1String("%") || isCjkWord(unit))
        return number + unit;
    return number + noBreakSpace + unit;
}

QString ChallengeFormat::joined(const Figure& figure) const
{
    return joined(figure.number, figure.unit);
}

// Rounds down, so 0.999 is 99 and not 100. 0.29 * 100 is 28.999999999999996 in doubles and a bare
// floor would make it 28, hence roundingGuard before the floor. Negative fractions give 0; values
// above 1 are not capped, so 1.25 gives 125.
int64_t ChallengeFormat::wholePercent(double fraction)
{
    if (!std::isfinite(fraction))
        return 0;
    return floored(std::max(fraction, 0.0) * 100 + roundingGuard);
}

// With one digit 12.39 becomes 123.9, then 123, then 12.3. roundingGuard keeps a value that is
// whole but for a tiny binary error from losing a step.
double ChallengeFormat::roundedDown(double value, int digits)
{
    const double scale = std::pow(10.0, digits);
    return std::floor(value * scale + roundingGuard) / scale;
}

// The unit depends on reference, not on the amount shown, so progress keeps the unit of its
// target: once the target reaches unitSwitch, 400 m reads as 0.4 km. With imperial units the
// switch is compared in feet. The last member is the number of decimals, one for the large unit
// and none for the small.
ChallengeFormat::Distance ChallengeFormat::distance(double metres, double reference) const
{
    if (units_ == Units::imperial) {
        if (reference / metresPerFoot >= unitSwitch)
            return { metres / metresPerMile, QStringLiteral("mi"), 1 };
        return { metres / metresPerFoot, QStringLiteral("ft"), 0 };
    }
    if (reference >= unitSwitch)
        return { metres / 1000, QStringLiteral("km"), 1 };
    return { metres, QStringLiteral("m"), 0 };
}

QString ChallengeFormat::number(double value, int minimumFractionDigits, int maximumFractionDigits) const
{
    NumberFormatOptions options;
    options.minimumFractionDigits = minimumFractionDigits;
    options.maximumFractionDigits = maximumFractionDigits;
    return NumberFormat::cached(locale_, options).format(value);
}

// Keeps trailing zeros: with one digit 15 is written "15.0", where the overload with a minimum of
// 0 writes "15".
QString ChallengeFormat::number(double value, int exactDigits) const
{
    return NumberFormat::cached(locale_, NumberFormatOptions::fractionDigits(exactDigits)).format(value);
}

QString ChallengeFormat::countText(int64_t value) const
{
    return NumberText::count(value, locale_);
}

QString ChallengeFormat::percent(int64_t whole) const
{
    // formatPercent() is given a fraction, so 42 is passed as 0.42.
    return formatPercent(static_cast<double>(whole) / 100.0, locale_);
}

// Writes a target, which serves as its own reference for the unit. A mixed goal means completing
// all its parts, so it reads 100% whatever the value.
ChallengeFormat::Figure ChallengeFormat::figure(double value, ChallengeMetric metric) const
{
    switch (metric) {
    case ChallengeMetric::pointer:
    case ChallengeMetric::scroll: {
        const Distance d = distance(value, value);
        return { number(d.amount, 0, d.digits), d.unit };
    }
    case ChallengeMetric::mixed:
        return { countText(100), QStringLiteral("%") };
    case ChallengeMetric::clicks:
    case ChallengeMetric::keys:
    case ChallengeMetric::activeDays:
        break;
    }
    return count(value, metric, value);
}

// Writes progress, rounded down so that a goal just missed doesn't look reached: 14990 m towards
// 15000 m in kilometres gives "14.9", not "15.0". For mixed challenges the value is shown as a
// share of target, 0 when the target is not positive.
ChallengeFormat::Figure ChallengeFormat::count(double value, ChallengeMetric metric, double target) const
{
    const double v = safe(value);
    switch (metric) {
    case ChallengeMetric::pointer:
    case ChallengeMetric::scroll: {
        const Distance d = distance(v, target);
        return { number(roundedDown(d.amount, d.digits), d.digits), d.unit };
    }
    case ChallengeMetric::clicks: {
        const int64_t n = floored(v);
        return { countText(n), localizer_(UIStrings::Common::clicksNoun, {}, n) };
    }
    case ChallengeMetric::keys: {
        const int64_t n = floored(v);
        return { countText(n), localizer_(UIStrings::Keyboard::keysNoun, {}, n) };
    }
    case ChallengeMetric::activeDays:
        return spareDays(floored(v));
    case ChallengeMetric::mixed: {
        const int64_t p = wholePercent(target > 0 ? v / target : 0);
        return { countText(p), QStringLiteral("%") };
    }
    }
    return {};
}

// Lengths and clicks have spoken wordings of their own; the other metrics reuse the written figure
// from count().
QString ChallengeFormat::text(double value, ChallengeMetric metric, double target) const
{
    switch (metric) {
    case ChallengeMetric::pointer:
    case ChallengeMetric::scroll: {
        const Distance d = distance(value, target);
        return lengthInWords(roundedDown(d.amount, d.digits), d);
    }
    case ChallengeMetric::clicks:
        return localizer_(UIStrings::Common::clicksSpoken, {}, floored(safe(value)));
    case ChallengeMetric::keys:
    case ChallengeMetric::activeDays:
    case ChallengeMetric::mixed:
        break;
    }
    return joined(count(value, metric, target));
}

QString ChallengeFormat::figureText(double value, ChallengeMetric metric) const
{
    switch (metric) {
    case ChallengeMetric::pointer:
    case ChallengeMetric::scroll: {
        // Not rounded down: the words carry the figure's own rounding to
        // the nearest, as the number format writes it.
        const Distance d = distance(value, value);
        // A value that isn't finite is spoken as 0.
        return lengthInWords(std::isfinite(d.amount) ? d.amount : 0, d);
    }
    case ChallengeMetric::mixed:
        return joined(figure(value, metric));
    case ChallengeMetric::clicks:
    case ChallengeMetric::keys:
    case ChallengeMetric::activeDays:
        break;
    }
    return text(value, metric, value);
}

// Maps the abbreviation from distance() back to a unit, with metre as the default, so a new
// abbreviation there needs a branch here. If formatLength() yields nothing, the number with its
// abbreviation is used.
QString ChallengeFormat::lengthInWords(double amount, const Distance& d) const
{
    LengthUnit unit = LengthUnit::metre;
    if (d.unit == QLatin1String("km"))
        unit = LengthUnit::kilometre;
    else if (d.unit == QLatin1String("mi"))
        unit = LengthUnit::mile;
    else if (d.unit == QLatin1String("ft"))
        unit = LengthUnit::foot;
    return formatLength(amount, unit, 0, d.digits, locale_).value_or(joined(number(amount, 0, d.digits), d.unit));
}

// Splits the localised text into number and unit, so each language keeps its own word form: "3
// days" gives "3" and "days". This works only if the number comes first and is written exactly as
// countText() writes it. Otherwise, as in "still 3 days", the whole text becomes the number and
// the unit stays empty.
ChallengeFormat::Figure ChallengeFormat::spareDays(int64_t days) const
{
    const QString resolved = localizer_(ChallengeStrings::spareDays, {}, days);
    const QString numberText = countText(days);
    const qsizetype at = resolved.indexOf(numberText);
    if (at >= 0 && trimmedSpaces(QStringView(resolved).left(at)).isEmpty())
        return { numberText, trimmedSpaces(QStringView(resolved).mid(at + numberText.size())) };
    return { resolved, QString() };
}

ChallengeFormat::Figure ChallengeFormat::medalDays(int64_t days) const
{
    const QString resolved = localizer_(UIStrings::MonthViews::medalDays, {}, days);
    const QString numberText = countText(days);
    const qsizetype at = resolved.indexOf(numberText);
    if (at < 0 || !trimmedSpaces(QStringView(resolved).left(at)).isEmpty())
        return { resolved, QString() };
    const QStringView rest = QStringView(resolved).mid(at + numberText.size());
    const QString unit = trimmedSpaces(rest);
    // Trimming has removed the gap, so a no-break space from the translation is put back in front
    // of the unit. An ordinary space is dropped, and a text without a gap gives the bare unit.
    if (!unit.isEmpty() && rest.startsWith(noBreakSpace))
        return { numberText, noBreakSpace + unit };
    return { numberText, unit };
}

// An amount in parts is used as it stands. Without one, target acts as a factor on the
// definition's base part: a part of 10000 and a target of 1.5 give 15000. A part found in neither
// place gives 0.
double ChallengeFormat::partTarget(ChallengeMetric part, double target,
    const std::map<ChallengeMetric, double>& parts, const ChallengeDefinition& definition)
{
    if (!parts.empty()) {
        const auto found = parts.find(part);
        if (found != parts.end())
            return found->second;
    }
    if (definition.base.parts)
        for (const ChallengePart& entry : *definition.base.parts)
            if (entry.metric == part)
                return target * entry.value;
    return 0;
}

QString ChallengeFormat::phrase(const ResolvedChallenge& challenge, double target,
    const std::map<ChallengeMetric, double>& partTargets) const
{
    const ChallengeDefinition& definition = challenge.definition;
    switch (definition.metric) {
    case ChallengeMetric::pointer:
        return localizer_(ChallengeStrings::phrasePointer, { joined(figure(target, ChallengeMetric::pointer)) });
    case ChallengeMetric::scroll:
        return localizer_(ChallengeStrings::phraseScroll, { joined(figure(target, ChallengeMetric::scroll)) });
    case ChallengeMetric::clicks:
        return localizer_(ChallengeStrings::phraseClicks, { countText(truncated(target)) });
    case ChallengeMetric::keys:
        return localizer_(ChallengeStrings::phraseKeys, { countText(truncated(target)) });
    case ChallengeMetric::activeDays:
        // The day count goes in as the localizer's number argument, not as formatted text like the
        // clicks and keys above.
        return localizer_(ChallengeStrings::phraseDays, {}, truncated(target));
    case ChallengeMetric::mixed: {
        // Each part is its own reference, so one sentence can mix a long distance in kilometres
        // with a short one in metres.
        auto distanceText = [&](ChallengeMetric part) {
            const double amount = partTarget(part, target, partTargets, definition);
            const Distance d = distance(amount, amount);
            return joined(number(d.amount, 0, d.digits), d.unit);
        };
        const QString clicks = countText(truncated(partTarget(ChallengeMetric::clicks, target, partTargets, definition)));
        return localizer_(ChallengeStrings::phraseMixed,
            { distanceText(ChallengeMetric::pointer), distanceText(ChallengeMetric::scroll), clicks });
    }
    }
    return {};
}

// Differs from phrase() only where lengths occur, which are spoken with full unit words; the
// remaining metrics are handed on to it.
QString ChallengeFormat::spokenPhrase(const ResolvedChallenge& challenge, double target,
    const std::map<ChallengeMetric, double>& partTargets) const
{
    const ChallengeDefinition& definition = challenge.definition;
    switch (definition.metric) {
    case ChallengeMetric::pointer:
        return localizer_(ChallengeStrings::phrasePointer, { figureText(target, ChallengeMetric::pointer) });
    case ChallengeMetric::scroll:
        return localizer_(ChallengeStrings::phraseScroll, { figureText(target, ChallengeMetric::scroll) });
    case ChallengeMetric::mixed: {
        const auto words = [&](ChallengeMetric part) {
            // The metric passed to figureText() merely selects its length branch, which pointer
            // and scroll share, so pointer serves for both parts.
            return figureText(partTarget(part, target, partTargets, definition), ChallengeMetric::pointer);
        };
        const QString clicks = countText(truncated(partTarget(ChallengeMetric::clicks, target, partTargets, definition)));
        return localizer_(ChallengeStrings::phraseMixed, { words(ChallengeMetric::pointer), words(ChallengeMetric::scroll), clicks });
    }
    case ChallengeMetric::clicks:
    case ChallengeMetric::keys:
    case ChallengeMetric::activeDays:
        break;
    }
    return phrase(challenge, target, partTargets);
}

QString ChallengeFormat::monthText(const MonthKey& month, QStringView skeleton) const
{
    const std::optional<Instant> start = month.firstDay().startDate(calendar_);
    if (!start)
        return month.string();
    // Twelve hours past the start of the 1st keeps the formatted moment well inside the month. The
    // skeleton names the wanted fields and the locale decides their order. If the date or the
    // format is unavailable, the plain key such as "2027-11" is returned.
    return formatDateFields(*start + 43200, skeleton, calendar_.timeZone(), locale_).value_or(month.string());
}

QString ChallengeFormat::monthName(const MonthKey& month, MonthStyle style) const
{
    return monthText(month, style == MonthStyle::wide ? u"MMMM" : u"MMM");
}

QString ChallengeFormat::monthOf(const MonthKey& month) const
{
    // Needs the full month name: the short style is not offered for this form.
    return MonthText::complement(monthName(month, MonthStyle::wide), locale_);
}

QString ChallengeFormat::monthTitle(const MonthKey& month) const
{
    return monthText(month, u"MMMMy");
}

// Falls back to the plain day key, such as "2027-11-05", when the calendar has no start for the
// day or formatting fails.
QString ChallengeFormat::dayText(const DayKey& day, MonthStyle style) const
{
    const std::optional<Instant> start = day.startDate(calendar_);
    if (!start)
        return day.string();
    return formatDateFields(*start, style == MonthStyle::wide ? u"MMMMd" : u"MMMd", calendar_.timeZone(), locale_)
        .value_or(day.string());
}

// The metric is needed beside the identifier because it selects the table; an unknown identifier
// gives an empty result, which the caller must handle.
std::optional<UIString> ChallengeFormat::name(const QString& nameID, ChallengeMetric metric)
{
    return ChallengeCopyTables::challengeName(nameID, metric);
}

} // namespace stridelog
