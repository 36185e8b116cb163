/*
 * Turns one popover frame into a value that holds finished texts, numbers and chart series, ready
 * to be laid out and painted. The build function drives it: it returns early with a bare drum when
 * the frame has no model, and otherwise fills header, drum, tape, input rows, notices and week in
 * turn. The remaining functions are stateless helpers for dates, weekday letters, busiest hours
 * and landmarks. What cannot be worked out, such as a day without a date, becomes an absent or
 * empty field, not an error.
 */
#include "StridelogUI/Popover/PopoverContent.h"

#include "StridelogUI/Banners/UnreadableInput.h"

#include "ActivityModel/Catalogs/Landmarks.h"
#include "Platform/DateFormat.h"
#include "StridelogFeatures/Texts/NumberText.h"
#include "StridelogFeatures/Texts/WindowText.h"
#include "StridelogUI/Foundation/StoreHealthStrings.h"
#include "StridelogUI/Foundation/UIStrings.h"
#include "StridelogUI/Popover/PopoverHero.h"
#include "StridelogUI/Providers/InterfaceProviders.h"

namespace stridelog {

namespace {

using namespace UIStrings;

// The day of 20 July 1970 (17 280 000 s after the Unix epoch): any ordinary
// day serves to write an hour of the day as a time.
constexpr double referenceUnixSeconds = 17280000;

// Counts the ASCII full stop and exclamation mark and their East Asian forms. A question mark is
// not among them, so a label ending in one keeps it.
bool endsSentence(QChar c)
{
    return c == u'.' || c == QChar(0x3002) || c == QChar(0xFF0E) || c == u'!' || c == QChar(0xFF01);
}

QString spoken(const DistanceFormat::Parts& parts, const Locale& locale)
{
    return WindowText::spokenDistance(parts, locale);
}

} // namespace

std::optional<QString> PopoverContent::headerDate(
    const DayKey& day, const Calendar& calendar, const Locale& locale)
{
    const std::optional<Instant> start = day.startDate(calendar);
    // A day the calendar cannot place gives no date, which leaves the header without one.
    if (!start)
        return std::nullopt;
    return NumberText::dateFields(*start, "EEEEMMMMd", calendar, locale);
}

// Turns the bare hour number into a written time by placing it on a fixed reference day, then
// joins it to the label. Any step that fails returns the label unchanged, so callers can use the
// result without a check.
QString PopoverContent::labelWithBusiestHour(const QString& label, const HourSeries& series,
    const Calendar& calendar, const Locale& locale, const Localizer& localizer)
{
    const std::optional<int> hour = series.busiestHour();
    if (!hour)
        return label;
    // Only year, month and day are taken, so it does not matter that a time zone behind UTC reads
    // this instant as 19 July.
    const DateComponents reference = calendar.components(Instant::fromUnix(referenceUnixSeconds));
    DateComponents components;
    components.year = reference.year;
    components.month = reference.month;
    components.day = reference.day;
    components.hour = *hour;
    components.minute = 0;
    components.second = 0;
    const std::optional<Instant> at = calendar.date(components);
    if (!at)
        return label;
    // In Unicode date patterns j stands for the locale's own hour style, so hour 14 is written
    // like 2:00 PM in US English and 14:00 in German.
    const std::optional<QString> time = NumberText::dateFields(*at, "jmm", calendar, locale);
    if (!time)
        return label;
    QString stem = label;
    // The emptiness test must come first, since back() needs at least one character. One mark is
    // removed at most.
    if (!stem.isEmpty() && endsSentence(stem.back()))
        stem.chop(1);
    return localizer(Popover::rowA11y, { stem, *time });
}

// Gives one slot for each day in the same order, even when value or letter is missing, so slots
// and road segments can be matched by index.
std::vector<PopoverContent::WeekSlot> PopoverContent::weekSlots(
    const std::vector<DayBar>& week, bool isFirstRun, const Calendar& calendar, const Locale& locale)
{
    const QStringList symbols = narrowWeekdaySymbols(locale);
    std::vector<WeekSlot> slots;
    slots.reserve(week.size());
    for (size_t i = 0; i < week.size(); ++i) {
        WeekSlot slot;
        // On the first run only the last day, today, gets a value; i + 1 < size picks out the days
        // before it.
        if (!(isFirstRun && i + 1 < week.size()))
            slot.value = week[i].totals.distanceM;
        if (const std::optional<Instant> start = week[i].day.startDate(calendar);
            start && !symbols.isEmpty()) {
            if (const std::optional<int64_t> weekday = calendar.component(CalendarUnit::weekday, *start)) {
                const qsizetype k = symbols.size();
                // Weekdays count from 1 and the symbols from 0. With seven symbols weekday 1 gives
                // (1 + 6) % 7 = 0 and weekday 7 gives 6. The second + k and % k keep the index
                // valid for a negative number, as C++ remainders keep the sign. k is not zero here
                // because an empty list was ruled out above.
                slot.letter = symbols[((*weekday + k - 1) % k + k) % k];
            }
        }
        slots.push_back(std::move(slot));
    }
    return slots;
}

// Walks the catalogue from its end and takes the first match, which is the furthest landmark
// passed only while the catalogue is sorted by ascending distance.
std::optional<Landmark> PopoverContent::previousLandmark(
    double metres, double nextMetres, const Locale& locale)
{
    const std::vector<Landmark> all = Landmarks::all(locale);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        // The strict second test keeps the next landmark from also being the previous one. With
        // landmarks at 100, 300 and 500, a distance of 300 gives 100 while next is 300, and 300
        // once next is 500.
        if (it->metres <= metres && it->metres < nextMetres)
            return *it;
    }
    return std::nullopt;
}

