/*
 * Builds one card's finished content from a model and a context, all within the constructor. Title
 * and date line come first, then the split hero number, the optional ruler, the chart and the
 * stats; the accessibility label is last because it reuses the title and comparison. The helpers
 * keep no state and hand their results back as values. Keyed texts go through context.localize,
 * those made here with an English fallback, while numbers and calendar symbols follow
 * context.locale.
 */
#include "StridelogCards/ShareCardContent.h"

#include "ActivityModel/Formatting/DistanceFormat.h"
#include "ActivityModel/Catalogs/Landmarks.h"
#include "Platform/DateFormat.h"
#include "StridelogFeatures/Share/ShareCardModel.h"
#include "StridelogFeatures/Texts/WindowText.h"


#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

CopyText copy(const char* key, QStringList arguments, QString english)
{
    return CopyText { QString::fromLatin1(key), std::move(arguments), std::nullopt, std::move(english) };
}

// Keeps the promise Bar::value makes. NaN and negative values already fail the comparison with
// zero; the finite test is there for positive infinity.
double cleaned(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

// The text before and after the last space or no-break space; all value when
// there is neither.
std::pair<QString, QString> splitAtLastSpace(const QString& text)
{
    // Searching from the end leaves grouping spaces inside the number: "1 234 km" gives "1 234"
    // and "km". The space itself is dropped.
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        if (c == QChar(0x0020) || c == QChar(0x00A0))
            return { text.left(i), text.mid(i + 1) };
    }
    return { text, QString() };
}

std::optional<ShareCardContent::Ruler> makeRuler(const ShareCardModel& model, const ShareCardContext& context)
{
    if (!model.ruler)
        return std::nullopt;
    const LandmarkProgress& progress = *model.ruler;
    const bool lifetime = model.type.kind() == ShareCardType::Case::lifetime;

    std::vector<Landmark> reference;
    if (lifetime) {
        reference = Trips::all(context.locale);
    } else {
        // The moon goes at the end, so when it is the next landmark the ruler starts at the last
        // entry of Landmarks::all.
        reference = Landmarks::all(context.locale);
        reference.push_back(Landmarks::moon(context.locale));
    }

    ShareCardContent::Ruler ruler;
    const auto next = std::find_if(reference.begin(), reference.end(),
        [&](const Landmark& landmark) { return landmark.id == progress.next.id; });
    // The first entry has no predecessor to step back to, and an id that is not in the list gives
    // none either; both start the ruler at zero distance.
    if (next != reference.end() && next != reference.begin())
        ruler.from = std::prev(next)->name;
    else
        ruler.from = DistanceFormat::total(0, context.units, context.locale);
    ruler.to = progress.next.name;

    // A remaining text supplied by the model wins over the one formatted from the progress.
    const QString remaining = model.rulerRemaining.value_or(
        DistanceFormat::remaining(progress.remaining, context.units, context.locale));
    ruler.toGo = context.localize(copy(lifetime ? "lifetime.trip.toGo" : "common.progress.toGo",
        { remaining }, remaining + QLatin1String(" to go")));
    // Limits the fraction to 0...1: 1.3 becomes 1, and a negative or NaN fraction fails the
    // comparison and becomes 0.
    ruler.fraction = progress.fraction > 0 ? std::min(progress.fraction, 1.0) : 0.0;
    return ruler;
}

// Bar indices stay those of model.chart even when leading bars are dropped, so highlightedBar can
// be compared with i directly in every branch.
ShareCardContent::Chart makeChart(const ShareCardModel& model, const ShareCardContext& context)
{
    using Bar = ShareCardContent::Chart::Bar;
    const ShareCardType::Case type = model.type.kind();
    const bool byDay = type == ShareCardType::Case::week;
    const bool byMonth = type == ShareCardType::Case::lifetime;

    ShareCardContent::Chart chart;
    chart.widthRatio = byDay || byMonth ? 0.56 : 0.62;

    std::vector<double> values;
    values.reserve(model.chart.size());
    std::transform(model.chart.begin(), model.chart.end(), std::back_inserter(values), cleaned);
    const size_t n = values.size();
    // Must come before the ranges below: n is unsigned, so n - 1 would wrap round to a huge index
    // for an empty chart.
    if (n == 0)
        return chart;

    std::optional<size_t> first;
    std::optional<size_t> last;
    for (size_t i = 0; i < n; ++i) {
        if (values[i] > 0) {
            if (!first)
                first = i;
            last = i;
        }
    }
    const std::optional<size_t> h = model.highlightedBar;

    if (byDay) {
        const QStringList weekdays = narrowWeekdaySymbols(context.locale);
        const int firstWeekday = context.calendar.firstWeekday();
        for (size_t i = 0; i < n; ++i) {
            // With highlight 2 in a week of seven, bars 3 to 6 are marked as future; without a
            // highlight no bar is.
            Bar bar { values[i], QString(), h && i == *h, h && i > *h };
            // firstWeekday counts from 1 and the symbols from 0. With firstWeekday 2 and seven
            // symbols, bar 0 takes symbol 1 and bar 6 wraps round to symbol 0.
            if (!weekdays.isEmpty())
                bar.label = weekdays.at(qsizetype((size_t(firstWeekday - 1) + i) % size_t(weekdays.size())));
            chart.bars.push_back(bar);
        }
        return chart;
    }

    if (byMonth) {
        // At least the six months up to the current one, back to the first
        // active month when that is earlier.
        const size_t t = std::min(h.value_or(n - 1), n - 1);
        // With t = 8 and first activity at 6 the chart runs from 3 to 8; with first activity at 1
        // it runs from 1 to 8. Testing t >= 5 keeps the unsigned subtraction from wrapping. Months
        // after t are left out, so no bar is marked as future.
        const size_t from = std::min(t >= 5 ? t - 5 : 0, std::min(first.value_or(t), t));
        const QStringList months = narrowMonthSymbols(context.locale);
        for (size_t i = from; i <= t; ++i) {
            Bar bar { values[i], QString(), h && i == *h, false };
            if (!months.isEmpty())
                bar.label = months.at(qsizetype(i % size_t(months.size())));
            chart.bars.push_back(bar);
        }
        return chart;
    }

    // Hours: 06 to 21 always, widened to any active hour.
    const size_t from = std::min({ size_t(6), first.value_or(6), n - 1 });
    // Activity at hours 4 and 22 of 24 widens the range to 4...22. The n - 1 bounds keep shorter
    // charts within their values: with ten values the last bar is hour 9.
    const size_t to = std::min(n - 1, std::max(size_t(21), last.value_or(21)));
    for (size_t i = from; i <= to; ++i) {
        // Every sixth hour gets a two-digit label, such as 06, 12 and 18; the other bars keep an
        // empty one.
        const QString label = i % 6 == 0 ? QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')) : QString();
        chart.bars.push_back(Bar { values[i], label, false, false });
    }
    return chart;
}

