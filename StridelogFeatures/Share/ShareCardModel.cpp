/*
 * Works out a share card's contents in one pass of the constructor. The card type picks the
 * totals, title, date line, chart, comparison and, for a story, the ruler; the steps after the
 * switch turn those into the remaining distance, the hero distance and the statistics. They must
 * stay after it, since they read the totals and ruler it has set. The figures all come from the
 * data passed in.
 */
#include "StridelogFeatures/Share/ShareCardModel.h"

#include "Platform/Calendar.h"
#include "Platform/Locale.h"
#include "Platform/TextFormats.h"
#include "StridelogFeatures/SupportKit/FeatureUsageEvents.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace stridelog {

namespace {

// The first instant of a well-formed day; nothing for a key that names no real
// day (the calendar would read its fields leniently as some other day).
std::optional<Instant> dayStart(const DayKey& day, const Calendar& calendar)
{
    if (!DayKey::isValid(day.string()))
        return std::nullopt;
    return day.startDate(calendar);
}

// "October 12 – 18": day and month of both ends, no year, no time, in the
// calendar's zone. Empty when the week has no days or its ends form no
// interval.
QString weekInterval(const std::vector<DayBar>& week, const Calendar& calendar, const Locale& locale)
{
    if (week.empty())
        return {};
    const std::optional<Instant> first = dayStart(week.front().day, calendar);
    const std::optional<Instant> last = dayStart(week.back().day, calendar);
    if (!first || !last || *first > *last)
        return {};
    // A week of one day has equal ends, which the check above lets through; the added 1.0 puts the
    // end after the start.
    return formatDateInterval(*first, *last + 1.0, u"dMMMM", calendar.timeZone(), locale).value_or(QString());
}

// The trip sentence without a closing parenthesised part ("Further than
// London → Paris" from "… (344 km)"), unless nothing would be left.
QString withoutTrailingParenthesis(const QString& text)
{
    if (!text.endsWith(QLatin1Char(')')))
        return text;
    const qsizetype open = text.lastIndexOf(QLatin1Char('('));
    if (open < 0)
        return text;
    // Cutting at the last opening parenthesis keeps an earlier one: "A (b) c (344 km)" gives "A
    // (b) c". A text that is nothing but "(344 km)" would be cut to nothing, so it is returned
    // whole.
    const QString head = text.left(open).trimmed();
    return head.isEmpty() ? text : head;
}

// NaN, infinities and negative values become 0, so the rounding and the integer cast in
// rulerRemainingText start from a finite number.
double nonNegative(double metres)
{
    return std::isfinite(metres) && metres > 0 ? metres : 0.0;
}

} // namespace

// Far from the ruler's end the text stays short: whole large units.
DistanceFormat::Parts ShareCardModel::parts(const QString& splitting)
{
    const QString text = splitting.trimmed();
    qsizetype last = -1;
    // Searching from the end keeps grouping spaces in the number: "1 234 km" splits into "1 234"
    // and "km".
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text.at(i).isSpace()) {
            last = i;
            break;
        }
    }
    if (last < 0)
        return { text, QString() };
    return { text.left(last).trimmed(), text.mid(last + 1) };
}

QString ShareCardModel::rulerRemainingText(double remaining, Units units, const Locale& locale)
{
    const double r = nonNegative(remaining);
    const double smallUnits = units == Units::metric ? r : r / metresPerFoot;
    // The count is rounded up before the comparison, so 999.5 m counts as 1000 and goes on to read
    // "1 km". The small subtraction absorbs floating-point noise: 999.0000001 still counts as 999,
    // not 1000.
    if (std::ceil(smallUnits - 0.000001) < 1000)
        return DistanceFormat::remaining(r, units, locale);
    const double large = units == Units::metric ? r / 1000 : r / metresPerMile;
    // 1499 m gives 1 km and 1500 m gives 2. The lower bound matters for miles: 1000 ft is about
    // 0.19 mi, which would otherwise round to 0.
    const double whole = std::max(1.0, std::round(large));
    // Casting a double outside the range of int64_t is undefined behaviour, so values from 9.2e18,
    // just below the limit of about 9.22e18, take the maximum instead.
    const int64_t count = whole >= 9.2e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(whole);
    return NumberText::count(count, locale)
        + (units == Units::metric ? QLatin1String(" km") : QLatin1String(" mi"));
}

namespace {

CopyText plainCopy(const char* key, const char* english)
{
    return CopyText { QString::fromLatin1(key), {}, std::nullopt, QString::fromUtf8(english) };
}

// Takes hour, day and month bars alike and keeps their order, so an index into the bars is also an
// index into the chart. The highlighted bar relies on this.
std::vector<double> distances(const auto& bars)
{
    std::vector<double> values;
    values.reserve(bars.size());
    for (const auto& bar : bars)
        values.push_back(bar.totals.distanceM);
    return values;
}

} // namespace