// The order matters in places: number and unit are worked out first because drum, tape and spoken
// labels all reuse them, and dims is set before the parts that copy it.
PopoverContent PopoverContent::build(const PopoverFrame& frame, const Settings& settings, const Localizer& t,
    bool showsLoginHint, const KeyboardUIProvider* keyboardUI)
{
    const Locale& locale = settings.locale;
    const Calendar& calendar = settings.calendar;
    PopoverContent content;
    content.headerTitle = t(Popover::header);
    // Without a snapshot the distance counts as zero, so the drum still has a figure to show.
    const double metres = frame.snapshot ? frame.snapshot->today.distanceM : 0;
    const auto [number, unit] = PopoverHero::parts(metres, settings.units, locale);

    if (!frame.model) {
        // Without a model only the title and this drum are filled; hasModel stays false and the
        // optional parts stay absent.
        content.drum = { DrumDigits(number, locale, PopoverHero::firstRunWheels), unit, false,
            t(Today::heroA11yEmpty) };
        return content;
    }
    const PopoverModel& model = *frame.model;
    content.hasModel = true;
    content.dims = model.pause.has_value();

    // The banner takes the header's place, so date is left unset while paused. Otherwise the
    // week's last day serves as today, and the emptiness test guards back().
    if (model.pause) {
        content.pauseTitle = t.resolve(model.pause->title());
        content.pauseDetail = t(Popover::pausedDetail);
        content.resumeTitle = t(Common::buttonResume);
    } else if (!model.week.empty()) {
        content.date = headerDate(model.week.back().day, calendar, locale);
    }

    // The drum.
    const DistanceFormat::Parts heroParts { number, unit };
    // The third argument is the least number of wheels; 0 asks for no minimum once the first run
    // is over.
    content.drum.digits = DrumDigits(number, locale, model.isFirstRun ? PopoverHero::firstRunWheels : 0);
    content.drum.unit = unit;
    content.drum.isPaused = content.dims;
    // The full spoken label needs a comparison to read out; on the first run, or without one, the
    // label for an empty drum is used.
    content.drum.a11yLabel = !model.isFirstRun && model.comparisonSpoken
        ? t(Today::heroA11y, { spoken(heroParts, locale), t.resolve(*model.comparisonSpoken) })
        : t(Today::heroA11yEmpty);
    content.comparison = model.comparison;
    if (model.isFirstRun)
        content.firstRunLine = t(Popover::firstRun);

    // The tape.
    Tape tape;
    tape.input.metres = metres;
    tape.input.nextName = model.progress.next.name;
    tape.input.nextMetres = model.progress.next.metres;
    // With no landmark passed yet, both fields stay absent together, and the painter then draws no
    // earlier name.
    if (const std::optional<Landmark> previous
        = previousLandmark(metres, model.progress.next.metres, locale)) {
        tape.input.previousName = previous->name;
        tape.input.previousMetres = previous->metres;
    }
    tape.input.unit = unit;
    tape.input.locale = locale;
    tape.input.isPaused = content.dims;
    const DistanceFormat::Parts remaining
        = DistanceFormat::remainingParts(model.progress.remaining, settings.units, heroParts, locale);
    if (!model.isFirstRun) {
        // The same string goes into the sentence and into bold, which lets the painter find the
        // bold part by searching. Formatting it twice in different ways would lose the emphasis.
        // On the first run no sentence is set, though the spoken label below still tells what
        // remains.
        const QString bold = remaining.string();
        tape.input.toGo = LandmarkTapePainter::ToGo { t(Common::progressToGo, { bold }), bold };
    }
    tape.a11yLabel = t(Popover::tapeA11y,
        { spoken(heroParts, locale), spoken(remaining, locale), model.progress.next.name });
    content.tape = std::move(tape);

    // The input rows.
    const HourSeries::Day series = frame.snapshot
        ? HourSeries::today(frame.snapshot->todayHours, frame.snapshot->capturedAt, calendar)
        : HourSeries::Day { HourSeries({}, std::nullopt), HourSeries({}, std::nullopt),
              HourSeries({}, std::nullopt) };
    const QString sessions = t(Common::sessions, {}, model.scrollSessions);
    const QString clicksLabel = t(Popover::tileClicksA11y,
        { model.clicksTotal, model.clicksDetail.left, model.clicksDetail.right, model.clicksDetail.other });
    const QString scrollLabel = t(Popover::tileScrollA11y, { spoken(model.scroll, locale), sessions });
    // Clicks go in before scroll, and the list keeps that order. The same series feeds the row's
    // chart and its busiest hour, so the two agree.
    content.rows.push_back({ { QStringLiteral("cursorarrow.click"), ThemeToken::clicks,
                                 t(Common::inputClicks), model.clicksTotal, std::nullopt, false,
                                 labelWithBusiestHour(clicksLabel, series.clicks, calendar, locale, t) },
        series.clicks });
    content.rows.push_back({ { QStringLiteral("arrow.up.and.down"), ThemeToken::scroll,
                                 t(Common::inputScroll), model.scroll.number, model.scroll.unit, false,
                                 labelWithBusiestHour(scrollLabel, series.scroll, calendar, locale, t) },
        series.scroll });

    // The keys group and its notice, only with the keyboard feature.
    content.keysSeries = series.keys;
    // Both a provider and a visible keys tile are needed. The provider test also comes first
    // because its texts are read inside this block.
    if (keyboardUI && model.keys.kind() != KeysTile::Case::hidden) {
        content.keys = model.keys;
        // There is room for one notice only: revoked access wins, and secure input is mentioned
        // only when access is not revoked.
        if (model.keyboard.kind() == KeyboardViewState::Case::revoked) {
            content.keyboardNotice = FixRow { t.resolve(keyboardUI->text(
                                                  KeyboardString::of(KeyboardString::Case::revokedNotice))),
                FixRow::Glyph::warning, t(Common::buttonOpenSystemSettings),
                FixRow::Action::openSystemSettings };
        } else if (model.keyboard.showsSecureInputNotice()) {
            content.keyboardNotice = FixRow {
                t.resolve(keyboardUI->text(KeyboardString::of(KeyboardString::Case::secureInputNotice))),
                FixRow::Glyph::info, std::nullopt, FixRow::Action::none
            };
        }
    }

    // What this session does not let the application see, first.
    if (const std::optional<QString> unreadable = UnreadableInput::summary(settings.input, t))
        content.storeRows.push_back({ *unreadable, FixRow::Glyph::warning, std::nullopt });
    // Store and login rows, in this order.
    if (model.showsStorageWarning)
        content.storeRows.push_back({ t(Popover::storageWarning), FixRow::Glyph::warning, std::nullopt });
    // Independent of the storage warning, so both rows can show at once, whereas the two rows
    // below exclude each other.
    if (model.isReadOnly)
        content.storeRows.push_back({ t(Popover::readOnly), FixRow::Glyph::info, std::nullopt });
    // Counting in memory because something else stands in the file's place:
    // the same words as the launch alert (saved once a file can be made).
    if (model.isWaitingForFile)
        content.storeRows.push_back({ t(Popover::notFile), FixRow::Glyph::warning, std::nullopt });
    else if (model.isInMemory)
        content.storeRows.push_back({ t(Popover::inMemory), FixRow::Glyph::warning, std::nullopt });
    // The only one of these rows with an action; the others leave it at its default, none.
    if (showsLoginHint) {
        content.storeRows.push_back({ t(Popover::loginHint), FixRow::Glyph::info, t(Popover::loginHintButton),
            FixRow::Action::loginHint });
    }

    // The week.
    Week week;
    week.title = t(Common::labelLast7Days);
    // The visible total is held back on the first run, while the spoken one is filled in either
    // way.
    if (!model.isFirstRun)
        week.total = model.weekTotal;
    week.totalA11y = t(Popover::weekTotalA11y, { spoken(model.weekTotalParts, locale) });
    week.slots = weekSlots(model.week, model.isFirstRun, calendar, locale);
    week.isFirstRun = model.isFirstRun;
    const QString metric = t(Common::inputDistance);
    if (model.weekBusiest) {
        QString dayName;
        // If the busiest day has no date its name stays empty and the summary is still built from
        // the totals.
        if (const std::optional<Instant> start = model.weekBusiest->day.startDate(calendar))
            dayName = NumberText::dateFields(*start, "EEEE", calendar, locale).value_or(QString());
        week.summary = t(Charts::summaryWeek7,
            { metric, spoken(model.weekTotalParts, locale), spoken(model.todayTotalParts, locale), dayName,
                spoken(model.weekBusiest->total, locale) });
    } else {
        week.summary = t(Charts::summaryWeek7Empty, { metric });
    }
    content.week = std::move(week);
    return content;
}

} // namespace stridelog
