/*
 * Supplies fixed sample data for drawing the interface: a calendar, displays, weeks, heat grids
 * and live snapshots, gathered in one UIFixtures value. Nothing is read from the system clock, so
 * the same moment and figures come back each time. A typical snapshot is built first, and the
 * other live states are copies with a few fields changed. The standard set is built once and
 * copied out; a localized set starts from that copy and replaces what depends on language or
 * units. liveState() then feeds a chosen snapshot to a LiveState running on a fake clock.
 */
#include "StridelogUI/Render/UIFixtures.h"

#include "ActivityModel/Calendar/TimeSource.h"
#include "Platform/TimeZone.h"
#include "StridelogFeatures/LiveState/LiveState.h"
#include "StridelogFeatures/Settings/PauseSchedule.h"
#include "StridelogFeatures/Settings/SettingKeys.h"
#include "StridelogUI/Foundation/Localizer.h"
#include "StridelogUI/Foundation/UIStrings.h"

#include <algorithm>
#include <cmath>

namespace stridelog {

namespace {

// This is 11:30 UTC on 15 October 2026, or 14:30 in Bucharest, the moment standard() asks for by
// date. If that date changes, this fallback has to follow.
constexpr double kStandardNowUnix = 1792063800;

OdometerDisplay display(std::uint32_t id, const char* uuid, const QString& name, QRectF bounds, QSizeF pixels,
    QSizeF millimetres)
{
    return OdometerDisplay::withComputedScale(id, DisplayKey(QStringLiteral("uuid:") + QString::fromLatin1(uuid)), name,
        bounds, pixels, millimetres, std::nullopt, false);
}

const Totals& typicalToday()
{
    static const Totals totals(2310.48, { 4210, 640, 37 }, 38.6, 212, 9420);
    return totals;
}

const Totals& typicalLifetime()
{
    static const Totals totals(186420.5, { 312400, 41200, 2310 }, 2904.2, 15870, 712300);
    return totals;
}

const Totals& hugeToday()
{
    static const Totals totals(98765.43, { 8765432, 987654, 98765 }, 9876.5, 98765, 9876543);
    return totals;
}

const Totals& hugeLifetime()
{
    static const Totals totals(9876543.21, { 98765432, 9876543, 987654 }, 987654.3, 9876543, 98765432);
    return totals;
}

} // namespace

const Calendar& FixtureCalendar::calendar()
{
    static const Calendar calendar = [] {
        // Should the zone name be unknown, a fixed offset of 10800 seconds is used: three hours,
        // Bucharest's summer offset, which still applies in mid October. The current zone is the
        // last resort.
        const TimeZone zone = TimeZone::fromIdentifier(QStringLiteral("Europe/Bucharest"))
                                  .value_or(TimeZone::fromSecondsFromGMT(10800).value_or(TimeZone::current()));
        return Calendar(zone, Locale(QStringLiteral("en_US"))).withFirstWeekday(2);
    }();
    return calendar;
}

Instant FixtureCalendar::date(int year, int month, int day, int hour, int minute, const Calendar& calendar)
{
    DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = hour;
    components.minute = minute;
    // A date the calendar cannot resolve gives the standard moment instead of an error, so a
    // mistyped date shows up as 15 October.
    return calendar.date(components).value_or(Instant::fromUnix(kStandardNowUnix));
}

const OdometerDisplay& FixtureDisplays::studio()
{
    static const OdometerDisplay d = display(2, "5A1C0E2B-7D2E-4E60-9C4B-1F2A3B4C5D6E", QStringLiteral("Studio Display"),
        QRectF(0, 0, 2560, 1440), QSizeF(5120, 2880), QSizeF(597, 336));
    return d;
}

const OdometerDisplay& FixtureDisplays::builtIn()
{
    // The displays form one desktop around the studio display at the origin. This one ends at x =
    // -1512 + 1512 = 0, the studio's left edge, and at y = 458 + 982 = 1440, level with its
    // bottom. The third display starts at x = 2560, the studio's right edge.
    static const OdometerDisplay d = display(1, "0B9E2C51-3A47-4F18-8D6A-2C3B4D5E6F70",
        QStringLiteral("Built-in Display"), QRectF(-1512, 458, 1512, 982), QSizeF(3024, 1964), QSizeF(302, 196));
    return d;
}

const OdometerDisplay& FixtureDisplays::ultraFine()
{
    static const OdometerDisplay d = display(3, "C3D4E5F6-0718-4293-A4B5-C6D7E8F90A1B", QStringLiteral("LG UltraFine"),
        QRectF(2560, 0, 1920, 1080), QSizeF(3840, 2160), QSizeF(600, 340));
    return d;
}

OdometerDisplay FixtureDisplays::builtIn(const Locale& locale)
{
    // Only the name of the copy changes. The key stays, so heat and records stored by key still
    // match the translated display.
    OdometerDisplay d = builtIn();
    d.name = UIFixtures::builtInDisplayName(locale);
    return d;
}

DisplayRecord FixtureDisplays::record(const OdometerDisplay& display, const DayKey& firstSeen, const DayKey& lastSeen)
{
    return { display.key, display.name, display.bounds.size(), display.pixelSize, display.reportedSizeMM,
        ScaleSource::reported, std::nullopt, firstSeen, lastSeen };
}

std::vector<DayTotal> FixtureWeek::days(const DayKey& today, const Calendar& calendar,
    const std::vector<double>& distances)
{
    std::vector<DayTotal> days;
    const auto n = int64_t(distances.size());
    for (int64_t i = 0; i < n; ++i) {
        // The last distance belongs to today and the earlier ones count back from it: with seven
        // values, i = 0 gives -6 and i = 6 gives 0. A day the calendar cannot reach is skipped,
        // and an empty list gives no days.
        const std::optional<DayKey> day = today.adding(i - (n - 1), calendar);
        if (!day)
            continue;
        const double d = distances[std::size_t(i)];
        // The other figures follow from the distance, with fractions cut off. For 1840, c is 3864,
        // which splits into 3284, 540 and 38 clicks; the cuts lose 2 of them.
        const auto c = int64_t(d * 2.1);
        Totals totals(d, { c * 85 / 100, c * 14 / 100, c / 100 }, d / 60, int64_t(d / 11));
        // A day without distance gets no key figure of its own, so an empty week does not look as
        // if keys had been counted.
        if (d > 0)
            totals.keyPresses = int64_t(d * 4);
        days.push_back({ *day, totals });
    }
    return days;
}

// Adds two bell-shaped humps: a round one of height peak at the given cell, and a wide, flat band
// of 0.35 × peak around column 24, row 28. For a peak of 420 at (14, 9) with spread 6, that cell
// stores 420; at the band's centre 147 and about 0.7 make 148. The spread is a divisor and must
// not be 0.
HeatGrid FixtureHeat::grid(int column, int row, double peak, double spread)
{
    std::vector<std::uint16_t> cells(std::size_t(HeatGrid::cellCount));
    for (int r = 0; r < HeatGrid::rows; ++r) {
        for (int c = 0; c < HeatGrid::columns; ++c) {
            const double dc = c - column;
            const double dr = r - row;
            const double main = peak * std::exp(-(dc * dc + dr * dr) / (2 * spread * spread));
            const double bc = c - 24;
            const double br = r - 28;
            const double band = 0.35 * peak * std::exp(-(bc * bc / 60 + br * br * 0.5));
            const double value = std::round(main + band); // halves away from zero
            // The clamp comes before the cast because converting a double outside the range of
            // uint16_t is undefined.
            cells[std::size_t(HeatGrid::index(c, r))] = std::uint16_t(std::clamp(value, 0.0, 65535.0));
        }
    }
    return *HeatGrid::fromCells(cells);
}

std::map<HeatLayer, HeatGrid> FixtureHeat::layers(int column, int row, double peak)
{
    return {
        { HeatLayer::movement, grid(column, row, peak, 6) },
        { HeatLayer::clicks, grid(column + 2, row + 1, peak / 6, 3) },
    };
}

QString UIFixtures::builtInDisplayName(const Locale& locale)
{
    // The name a laptop's panel carries in the sample data, by language.
    static const std::pair<const char*, const char16_t*> names[] = { { "de", u"Integriertes Display" },
        { "fr", u"Écran intégré" }, { "es", u"Pantalla integrada" }, { "it", u"Display integrato" },
        { "ja", u"内蔵ディスプレイ" }, { "ro", u"Ecran încorporat" } };
    // Only the language is compared, so every region of a language shares one name; a language not
    // in the table gets the English one.
    const QString language = locale.languageCode();
    for (const auto& [code, name] : names)
        if (language == QLatin1String(code))
            return QString::fromUtf16(name);
    return QStringLiteral("Built-in Display");
}

LiveFixtures UIFixtures::make(Instant now, const Calendar& calendar, const Locale& locale)
{
    const DayKey today(now, calendar);
    const std::vector<OdometerDisplay> two { FixtureDisplays::studio(), FixtureDisplays::builtIn(locale) };
    const std::vector<OdometerDisplay> three { two[0], two[1], FixtureDisplays::ultraFine() };
    // The last value in each list is the distance of typicalToday() or hugeToday(), so the week's
    // final bar agrees with the day's total. Change them in pairs.
    const std::vector<double> typicalWeek { 1840, 2960, 1210, 3420, 2050, 640, 2310.48 };
    const std::vector<double> hugeWeek { 91000, 88500, 97200, 99999, 90100, 86000, 98765.43 };

    DisplayHeat typicalHeat;
    typicalHeat[FixtureDisplays::studio().key] = FixtureHeat::layers(14, 9, 420);

    LiveSnapshot typical;
    typical.capturedAt = now;
    typical.today = typicalToday();
    typical.lifetime = typicalLifetime();
    typical.week = FixtureWeek::days(today, calendar, typicalWeek);
    typical.heat = typicalHeat;
    typical.displays = two;
    typical.keyboard = KeyboardPermissionState::on(false);
    typical.storeHealth = StoreHealth::healthy();

    LiveFixtures live;
    // The states below copy typical as it stands here, so a field set above reaches them all
    // unless they override it.
    live.typical = typical;

    live.paused = typical;
    live.paused.isPaused = true;

    live.keyboardOff = typical;
    live.keyboardOff.keyboard = KeyboardPermissionState::off();

    live.keyboardRevoked = typical;
    live.keyboardRevoked.keyboard = KeyboardPermissionState::revoked();

    live.empty = typical;
    live.empty.today = Totals::zero();
    live.empty.lifetime = Totals::zero();
    // Seven zeros, not an empty list, keep the seven days of the week present with nothing in
    // them.
    live.empty.week = FixtureWeek::days(today, calendar, std::vector<double>(7, 0.0));
    live.empty.heat = {};
    live.empty.keyboard = KeyboardPermissionState::off();

    live.threeDisplays = typical;
    live.threeDisplays.displays = three;
    live.threeDisplays.heat[FixtureDisplays::builtIn().key] = FixtureHeat::layers(30, 20, 160);
    live.threeDisplays.heat[FixtureDisplays::ultraFine().key] = FixtureHeat::layers(40, 6, 90);

    live.huge = typical;
    live.huge.today = hugeToday();
    live.huge.lifetime = hugeLifetime();
    live.huge.week = FixtureWeek::days(today, calendar, hugeWeek);
    return live;
}

UIFixtures UIFixtures::standard()
{
    static const UIFixtures fixtures = [] {
        UIFixtures f;
        f.calendar = FixtureCalendar::calendar();
        f.now = FixtureCalendar::date(2026, 10, 15, 14, 30, f.calendar);
        f.uptime = Duration::components(86400, 0);
        f.locale = Locale(QStringLiteral("en_US"));
        f.units = Units::metric;
        // make() reads the moment, calendar and locale set above, so those assignments must come
        // first.
        f.live = make(f.now, f.calendar, f.locale);
        f.window = WindowFixtures::standard();
        f.settings = SettingsFixtures::standard();
        f.share = ShareFixtures::standard();
        f.feedbackUnread = 1;
        return f;
    }();
    return fixtures;
}

UIFixtures UIFixtures::localized(const Locale& locale, Units units)
{
    UIFixtures f = standard();
    f.locale = locale;
    f.units = units;
    // The snapshots carry the built-in display's translated name, so they are built again for the
    // new locale.
    f.live = make(f.now, f.calendar, f.locale);
    const QString builtInName = builtInDisplayName(locale);
    for (std::vector<DisplayRecord>* list : { &f.window.displays, &f.window.threeDisplays }) {
        for (DisplayRecord& record : *list) {
            // Matching by key finds the panel whatever name its record carries. The loop goes
            // through pointers, so the records in f itself are changed.
            if (record.key == FixtureDisplays::builtIn().key)
                record.name = builtInName;
        }
    }
    // The Displays pane lists the same panel.
    f.settings.builtIn.name = builtInName;
    f.settings.builtInCorrected.name = builtInName;
    return f;
}

std::unique_ptr<LiveState> UIFixtures::liveState(const LiveSnapshot& snapshot, const PausePlan& pause,
    MenuBarChoice menuBarChoice) const
{
    // The clock starts from the fixtures' own moment and uptime, so the state's idea of now agrees
    // with the snapshot's days.
    auto time = std::make_shared<FakeTime>(now, uptime);
    auto live = std::make_unique<LiveState>(std::move(time), units, locale, calendar, menuBarChoice,
        SettingsDefaults::menuBarShortNumbers, pause);
    live->receive(snapshot);
    return live;
}

} // namespace stridelog
