// stridelog-seed-store <data folder> [days] [--by-day]
//
// Fills a new store in the data folder with `days` days of plausible history
// (365 by default) ending yesterday, written through the store's own apply()
// the way the engine writes: one delta per active hour with that hour's rows
// per display, the key hour, the day's heat grids so far and its longest
// scroll session, the displays sighted at the day's first write; periodic
// writes, the day's last one as the rollover. Each day's first write makes
// the store's daily backup, as in the running program.
//
// The history is a person at a desk: work days with a lunch dip and the odd
// evening, lighter weekends, two holidays and some days off, a laptop docked
// to a monitor most days, a monitor replaced after four months, a projector
// in meetings. The same folder and day count give the same history whatever
// the day it is seeded (the shape follows the day's place in the range).
//
// The folder is the data folder the program reads (its store file name
// follows this build's identifier, as the program's does). A folder that
// already holds a store is refused, so counts are never doubled; a folder a
// running program holds is refused by the store's own lock.
//
// With --by-day each day is one write (its hours together) and no daily
// backups are made: the same rows in a few seconds, for tests that need a
// year behind the program rather than the engine's way of writing it.
#include "Platform/CommandLine.h"
#include "ProgramVersion.h"

#include "AppGroup/Files/FileSystem.h"
#include "AppGroup/Locations/AppGroupLocations.h"
#include "OdometerStore/OdometerStore.h"
#include "Platform/TimeZone.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace stridelog;

namespace {

struct SeedDisplay {
    DisplayKey key;
    QString name;
    QSizeF pixels;
    QSizeF millimetres; // 0 x 0: none reported
    // Where the pointer spends its time, as fractions of the screen: centre
    // x, centre y, spread, weight.
    std::vector<std::array<double, 4>> hotspots;

    DisplaySighting sighting(const DayKey& day) const
    {
        DisplaySighting s;
        s.key = key;
        s.name = name;
        s.pointSize = pixels;
        s.pixelSize = pixels;
        s.reportedSizeMM = millimetres;
        s.detectedSource = millimetres.isEmpty() ? ScaleSource::fallback : ScaleSource::reported;
        s.day = day;
        return s;
    }
};

const std::vector<SeedDisplay>& displays()
{
    // Editor and browser in the middle, the panel at the bottom, menus and
    // tabs at the top, a chat column on the right.
    static const std::vector<std::array<double, 4>> desk {
        { 0.50, 0.45, 0.18, 5 }, { 0.50, 0.97, 0.20, 1.5 }, { 0.20, 0.04, 0.12, 1.5 }, { 0.85, 0.50, 0.08, 1 } };
    static const std::vector<SeedDisplay> all {
        { DisplayKey(QStringLiteral("uuid:6B1D2E43-8A10-4C55-9E0F-2B7C8D9A1F30")), QStringLiteral("Built-in Display"),
            { 1920, 1080 }, { 344, 194 }, desk },
        { DisplayKey(QStringLiteral("vms:4268-41234-16843009")), QStringLiteral("DELL U2723QE"), { 2560, 1440 },
            { 597, 336 }, desk },
        { DisplayKey(QStringLiteral("vms:1118-22617-808464432")), QStringLiteral("HP E24 G4"), { 1920, 1080 },
            { 527, 296 }, desk },
        { DisplayKey(QStringLiteral("geo:1280x800")), QStringLiteral("Projector"), { 1280, 800 }, { 0, 0 },
            { { 0.5, 0.5, 0.25, 1 } } },
    };
    return all;
}

enum : size_t { kLaptop = 0, kMonitor = 1, kOldMonitor = 2, kProjector = 3 };

// How busy each hour of a work day is (0 = idle).
constexpr std::array<double, 24> kWorkHours { 0, 0, 0, 0, 0, 0, 0, 0.15, 0.6, 1.0, 1.1, 0.9, 0.35, 0.8, 1.0, 1.05,
    0.9, 0.6, 0.2, 0, 0, 0, 0, 0 };

struct Day {
    DayKey key;
    double intensity = 0; // 0: no activity
    bool weekend = false;
    bool docked = true;
    bool meeting = false;
    bool evening = false;
};

class Seeder {
public:
    Seeder(OdometerStore& store, std::shared_ptr<FakeTime> time, Calendar calendar, bool byDay)
        : store_(store)
        , time_(std::move(time))
        , calendar_(std::move(calendar))
        , byDay_(byDay)
    {
    }