CopyText ShareCardModel::footerText()
{
    return plainCopy("share.card.footer", "for Linux");
}

// The date line starts as an empty text because its type has no default constructor; each branch
// of the switch replaces it. Members a branch does not set keep their empty defaults: today's
// card, for instance, marks no bar.
ShareCardModel::ShareCardModel(const ShareCardType& type, ShareCardFormat format,
    const ShareCardOptions& options, const ShareCardData& data, KeyboardPermissionState keyboard, Units units,
    const Calendar& calendar, const Locale& locale)
    : type(type)
    , format(format)
    , dateLine(ShareCardDateLine::formatted(QString()))
    , footer(footerText())
{
    const bool story = format == ShareCardFormat::story;
    Totals totals;
    switch (type.kind()) {
    case ShareCardType::Case::week: {
        // The totals are summed from the same day bars the chart shows, so the two agree. An empty
        // week gives zero totals, an empty date line and an empty chart.
        totals = Totals::zero();
        for (const DayBar& bar : data.week)
            totals += bar.totals;
        title = plainCopy("share.card.title.week", "This week");
        dateLine = ShareCardDateLine::formatted(weekInterval(data.week, calendar, locale));
        chart = distances(data.week);
        const auto today = std::find_if(
            data.week.begin(), data.week.end(), [&](const DayBar& bar) { return bar.day == data.today; });
        if (today != data.week.end())
            highlightedBar = static_cast<size_t>(today - data.week.begin());
        comparison = Landmarks::comparison(totals.distanceM, locale);
        if (story)
            ruler = Landmarks::progress(totals.distanceM, locale);
        break;
    }
    case ShareCardType::Case::lifetime: {
        totals = data.lifetime.totals;
        title = plainCopy("share.card.title.lifetime", "Lifetime");
        const QString since = NumberText::day(data.lifetime.trackingSince, calendar, locale);
        // The formatted day is passed twice: as the argument of the text to look up, and already
        // built into the English text.
        dateLine = ShareCardDateLine::copy(CopyText {
            QStringLiteral("common.since"), { since }, std::nullopt, QLatin1String("Since ") + since });
        chart = distances(data.months);
        const auto month = std::find_if(data.months.begin(), data.months.end(), [&](const MonthBar& bar) {
            // The year is compared as well, so the same month of another year is not marked.
            return bar.firstDay.year() == data.today.year() && bar.firstDay.month() == data.today.month();
        });
        if (month != data.months.end())
            highlightedBar = static_cast<size_t>(month - data.months.begin());
        comparison = withoutTrailingParenthesis(Trips::tripText(totals.distanceM, units, locale));
        if (story)
            ruler = Trips::progress(totals.distanceM, locale);
        break;
    }
    case ShareCardType::Case::today:
    case ShareCardType::Case::challenge:
    case ShareCardType::Case::badge:
        totals = data.todayTotals;
        title = plainCopy("share.card.title.today", "Today");
        dateLine = ShareCardDateLine::formatted(WindowText::dayTitle(data.today, calendar, locale));
        chart = distances(data.todayHours);
        comparison = Landmarks::comparison(totals.distanceM, locale);
        if (story)
            ruler = Landmarks::progress(totals.distanceM, locale);
        break;
    }

    if (ruler)
        rulerRemaining = rulerRemainingText(ruler->remaining, units, locale);

    const bool isToday = type.kind() == ShareCardType::Case::today;
    // This tests the kind, not the branch taken above: challenge and badge cards use today's
    // figures but get the total format, as week and lifetime do. That format is one finished text,
    // so it has to be split into number and unit here.
    distance = isToday
        ? DistanceFormat::parts(totals.distanceM, units, DistanceFormat::Precision::finest, locale)
        : parts(DistanceFormat::total(totals.distanceM, units, locale));

    // These blocks run in the order the statistics appear; one that is switched off leaves no gap.
    // A negative count shows as 0.
    if (options.clicks)
        stats.push_back(
            ShareCardStat::clicks(NumberText::count(std::max<int64_t>(0, totals.clicks.total()), locale)));
    if (options.scroll) {
        const QString scroll = isToday
            ? DistanceFormat::parts(totals.scrollM, units, DistanceFormat::Precision::fine, locale).string()
            : DistanceFormat::total(totals.scrollM, units, locale);
        stats.push_back(ShareCardStat::scroll(scroll));
    }
    // The key count is optional. When it is absent the statistic is left out, rather than shown as
    // 0, even if the option is on and the keyboard is counting.
    if (options.keys && offersKeys(keyboard) && totals.keyPresses)
        stats.push_back(
            ShareCardStat::keys(NumberText::count(std::max<int64_t>(0, *totals.keyPresses), locale)));
}

std::optional<UsagePayload> ShareCardModel::usageEvent() const
{
    return UsageEvents::shareCardSaved(type, format);
}

} // namespace stridelog
