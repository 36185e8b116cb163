// The SQLite store's reads and result rows on a real file: rows planted with
// defects are logged and left out or given their fallback, never a failed
// read; refusals and failures come out as the store's errors. The rules both
// stores share are in the contract tests.
#include "StoreTestSupport.h"

#include "TestSupport/QtPrinters.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace stridelog;
using namespace stridelog::test;

namespace {


// Fixture for reads on one database file. Tests put rows in by two ways: apply writes a StoreDelta
// through the store, while plant runs raw SQL and so gets texts into the file that the store's
// typed values would not carry. Reads then go through the store alone, and the log is checked
// beside the results.
class StoreReadsTest : public StoreTest {
protected:
    // Gives kA a row in the display table before raw rows are planted. Those rows name their
    // display by number, and the tests count on kA, the first display written to a fresh file,
    // having id 1.
    void seedDisplay()
    {
        StoreDelta delta;
        delta.displays = { sighting(kA, dayKey("2026-03-15")) };
        apply(delta);
    }
    // Gathers lines over the whole test and is not cleared between reads, so an expected count is
    // the sum of every read up to that point.
    StoreLogCapture log;
};

TEST_F(StoreReadsTest, RangeReadsDropRowsWhoseDayIsNoDay)
{
    seedDisplay();
    // February 30th sorts inside the range but names no day.
    plant(QStringLiteral("INSERT INTO hour_bucket (hour_start, display_id, utc_offset, local_day, local_hour, "
                         "distance_m) VALUES (1773568800, 1, 3600, '2026-02-30', 11, 4)"));
    // Same hour and same day text as the bucket above. 1773568800 is 10:00 UTC on 2026-03-15,
    // which at offset 3600 is local hour 11; the day text alone is wrong.
    plant(QStringLiteral("INSERT INTO key_hour VALUES (1773568800, 3600, '2026-02-30', 11, 9)"));
    // The impossible day holds the larger value, 8 against 5, so it is the top row when the
    // records look for a maximum.
    plant(QStringLiteral("INSERT INTO day_stat VALUES ('2026-02-30', 8), ('2026-03-02', 5)"));

    EXPECT_TRUE(await(store->days(allDays())).empty());
    // The bad row costs only itself: the good row of the same table still comes back from the same
    // read.
    EXPECT_EQ(await(store->dayStats(allDays())), (std::vector<DayStat> { { dayKey("2026-03-02"), 5 } }));
    EXPECT_TRUE(await(store->displayDays(allDays())).empty());
    const Records records = await(store->records());
    EXPECT_EQ(records.longestDay, std::nullopt);
    EXPECT_EQ(records.longestScrollSession, std::nullopt) << "the top row is unreadable; the next is not tried";
    // The count comes from the day text of the planted bucket, which days() above leaves out. The
    // second day_stat day, 2026-03-02, does not add to it, or the result would be 2.
    EXPECT_EQ(await(store->lifetime()).daysTracked, 1) << "lifetime counts every stored day text";
}

// The engine counts every raw press, synthetic ones included: an
// autoclicker at 150 clicks a second for an hour, with keys pressed as fast,
// makes a real day. Every read has it like any other day.
TEST_F(StoreReadsTest, AnHourOfAnAutoclickerIsReadLikeAnyOther)
{
    // The two hours lie exactly one day apart, with the busy one first, so the reads by day have
    // an ordinary day to set beside the extreme one.
    const LocalHour busy = hourAt(kBaseUnix - 86400), calm = hourAt(kBaseUnix);
    StoreDelta delta;
    // 150 clicks a second for 3,600 seconds gives 540,000. The calm hour adds 90, which is why the
    // lifetime total further down is 540,090.
    delta.buckets = { storedBucket(busy, kA, 40, 540'000), storedBucket(calm, kA, 30, 90) };
    delta.keyHours = { KeyHour { busy, 720'000 } };
    delta.displays = { sighting(kA, calm.day) };
    HeatGrid clicks;
    clicks.add(3, 60'000);
    delta.heat[busy.day][DisplayKey(kA)][HeatLayer::clicks] = clicks;
    apply(delta);
    // Closing and opening again makes the reads below work from what reached the file, not from
    // anything the first store instance held in memory.
    await(store->close());
    store.reset();
    store = makeStore();

    const std::vector<DayTotal> days = await(store->days(allDays()));
    ASSERT_EQ(days.size(), 2u);
    // Days come oldest first, so index 0 is the busy day although both were written in one delta.
    EXPECT_EQ(days[0].day, busy.day);
    EXPECT_EQ(days[0].totals.clicks.left, 540'000);
    EXPECT_EQ(days[0].totals.keyPresses, std::optional<int64_t>(720'000));
    const LifetimeTotals lifetime = await(store->lifetime());
    EXPECT_EQ(lifetime.totals.clicks.left, 540'090);
    EXPECT_EQ(lifetime.daysTracked, 2);
    const Records records = await(store->records());
    ASSERT_TRUE(records.mostClicks.has_value());
    EXPECT_EQ(records.mostClicks->day, busy.day);
    ASSERT_TRUE(records.mostKeys.has_value());
    EXPECT_EQ(records.mostKeys->day, busy.day);
    const std::vector<HourBucket> hours = await(store->hours(busy.day));
    ASSERT_EQ(hours.size(), 1u);
    EXPECT_EQ(hours[0].clicks.left, 540'000);
    EXPECT_EQ(await(store->keyHours(busy.day)).size(), 1u);
    EXPECT_EQ(await(store->heat(busy.day, DisplayKey(kA), HeatLayer::clicks)), clicks);
    EXPECT_EQ(await(store->displayDays(allDays())).size(), 2u);
    // A clamped or skipped value would leave a line in the log, so an empty log shows that the
    // large counts went in and came out untouched.
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
}

TEST_F(StoreReadsTest, MalformedHourDayFallsBackToTheHourStartInUTC)
{
    seedDisplay();
    plant(QStringLiteral("INSERT INTO hour_bucket (hour_start, display_id, utc_offset, local_day, local_hour, "
                         "distance_m) VALUES (1773568800, 1, -36000, '', 0, 4)"));
    plant(QStringLiteral("INSERT INTO key_hour VALUES (1773568800, -36000, '', 0, 9)"));
    // The default key is what reaches the planted row. The bucket that comes back then names a
    // different day from the one asked for, because the fallback is applied to the row after it
    // has been selected.
    const std::vector<HourBucket> hours = await(store->hours(DayKey()));
    ASSERT_EQ(hours.size(), 1u);
    // The hour start 1773568800 falls on 2026-03-15 in UTC, at 10:00, and that date becomes the
    // day. The offset is still handed back as stored, as the next check shows.
    EXPECT_EQ(hours[0].hour.day, dayKey("2026-03-15")) << "the stored offset is not used for the fallback";
    EXPECT_EQ(hours[0].hour.utcOffset, -36000);
    EXPECT_EQ(hours[0].distanceM, 4);
    const std::vector<KeyHour> keys = await(store->keyHours(DayKey()));
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].hour.day, dayKey("2026-03-15"));
}

TEST_F(StoreReadsTest, AnUnreadableHeatBlobIsLoggedAndSkipped)
{
    HeatGrid grid;
    grid.add(2, 5);
    StoreDelta delta;
    delta.heat[dayKey("2026-03-14")][DisplayKey(kA)][HeatLayer::movement] = grid;
    delta.heat[dayKey("2026-03-16")][DisplayKey(kA)][HeatLayer::movement] = grid;
    // The delta holds no sighting of kA, only heat. Writing the heat must still give the display
    // its row, since the blobs planted next refer to it as display 1.
    apply(delta);
    plant(QStringLiteral("INSERT INTO heat_day VALUES ('2026-03-15', 1, 0, x'01301E00FFFF')"));
    plant(QStringLiteral("INSERT INTO heat_day VALUES ('2026-03-17', 1, 0, x'')"));

    // A single day whose only blob cannot be read gives no grid at all, not an empty one.
    EXPECT_EQ(await(store->heat(dayKey("2026-03-15"), DisplayKey(kA), HeatLayer::movement)), std::nullopt);
    HeatGrid both;
    // The good days 14 and 16 each hold 5 in cell 2, so the range sums to 10. The bad blobs on 15
    // and 17 do not spoil that sum.
    both.add(2, 10);
    EXPECT_EQ(await(store->heat(allDays(), DisplayKey(kA), HeatLayer::movement)), both);
    // One line for each failed decode, not for each blob: the single-day read met one bad blob and
    // the range read met two.
    EXPECT_EQ(log.count(QStringLiteral("unreadable heat_day blob: HeatGridCodec.Error.")), 3);
    // The codec's error alone: no day, display or layer is added to the line.
    const QRegularExpression line(QStringLiteral("^unreadable heat_day blob: HeatGridCodec\\.Error\\.[A-Za-z]+$"));
    for (const QString& text : log.lines()) {
        if (text.startsWith(QLatin1String("unreadable heat_day blob"))) {
            EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
        }
    }

    // Told apart from a grid that is not stored, and counted once per blob
    // in the health however often it is read.
    EXPECT_EQ(await(store->heatReading(dayKey("2026-03-15"), DisplayKey(kA), HeatLayer::movement)),
        (HeatReading { std::nullopt, 1 }));
    EXPECT_EQ(await(store->heatReading(dayKey("2026-03-18"), DisplayKey(kA), HeatLayer::movement)),
        (HeatReading { std::nullopt, 0 }));
    // A range can give a grid and a count together: the sum over the good days, and 2 for the
    // blobs that had to be left out.
    EXPECT_EQ(await(store->heatReading(allDays(), DisplayKey(kA), HeatLayer::movement)), (HeatReading { both, 2 }));
    // By now the blob of day 15 has been read four times and that of day 17 twice, yet the figure
    // stays at the number of distinct blobs.
    EXPECT_EQ(health().unreadableHeatGrids, 2);
}

// A grid cut by its last byte, or whose stream is no valid DEFLATE although a
// lenient decoder would inflate it, is unreadable: it never shows as a map.
TEST_F(StoreReadsTest, DamagedGridStreamsAreUnreadable)
{
    HeatGrid grid;
    // Fills every seventh cell with a value from 1 to 300: cell 0 gets 1, cell 294 gets 295 and
    // cell 301 starts over at 2. Values above 255 need more than one byte.
    for (int cell = 0; cell < HeatGrid::cellCount; cell += 7)
        grid.add(cell, uint16_t(cell % 300 + 1));
    const QByteArray good = HeatGridCodec::encode(grid);
    // The header, then a stream that inflates to 2,880 zero bytes through
    // length symbol 286, which no valid stream holds.
    const QByteArray lengthSymbol286 = good.left(4) + QByteArray::fromHex("63180363600c8c81313006c6c018180363600c100d00");
    const struct {
        const char* name;
        QByteArray blob;
    } cases[] = {
        { "lastByteCut", good.left(good.size() - 1) },
        { "lengthSymbol286", lengthSymbol286 },
    };
    seedDisplay();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case reuses the same day, display and layer, so the row of the case before has to
        // go first. It also keeps the expected count at 1.
        plant(QStringLiteral("DELETE FROM heat_day"));
        plant(QStringLiteral("INSERT INTO heat_day VALUES ('2026-03-15', 1, 0, x'%1')").arg(QString::fromLatin1(c.blob.toHex())));
        EXPECT_EQ(await(store->heatReading(dayKey("2026-03-15"), DisplayKey(kA), HeatLayer::movement)),
            (HeatReading { std::nullopt, 1 }));
    }
}

TEST_F(StoreReadsTest, DisplayRowsAreNeverDroppedAndGetTheirFallbacks)
{
    plant(QStringLiteral(
        "INSERT INTO display (key, name, point_width, point_height, pixel_width, pixel_height, scale_source, "
        "first_seen, last_seen) VALUES ('geo:1x1', 'Odd', 10, 20, 30, 40, 'Manual', 'never', 'later')"));
    plant(QStringLiteral(
        "INSERT INTO display (key, name, point_width, point_height, pixel_width, pixel_height, scale_source, "
        "manual_diagonal_mm, first_seen, last_seen) VALUES ('geo:2x2', 'Fine', 1, 2, 3, 4, 'clamped', 300.5, "
        "'2026-03-01', '2026-03-10')"));
    const std::vector<DisplayRecord> displays = await(store->displays(dayKey("2026-03-05")));
    // Both rows must be there: a display is given fallbacks where other tables lose the row.
    ASSERT_EQ(displays.size(), 2u);
    // 'later' sorts after every day text, so it comes first.
    EXPECT_EQ(displays[0].name, QStringLiteral("Odd"));
    EXPECT_EQ(displays[0].scaleSource, ScaleSource::fallback) << "raw texts match exactly";
    // The day passed to displays() stands in for both unreadable dates. Order is settled on the
    // stored text before that: by the replaced date, 2026-03-05, this row would come after the one
    // last seen on 2026-03-10.
    EXPECT_EQ(displays[0].lastSeen, dayKey("2026-03-05"));
    EXPECT_EQ(displays[0].firstSeen, dayKey("2026-03-05"));
    EXPECT_EQ(displays[0].pixelSize, QSizeF(30, 40));
    EXPECT_EQ(displays[1].scaleSource, ScaleSource::clamped);
    EXPECT_EQ(displays[1].manualDiagonalMM, 300.5);
    EXPECT_EQ(displays[1].firstSeen, dayKey("2026-03-01"));
}

TEST_F(StoreReadsTest, MalformedTrackingStartReadsAsTodayWithoutWritingIt)
{
    plant(QStringLiteral("UPDATE meta SET value = 'soon' WHERE key = 'tracking_since'"));
    // Moves the clock three days on from the 15th, so today differs from the day the store was
    // opened and the fallback can be told from a start date set at opening.
    clock->setNow(Instant::fromUnix(kBaseUnix + 3 * 86400.0));
    EXPECT_EQ(await(store->trackingSince()), dayKey("2026-03-18"));
    EXPECT_EQ(await(store->lifetime()).trackingSince, dayKey("2026-03-18"));
    // Reads the raw text, past the fallback. Had a read written its answer back, the start would
    // be fixed at whichever day was first asked about.
    EXPECT_EQ(text("SELECT value FROM meta WHERE key = 'tracking_since'"), QStringLiteral("soon"));
}

TEST_F(StoreReadsTest, UnreadableResultRowsAreLoggedAndLeftOut)
{
    plant(QStringLiteral("INSERT INTO badge_result VALUES ('ok', 'keys', '2026-03-15', 3, 0, 2)"));
    // Category texts are matched with their case, so 'Keys' is refused where 'keys' in the row
    // above is read.
    plant(QStringLiteral("INSERT INTO badge_result VALUES ('bad-cat', 'Keys', '2026-03-15', 3, 0, 0)"));
    plant(QStringLiteral("INSERT INTO badge_result VALUES ('', 'keys', '2026-03-15', 3, 0, 0)"));
    plant(QStringLiteral("INSERT INTO badge_result VALUES ('bad-day', 'keys', '15.03.2026', 3, 0, 0)"));
    const std::vector<BadgeResult> badges = await(store->badgeResults());
    ASSERT_EQ(badges.size(), 1u);
    EXPECT_EQ(badges[0].id, QStringLiteral("ok"));
    EXPECT_TRUE(badges[0].seen) << "any value but 0 reads as true";
    EXPECT_EQ(log.count(QStringLiteral("unreadable badge_result row skipped")), 3);

    // Rows b, c and d are lost whole, for level 3, month 13 and an unknown metric. Rows a and e
    // lose only parts: a its reached day and its detail, e its detail, which is an array and not
    // an object. Row f is read in full.
    plant(QStringLiteral("INSERT INTO challenge_result (month, challenge_id, metric, level, base_reached_day, "
                         "target_base, target_stretch, detail) VALUES "
                         "('2026-01', 'a', 'mixed', 1, 'bad', 1, 2, '{\"pointer\": 3, \"keys\": \"x\"}'),"
                         "('2026-02', 'b', 'mixed', 3, NULL, 1, 2, NULL),"
                         "('2026-13', 'c', 'pointer', 1, NULL, 1, 2, NULL),"
                         "('2026-03', 'd', 'walking', 1, NULL, 1, 2, NULL),"
                         "('2026-04', 'e', 'mixed', 2, '2026-04-02', 1, 2, '[1]'),"
                         "('2026-05', 'f', 'mixed', 2, NULL, 1, 2, '{\"scroll\": 1.5, \"clicks\": 7}')"));
    const std::vector<ChallengeResult> challenges = await(store->challengeResults());
    // Rows a, e and f remain, in month order, so indexes 0, 1 and 2 below are January, April and
    // May.
    ASSERT_EQ(challenges.size(), 3u);
    EXPECT_EQ(challenges[0].month.string(), QStringLiteral("2026-01"));
    EXPECT_EQ(challenges[0].baseReachedDay, std::nullopt) << "a malformed reached day reads as absent";
    EXPECT_EQ(challenges[0].detail, std::nullopt) << "only the detail is lost";
    EXPECT_EQ(challenges[1].baseReachedDay, dayKey("2026-04-02"));
    EXPECT_EQ(challenges[1].detail, std::nullopt);
    const std::map<ChallengeMetric, double> detail { { ChallengeMetric::scroll, 1.5 }, { ChallengeMetric::clicks, 7 } };
    EXPECT_EQ(challenges[2].detail, detail);
    EXPECT_EQ(log.count(QStringLiteral("unreadable challenge_result row skipped")), 3);
    EXPECT_EQ(log.count(QStringLiteral("unreadable challenge_result detail: JsonDecodeError.")), 2);
}

TEST_F(StoreReadsTest, ChallengeDetailIsStoredAsSortedJsonAndClampsAreCounted)
{
    ChallengeResult result;
    result.month = *MonthKey::fromString(u"2026-03");
    result.challengeID = QStringLiteral("2026-03");
    result.metric = ChallengeMetric::mixed;
    result.targetBase = 1;
    result.targetStretch = -0.0; // stored as 0, not counted
    result.detail = std::map<ChallengeMetric, double> { { ChallengeMetric::pointer, 1200.5 },
        { ChallengeMetric::scroll, std::numeric_limits<double>::infinity() }, { ChallengeMetric::clicks, 40 } };
    await(store->saveChallengeResult(result));
    // Keys are in alphabetical order, not in the order given above, which keeps the stored text
    // predictable. Infinity has no form in JSON and is stored as 0.
    EXPECT_EQ(text("SELECT detail FROM challenge_result"), QStringLiteral(R"({"clicks":40,"pointer":1200.5,"scroll":0})"));
    // Only the infinity counts. The negative zero in targetStretch is normalised without being
    // taken for a clamp.
    EXPECT_EQ(await(store->clampedValueTotal()), 1);
    EXPECT_EQ(log.count(QStringLiteral("saveChallengeResult clamped 1 values")), 1);

    await(store->saveBadgeResults({ BadgeResult { QStringLiteral("b"), BadgeCategory::clicks, dayKey("2026-03-15"),
        -1, true, false } }));
    // The total runs on across calls and result tables: 1 from the challenge and 1 for the -1
    // here. The log line, in contrast, gives the number for its own call.
    EXPECT_EQ(await(store->clampedValueTotal()), 2);
    EXPECT_EQ(log.count(QStringLiteral("saveBadgeResults clamped 1 values")), 1);
    EXPECT_EQ(count("SELECT retroactive FROM badge_result"), 1);
}

// Two separate refusals: a file whose version is too old for a table, and a store that may read
// but not write. They come out as different error kinds.
TEST_F(StoreReadsTest, ResultTablesNeedTheirSchemaVersionAndWritesAWritableStore)
{
    {
        // A file of version 2 has no badge table yet.
        const std::unique_ptr<OdometerStore> older = makeStore(2, dir.file(QStringLiteral("v2")));
        ASSERT_EQ(await(older->schemaVersion()), 2);
        EXPECT_EQ(storeErrorOf([&] { await(older->badgeResults()); }), StoreError(StoreError::Kind::schemaTooOld));
        EXPECT_EQ(storeErrorOf([&] { await(older->markBadgesSince(dayKey("2026-03-15"))); }),
            StoreError(StoreError::Kind::schemaTooOld));
        // Challenge results already work at version 2, so the refusal above belongs to the badge
        // table and not to the old file as a whole.
        EXPECT_EQ(await(older->markChallengesSince(dayKey("2026-03-15"))), dayKey("2026-03-15"));
        EXPECT_TRUE(await(older->challengeResults()).empty());
    }
    // Set while the store can still write, so that there is a stored day for the read-only store
    // to return below.
    await(store->markChallengesSince(dayKey("2026-03-15")));

    // The store lets go of the file before its version is changed, and the writer's scope closes
    // that connection before the store opens again. The new version is thus seen at opening.
    store.reset();
    {
        SQLiteConnection writer(dbPath(), false, false);
        writer.execute(QStringLiteral("PRAGMA user_version = 4"));
    }
    store = makeStore();
    // An empty list is refused as well, so the check comes before any look at what there is to
    // write.
    EXPECT_EQ(storeErrorOf([&] { await(store->saveBadgeResults({})); }), StoreError(StoreError::Kind::readOnly));
    EXPECT_EQ(storeErrorOf([&] { await(store->markChallengesSince(dayKey("2026-03-15"))); }),
        StoreError(StoreError::Kind::readOnly));
    EXPECT_EQ(await(store->challengesSince()), dayKey("2026-03-15")) << "reads still work";
    EXPECT_TRUE(await(store->days(allDays())).empty());
    EXPECT_TRUE(log.lines().filter(QStringLiteral(" failed: ")).isEmpty()) << "refusals are not logged";
}

// The calls cover reads, an erase and an export. Each must report the closed store as its own
// error kind, and not as a database failure, which would be logged.
TEST_F(StoreReadsTest, ClosedStoreFailsEveryReadWithoutALogLine)
{
    await(store->close());
    const auto closed = StoreError(StoreError::Kind::closed);
    EXPECT_EQ(storeErrorOf([&] { await(store->hours(dayKey("2026-03-15"))); }), closed);
    EXPECT_EQ(storeErrorOf([&] { await(store->records()); }), closed);
    EXPECT_EQ(storeErrorOf([&] { await(store->heat(allDays(), DisplayKey(kA), HeatLayer::clicks)); }), closed);
    EXPECT_EQ(storeErrorOf([&] { await(store->trackingSince()); }), closed);
    EXPECT_EQ(storeErrorOf([&] { await(store->badgesSince()); }), closed);
    EXPECT_EQ(storeErrorOf([&] { await(store->eraseEverything(dayKey("2026-03-15"))); }), closed);
    EXPECT_EQ(storeErrorOf([&] { await(store->exportCSV(dir.file(QStringLiteral("x.csv")))); }), closed);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(StoreReadsTest, ADatabaseFailureIsLoggedUnderTheReadsNameAndComesOutAsSQLiteError)
{
    // Takes the table away beneath the open store, so the failure arises in SQLite when the read
    // runs and not in a check made by the store.
    plant(QStringLiteral("DROP TABLE day_stat"));
    const StoreError error = storeErrorOf([&] { await(store->dayStats(allDays())); });
    EXPECT_EQ(error.kind(), StoreError::Kind::sqlite);
    ASSERT_TRUE(error.sqliteError());
    // Code 1 is SQLite's general error, which it reports for a missing table. The original code
    // stays available inside the store's own error.
    EXPECT_EQ(error.sqliteError()->code, 1);
    EXPECT_EQ(log.count(QStringLiteral("dayStats(in:) failed: SQLite error 1 (1): no such table: day_stat")), 1);
    // This read does not need the dropped table, so one failed read must not leave the store
    // closed or stuck.
    EXPECT_TRUE(await(store->days(allDays())).empty()) << "the store keeps working";
}

} // namespace