    Day plan(const DayKey& key, int index, int count)
    {
        Day day;
        day.key = key;
        const Instant noon = *key.startDate(calendar_) + 12 * 3600.0;
        day.weekend = calendar_.isWeekend(noon);
        // Holidays: two weeks a little past the middle of the range, a week
        // near its end.
        const double at = double(index) / std::max(1, count - 1);
        const bool holiday = (at > 0.55 && at < 0.59) || (at > 0.95 && at < 0.97);
        std::uniform_real_distribution<double> unit(0, 1);
        const double roll = unit(random_);
        if (holiday || (!day.weekend && roll < 0.05) || (day.weekend && roll < 0.55))
            return day;
        // Mostly ordinary days, a few long ones (they make the records).
        std::lognormal_distribution<double> spread(0, 0.3);
        day.intensity = std::min(spread(random_), 3.0) * (day.weekend ? 0.35 : 1.0);
        if (unit(random_) < 0.02)
            day.intensity *= 1.8;
        day.docked = !day.weekend && unit(random_) < 0.8;
        day.meeting = !day.weekend && unit(random_) < 0.12;
        day.evening = unit(random_) < 0.15;
        return day;
    }

    // The displays used on the day, with their shares of the activity.
    std::vector<std::pair<size_t, double>> shares(const Day& day, int index, int count) const
    {
        std::vector<std::pair<size_t, double>> result;
        if (!day.docked)
            result.push_back({ kLaptop, 1.0 });
        else {
            // The old monitor was replaced a third of the way in.
            const size_t monitor = index < count / 3 ? kOldMonitor : kMonitor;
            result.push_back({ monitor, 0.75 });
            result.push_back({ kLaptop, 0.25 });
        }
        return result;
    }