// Only scroll text is split into value and unit; clicks and keys keep their text whole with an
// empty unit. Keys leave the switch for the final return, so each path yields a stat.
ShareCardContent::Stat makeStat(const ShareCardStat& stat, const ShareCardContext& context)
{
    using Kind = ShareCardContent::StatKind;
    switch (stat.kind) {
    case ShareCardStat::Kind::clicks:
        return { Kind::clicks, context.localize(copy("common.input.clicks", {}, QStringLiteral("Clicks"))),
            stat.text, QString() };
    case ShareCardStat::Kind::scroll: {
        const auto [value, unit] = splitAtLastSpace(stat.text);
        return { Kind::scroll, context.localize(copy("common.input.scroll", {}, QStringLiteral("Scroll"))),
            value, unit };
    }
    case ShareCardStat::Kind::keys:
        break;
    }
    return { Kind::keys, context.localize(copy("common.input.keys", {}, QStringLiteral("Keys"))), stat.text,
        QString() };
}

} // namespace

ShareCardContent::ShareCardContent(const ShareCardModel& model, const ShareCardContext& context)
    : type(model.type)
    , format(model.format)
    , appName(QStringLiteral("Stridelog"))
{
    title = context.localize(model.title);
    dateLine = model.dateLine.isCopy() ? context.localize(*model.dateLine.copyText()) : model.dateLine.text();

    QString separator = context.locale.decimalSeparator();
    if (separator.isEmpty())
        separator = QStringLiteral(".");
    const QString& number = model.distance.number;
    // The separator stays with the fraction: "12.4" becomes "12" and ".4". Joining both parts
    // gives the original number back, which allTexts relies on.
    const qsizetype at = number.lastIndexOf(separator);
    heroWhole = at < 0 ? number : number.left(at);
    heroFraction = at < 0 ? QString() : number.mid(at);
    heroUnit = model.distance.unit;

    comparison = model.comparison;
    ruler = makeRuler(model, context);
    chart = makeChart(model, context);
    for (const ShareCardStat& stat : model.stats)
        stats.push_back(makeStat(stat, context));
    footer = context.localize(model.footer);

    // Spoken, the unit is a word ("1 foot", not "1 ft"), as every other
    // distance a screen reader reads.
    const QString distance = WindowText::spokenDistance(model.distance, context.locale);
    accessibilityLabel = context.localize(copy("share.card.a11y", { title, distance, comparison },
        title + QLatin1String(": ") + distance + QLatin1String(", ") + comparison));
}

// Texts other than bar labels are listed even when empty, so a stat always adds three entries. The
// accessibility label is not among them.
QStringList ShareCardContent::allTexts() const
{
    QStringList texts { title, dateLine, heroWhole + heroFraction, heroUnit, comparison, appName, footer };
    if (ruler)
        texts << ruler->from << ruler->to << ruler->toGo;
    for (const Chart::Bar& bar : chart.bars) {
        if (!bar.label.isEmpty())
            texts << bar.label;
    }
    for (const Stat& stat : stats)
        texts << stat.label << stat.value << stat.unit;
    return texts;
}

QString ShareCardContent::symbolName(StatKind kind)
{
    switch (kind) {
    case StatKind::clicks:
        return QStringLiteral("cursorarrow.click");
    case StatKind::scroll:
        return QStringLiteral("arrow.up.and.down");
    case StatKind::keys:
        break;
    }
    return QStringLiteral("keyboard");
}

} // namespace stridelog
