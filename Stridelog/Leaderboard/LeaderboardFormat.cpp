/*
 * Turns leaderboard values, names, errors and dates into the strings the views show. Sentences and
 * board names come from the localizer, while numbers, units and dates follow the formatting
 * locale, so the two can be in different languages. Distances pass through distanceUnit for both
 * the visible and the spoken form, which keeps the two in the same unit. The day and month methods
 * turn a calendar key into an instant, format that in the calendar's own time zone, and fall back
 * on the key's string when either step yields nothing.
 */
#include "Stridelog/Leaderboard/LeaderboardFormat.h"

#include "Leaderboard/Models/PlayerNames.h"
#include "Platform/DateFormat.h"
#include "Platform/NumberFormat.h"
#include "Platform/TextFormats.h"
#include "StridelogFeatures/Texts/MonthText.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogUI/Foundation/UIString.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <cmath>

namespace stridelog {

namespace {

// Joins a number to its unit so that a line wrap cannot part them.
const QChar noBreakSpace(0x00A0);

// A distance already converted into the unit that `symbol` names; it is not rounded yet, and
// `digits` is the number of decimals the formatter is given.
struct Unit {
    QString symbol;
    int digits = 0;
    double value = 0;
};

// The larger unit is chosen when either the value or the reference reaches the limit, so a short
// row keeps the unit of a long one beside it: 2500 m against a reference of 12000 gives 2.5 km,
// but against 8000 it stays 2500 m. In the other system the limit is 10,000 feet: 3100 m is about
// 10,171 ft and becomes 1.9 mi.
Unit distanceUnit(Units units, double metres, double reference)
{
    // NaN reaches no limit, so a NaN reference leaves the choice to the value alone.
    const auto atLeast = [](double v, double limit) { return !std::isnan(v) && v >= limit; };
    if (units == Units::metric) {
        if (atLeast(metres, 10000) || atLeast(reference, 10000))
            return { QStringLiteral("km"), 1, metres / 1000 };
        return { QStringLiteral("m"), 0, metres };
    }
    const double feet = metres / 0.3048;
    const double referenceFeet = reference / 0.3048;
    if (!atLeast(feet, 10000) && !atLeast(referenceFeet, 10000))
        return { QStringLiteral("ft"), 0, feet };
    return { QStringLiteral("mi"), 1, metres / 1609.344 };
}

constexpr UIString metricPointer { u"leaderboard.metric.pointer", u"Pointer" };
constexpr UIString metricScroll { u"common.input.scroll", u"Scroll" };
constexpr UIString metricClicks { u"common.input.clicks", u"Clicks" };
constexpr UIString errorJoinLimit { u"leaderboard.error.joinLimit",
    u"Too many players have joined from this network today. Try again tomorrow." };
constexpr UIString errorOffline { u"leaderboard.error.offline",
    u"Couldn’t reach Orvo Works. Nothing was changed. Try again later." };
// A failure after which something did change (the player was made but the
// keychain refused it): never "Nothing was changed".
constexpr UIString errorStorage { u"leaderboard.error.storage",
    u"Your player was made, but this computer couldn’t keep it in the keyring. Try again later." };
// A join or link refused before the service was asked: nothing changed.
constexpr UIString errorStoreUnreadable { u"leaderboard.error.storeUnreadable",
    u"This computer couldn’t read the keyring, so nothing was changed. Unlock the keyring and try again." };
constexpr UIString blockedNote { u"leaderboard.blocked.note",
    u"Posting from this player is paused. Your challenges aren’t affected." };
constexpr UIString errorCodeInvalid { u"leaderboard.error.codeInvalid",
    u"That code or key didn’t work. Check it and try again." };
// The placeholders are numbered so that a translation can put the two lengths in another order.
constexpr UIString refusalFormat { u"leaderboard.refusal.format",
    u"Use %1$@ to %2$@ characters: letters in any language, digits, spaces and hyphens." };
constexpr UIString refusalReserved { u"leaderboard.refusal.reserved", u"“%@” is reserved. Choose another name." };
constexpr UIString refusalBlocked { u"leaderboard.refusal.blocked", u"That name isn’t available. Choose another." };
constexpr UIString refusalCount { u"leaderboard.refusal.rateLimited.count",
    u"You’ve changed your name %lld times in 30 days.",
    UIString::Singular { u"You’ve changed your name %lld time in 30 days." } };
constexpr UIString refusalWhen { u"leaderboard.refusal.rateLimited.when",
    u"You can change it again on %@, or generate a new one now." };
// The service named no day for the next change.
constexpr UIString refusalLater { u"leaderboard.refusal.rateLimited.later",
    u"You can change it again later, or generate a new one now." };
constexpr UIString minutesText { u"leaderboard.duration.minutes", u"%lld minutes",
    UIString::Singular { u"%lld minute" } };

// Strips tabs and Unicode space separators, the no-break space among them, from both ends; line
// breaks are control characters and stay. In a text of blanks only, `begin` runs up to `end` and
// the result is empty.
QString trimmedSpaces(const QString& text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// The reference only steers the unit and is not shown itself. A caller that wants a column of rows
// in one unit passes the same reference for each row.
std::pair<QString, QString> LeaderboardFormat::valueParts(double value, const LeaderboardBoard& board, double reference) const
{
    // NaN, infinities and negative values all count as 0, which also keeps the cast to an integer
    // below away from values it cannot hold.
    const double clean = std::isfinite(value) && value > 0 ? value : 0;
    // Clicks are counted whole and rounded down, so 12.9 gives 12. The empty unit tells valueText
    // to leave out the space as well.
    if (board.rawValue() == QLatin1String("clicks"))
        return { NumberText::count(static_cast<int64_t>(std::floor(clean)), locale), QString() };
    const Unit unit = distanceUnit(units, clean, reference);
    const NumberFormat format = NumberFormat::cached(locale, NumberFormatOptions::fractionDigits(unit.digits));
    return { format.format(unit.value), unit.symbol };
}

// The text of a value that stands alone, with no other rows to match.
QString LeaderboardFormat::valueText(double value, const LeaderboardBoard& board) const
{
    // A lone value changes unit much earlier than a row does. From 1000 m on it poses as a row
    // beside a 10000 m reference: 1500 reads 1.5 km and 999 stays 999 m. With miles, 1000 m reads
    // 0.6 mi, since the reference is far above 10,000 ft.
    const double reference = std::isfinite(value) && value >= 1000 ? 10000 : value;
    const auto [number, unit] = valueParts(value, board, reference);
    return unit.isEmpty() ? number : number + noBreakSpace + unit;
}

QString LeaderboardFormat::spokenValue(double value, const LeaderboardBoard& board, double reference) const
{
    const double clean = std::isfinite(value) && value > 0 ? value : 0;
    if (board.rawValue() == QLatin1String("clicks"))
        return localizer(UIStrings::Common::clicksSpoken, {}, static_cast<int64_t>(std::floor(clean)));
    const Unit unit = distanceUnit(units, clean, reference);
    // The symbol doubles as the key to the spoken unit, and whatever is not listed counts as
    // metres. A unit added to distanceUnit needs its own branch here, or it would be read aloud as
    // metres.
    const LengthUnit length = unit.symbol == u"km" ? LengthUnit::kilometre
        : unit.symbol == u"mi"                     ? LengthUnit::mile
        : unit.symbol == u"ft"                     ? LengthUnit::foot
                                                   : LengthUnit::metre;
    if (const std::optional<QString> spoken = formatLength(unit.value, length, 0, unit.digits, locale))
        return *spoken;
    // Without a written-out form the visible number and symbol are read instead. The same
    // arguments lead valueParts to the same unit.
    const auto [number, symbol] = valueParts(value, board, reference);
    return number + noBreakSpace + symbol;
}

// Pointer is the fallback: a board that is neither scroll nor clicks gets its name.
QString LeaderboardFormat::boardName(const LeaderboardBoard& board) const
{
    if (board.rawValue() == QLatin1String("scroll"))
        return localizer(metricScroll);
    if (board.rawValue() == QLatin1String("clicks"))
        return localizer(metricClicks);
    return localizer(metricPointer);
}

QString LeaderboardFormat::boardNameInText(const LeaderboardBoard& board) const
{
    const QLocale qt = locale.toQLocale();
    // German and Luxembourgish capitalise nouns.
    if (qt.language() == QLocale::German || qt.language() == QLocale::Luxembourgish)
        return boardName(board);
    // QLocale lowers by the rules of the formatting locale, which QString's own toLower does not
    // look at.
    return qt.toLower(boardName(board));
}

QString LeaderboardFormat::errorText(const LeaderboardError& error) const
{
    switch (error.errorCase()) {
    case LeaderboardError::Case::rejected:
        // Either sign is enough: status 429 with whatever code, or a code containing "limit" with
        // whatever status.
        if (error.status() == 429 || error.code().contains(QLatin1String("limit")))
            return localizer(errorJoinLimit);
        return localizer(errorOffline);
    case LeaderboardError::Case::blocked:
        return localizer(blockedNote);
    case LeaderboardError::Case::codeInvalid:
        return localizer(errorCodeInvalid);
    case LeaderboardError::Case::storage:
        return localizer(error.isStoreUnreadable() ? errorStoreUnreadable : errorStorage);
    // Cases without a line of their own, nameRefused among them, read as offline; the reasons for
    // a refused name are worded by refusalText.
    default:
        return localizer(errorOffline);
    }
}

QString LeaderboardFormat::refusalText(const NameRefusal& refusal, const QString& name, int64_t minLength,
    int64_t maxLength, int64_t changeLimit) const
{
    switch (refusal.reason()) {
    case NameRefusal::Reason::format:
        // The lengths go in as finished strings because the text's placeholders take strings; this
        // way they also get the locale's digits.
        return localizer(refusalFormat, { NumberText::count(minLength, locale), NumberText::count(maxLength, locale) });
    case NameRefusal::Reason::reserved:
        return localizer(refusalReserved, { trimmedSpaces(name) });
    case NameRefusal::Reason::blocked:
        return localizer(refusalBlocked);
    case NameRefusal::Reason::rateLimited: {
        // The count is a sentence of its own, so it can take its singular form independently of
        // what follows.
        const QString count = localizer(refusalCount, {}, changeLimit) + QLatin1Char(' ');
        // Without a day the line never reads "again on ,".
        if (!refusal.retryAt())
            return count + localizer(refusalLater);
        return count + localizer(refusalWhen, { dayAndMonth(DayKey(*refusal.retryAt(), calendar)) });
    }
    }
    return {};
}

// Minutes are not carried into hours, and seconds have two digits: 125 gives 2:05 and 3600 gives
// 60:00. A deadline already past shows 0:00 instead of a negative time.
QString LeaderboardFormat::countdown(int64_t seconds) const
{
    const int64_t s = std::max<int64_t>(seconds, 0);
    return NumberText::count(s / 60, locale) + QLatin1Char(':') + QStringLiteral("%1").arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString LeaderboardFormat::duration(int64_t minutes) const
{
    return localizer(minutesText, {}, minutes);
}

QString LeaderboardFormat::time(Instant instant) const
{
    return NumberText::time(instant, calendar, locale);
}

QString LeaderboardFormat::dayText(Instant instant) const
{
    // An instant has no key to fall back on, so a failed format leaves an empty text.
    return formatDateFields(instant, u"yMMMd", calendar.timeZone(), locale).value_or(QString());
}

QString LeaderboardFormat::dayAndMonth(const DayKey& day) const
{
    const std::optional<Instant> start = day.startDate(calendar);
    if (!start)
        return day.string();
    // The instant formatted is half a day (43200 seconds) after the day's start. In the middle of
    // the day, a clock change of an hour cannot push it over into a neighbouring date.
    return formatDateFields((*start + 43200.0), u"dMMMM", calendar.timeZone(), locale)
        .value_or(day.string());
}

// A month is named through its first day, so the same fallback applies as for days: the key's
// string when no start can be found.
QString LeaderboardFormat::monthName(const MonthKey& month) const
{
    const std::optional<Instant> start = month.firstDay().startDate(calendar);
    if (!start)
        return month.string();
    return formatDateFields((*start + 43200.0), u"MMMM", calendar.timeZone(), locale)
        .value_or(month.string());
}

QString LeaderboardFormat::monthOf(const MonthKey& month) const
{
    // The preposition belongs to the sentence, so it follows the texts'
    // language; the name itself is the formatting locale's, as every month
    // and day on the board is.
    return MonthText::complement(monthName(month), localizer.language());
}

QString LeaderboardFormat::monthText(const MonthKey& month) const
{
    const std::optional<Instant> start = month.firstDay().startDate(calendar);
    if (!start)
        return month.string();
    return formatDateFields((*start + 43200.0), u"MMMMy", calendar.timeZone(), locale)
        .value_or(month.string());
}

// The day a month's board closes: the given instant if there is one, otherwise the third day of
// the following month, so October closes on 3 November. Empty when that day cannot be worked out.
QString LeaderboardFormat::closingDay(const MonthKey& period, std::optional<Instant> closesAt) const
{
    // The date is read in UTC and then formatted as a plain day, so it is the same for everyone:
    // half past midnight UTC on 3 November reads as the 3rd even where the local date is still the
    // 2nd.
    if (closesAt)
        return dayAndMonth(DayKey(*closesAt, Calendar(TimeZone::utc())));
    const std::optional<MonthKey> next = period.next(calendar);
    if (!next)
        return {};
    // Two days after the first is the third.
    const std::optional<DayKey> third = next->firstDay().adding(2, calendar);
    return third ? dayAndMonth(*third) : QString();
}

QString LeaderboardFormat::list(const QStringList& items) const
{
    const QString joined = formatAndList(items, locale);
    // An empty result for a list that has items means the formatter gave nothing; a plain comma
    // list takes its place so the names are not lost.
    return joined.isEmpty() && !items.isEmpty() ? items.join(QStringLiteral(", ")) : joined;
}

const PlayerNameGenerator& sharedNameGenerator()
{
    return PlayerNameGenerator::standard();
}

} // namespace stridelog