    QCoro::Task<void> seedDay(Day day, int index, int count)
    {
        if (day.intensity <= 0)
            co_return;
        const std::vector<std::pair<size_t, double>> used = shares(day, index, count);
        DisplayHeat heat;
        double longestScroll = 0;
        std::normal_distribution<double> noise(1.0, 0.25);
        std::uniform_real_distribution<double> unit(0, 1);

        std::vector<LocalHour> hours;
        for (Instant t = *day.key.startDate(calendar_); DayKey(t, calendar_) == day.key;
             t = LocalHour::nextBoundary(t, calendar_))
            hours.push_back(LocalHour::containing(t, calendar_));
        int lastActive = -1;
        std::vector<double> weights(hours.size(), 0.0);
        for (size_t i = 0; i < hours.size(); ++i) {
            const int64_t h = hours[i].hour;
            double weight = day.weekend ? (h >= 10 && h <= 17 ? 0.6 : 0) : kWorkHours[size_t(h)];
            if (day.evening && h >= 20 && h <= 22)
                weight = 0.45;
            weights[i] = weight;
            if (weight > 0)
                lastActive = int(i);
        }

        StoreDelta dayDelta;
        for (size_t i = 0; i < hours.size(); ++i) {
            if (weights[i] <= 0)
                continue;
            const LocalHour& hour = hours[i];
            const double load = day.intensity * weights[i] * std::max(0.2, noise(random_));
            StoreDelta delta;
            std::vector<std::pair<size_t, double>> hourShares = used;
            if (day.meeting && hour.hour >= 14 && hour.hour < 16)
                hourShares = { { kLaptop, 0.4 }, { kProjector, 0.6 } };
            for (const auto& [which, share] : hourShares) {
                const SeedDisplay& display = displays()[which];
                const double metres = 22.0 * load * share;
                HourBucket bucket;
                bucket.hour = hour;
                bucket.display = display.key;
                const auto clicks = int64_t(std::lround(metres * 11.0));
                bucket.distanceM = metres;
                bucket.clicks.left = clicks * 85 / 100;
                bucket.clicks.right = clicks * 12 / 100;
                bucket.clicks.other = clicks - bucket.clicks.left - bucket.clicks.right;
                bucket.scrollM = metres * 0.22;
                bucket.scrollSessions = int64_t(std::lround(metres * 0.6));
                delta.buckets.push_back(bucket);
                std::map<HeatLayer, HeatGrid>& grids = heat[display.key];
                scatter(grids[HeatLayer::movement], display, int(metres * 55));
                scatter(grids[HeatLayer::clicks], display, int(clicks));
                if (!sighted_.contains(display.key.string)) {
                    delta.displays.push_back(display.sighting(day.key));
                    sighted_.insert(display.key.string);
                }
                std::lognormal_distribution<double> session(0, 0.6);
                longestScroll = std::max(longestScroll, std::min(0.3 * share * load * session(random_), 12.0));
            }
            KeyHour keys;
            keys.hour = hour;
            keys.keyPresses = int64_t(std::lround(2600.0 * load * std::max(0.3, noise(random_))));
            delta.keyHours.push_back(keys);
            delta.heat[day.key] = heat;
            delta.dayStats.push_back(DayStat { day.key, longestScroll });
            // Written when the hour is over, as the engine's save after it.
            time_->setNow(hour.hourStart + 3600.0 + 5.0);
            const ApplyReason reason = int(i) == lastActive ? ApplyReason::rollover : ApplyReason::periodic;
            for (const HourBucket& bucket : delta.buckets) {
                distance_ += bucket.distanceM;
                clicks_ += bucket.clicks.total();
            }
            if (byDay_) {
                dayDelta.buckets.insert(dayDelta.buckets.end(), delta.buckets.begin(), delta.buckets.end());
                dayDelta.keyHours.insert(dayDelta.keyHours.end(), delta.keyHours.begin(), delta.keyHours.end());
                dayDelta.displays.insert(dayDelta.displays.end(), delta.displays.begin(), delta.displays.end());
                if (reason == ApplyReason::rollover) {
                    dayDelta.heat = delta.heat;
                    dayDelta.dayStats = delta.dayStats;
                    // As a flush: no daily backup (a whole copy of the store
                    // each day was nearly all of the time); the program makes
                    // its own at its first write.
                    QCoro::Task<void> write = store_.apply(std::move(dayDelta), ApplyReason::flush);
                    co_await std::move(write);
                    ++writes_;
                }
                continue;
            }
            // Named first: g++ 12 destroys a temporary inside co_await twice.
            QCoro::Task<void> write = store_.apply(std::move(delta), reason);
            co_await std::move(write);
            ++writes_;
        }
        sighted_.clear();
        ++activeDays_;
    }

    int writes() const { return writes_; }
    int activeDays() const { return activeDays_; }

private:
    void scatter(HeatGrid& grid, const SeedDisplay& display, int samples)
    {
        const QRectF bounds(QPointF(0, 0), display.pixels);
        double total = 0;
        for (const auto& spot : display.hotspots)
            total += spot[3];
        std::uniform_real_distribution<double> pick(0, total);
        for (int n = 0; n < samples; ++n) {
            double at = pick(random_);
            const std::array<double, 4>* spot = &display.hotspots.back();
            for (const auto& candidate : display.hotspots) {
                if (at < candidate[3]) {
                    spot = &candidate;
                    break;
                }
                at -= candidate[3];
            }
            std::normal_distribution<double> x((*spot)[0], (*spot)[2]);
            std::normal_distribution<double> y((*spot)[1], (*spot)[2] * 0.7);
            const QPointF point(std::clamp(x(random_), 0.0, 1.0) * bounds.width(),
                std::clamp(y(random_), 0.0, 1.0) * bounds.height());
            if (const std::optional<int> cell = HeatGrid::cell(point, bounds))
                grid.add(*cell, 1);
        }
    }

    OdometerStore& store_;
    std::shared_ptr<FakeTime> time_;
    Calendar calendar_;
    bool byDay_ = false;
    std::mt19937 random_ { 20240607 };
    QSet<QString> sighted_;
    int writes_ = 0;
    int activeDays_ = 0;

public:
    double distance_ = 0;
    int64_t clicks_ = 0;
};

QCoro::Task<int> seed(QString folder, int days, bool byDay)
{
    const Calendar calendar(TimeZone::current());
    const Instant now = Instant::now();
    const DayKey today(now, calendar);
    const DayKey first = *today.adding(-days, calendar);
    // The store is made on the first seeded day, so it tracks since then.
    auto time = std::make_shared<FakeTime>(*first.startDate(calendar) + 60.0, Duration());

    const AppBundle bundle = AppBundle::current();
    const StoreNaming naming = StoreNaming::forBundleIdentifier(bundle.bundleIdentifier.value_or(QString()));
    if (QFileInfo::exists(QDir(folder).filePath(naming.databaseFileName()))) {
        std::fprintf(stderr, "%s already holds a store (%s); seed an empty folder\n", qPrintable(folder),
            qPrintable(naming.databaseFileName()));
        co_return 1;
    }

    std::unique_ptr<OdometerStore> store;
    try {
        OdometerStore::Configuration configuration;
        configuration.directory = folder;
        configuration.naming = naming;
        configuration.fileSystem = std::make_shared<DefaultFileSystem>();
        configuration.time = time;
        configuration.calendar = calendar;
        configuration.appVersion = QStringLiteral("seed");
        configuration.targetSchemaVersion = 3;
        store = OdometerStore::create(std::move(configuration));
    } catch (const StoreError& error) {
        std::fprintf(stderr, "%s\n",
            error.kind() == StoreError::Kind::anotherInstance
                ? "a Stridelog program holds this data folder; quit it first"
                : error.what());
        co_return 1;
    }

    QElapsedTimer clock;
    clock.start();
    Seeder seeder(*store, time, calendar, byDay);
    try {
        for (int index = 0; index < days; ++index) {
            const DayKey key = *first.adding(index, calendar);
            const Day day = seeder.plan(key, index, days);
            QCoro::Task<void> seeding = seeder.seedDay(day, index, days);
            co_await std::move(seeding);
        }
        QCoro::Task<void> closing = store->close();
        co_await std::move(closing);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "seeding failed: %s\n", error.what());
        co_return 1;
    }
    std::printf("seeded %s: %d days from %s to %s, %d with activity, %d writes, %.1f km, %lld clicks, in %.1f s\n",
        qPrintable(folder), days, qPrintable(first.string()), qPrintable(first.adding(days - 1, calendar)->string()),
        seeder.activeDays(), seeder.writes(), seeder.distance_ / 1000.0, static_cast<long long>(seeder.clicks_),
        clock.elapsed() / 1000.0);
    co_return 0;
}

} // namespace

int main(int argc, char** argv)
{
    stridelog::CommandLine line;
    line.program = QStringLiteral("stridelog-seed-store");
    line.version = QStringLiteral(STRIDELOG_VERSION_TEXT);
    line.summary = QStringLiteral("Fills a new store in the data folder with that many days (1 to 3660; 365 when left "
                                  "out) of plausible history, ending yesterday. A folder that already holds a store is "
                                  "refused.");
    line.options = { { QStringLiteral("by-day"), QString(), QStringLiteral("Write each day on its own and make no backups.") } };
    line.positionalSyntax = QStringLiteral("[--] <data folder> [days]");
    line.acceptsPositional = [](const QString&) { return true; };
    stridelog::ParsedCommandLine parsed;
    if (const std::optional<int> answered = stridelog::answerCommandLine(line, argc, argv, parsed))
        return *answered;
    bool ok = true;
    const int days = parsed.positional.size() > 1 ? parsed.positional[1].toInt(&ok) : 365;
    if (parsed.positional.isEmpty() || parsed.positional.size() > 2 || !ok || days < 1 || days > 3660) {
        parsed.outcome = stridelog::ParsedCommandLine::Outcome::usageError;
        parsed.problem = parsed.positional.isEmpty() ? QStringLiteral("the data folder is missing")
            : parsed.positional.size() > 2           ? QStringLiteral("unexpected argument '%1'").arg(parsed.positional[2])
                                                     : QStringLiteral("the days are a number from 1 to 3660");
        const QByteArray err = stridelog::commandLineAnswer(line, parsed)->err.toLocal8Bit();
        std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
        return 2;
    }
    QCoreApplication application(argc, argv);
    const QString folder = QDir(parsed.positional[0]).absolutePath();
    // Never throws: every failure is reported inside.
    QCoro::Task<int> task = seed(folder, days, parsed.has(QStringLiteral("by-day")));
    return QCoro::waitFor(std::move(task));
}
