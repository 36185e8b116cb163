/*
 * Follows telemetry from a single sample to the upload: durations are filed into histogram
 * buckets, events are counted into a day record, records of several processes are merged, and the
 * days are saved, loaded and packed into a batch. The helpers record() and days() build the input
 * for these stages. Counters are held at a cap instead of overflowing, and the tests place values
 * on both sides of these limits. The batch tests also check completeThrough, the newest day up to
 * which everything was sent whole.
 */
#include "ORVCoreKit/Storage/ORVJSON.h"
#include "ORVCoreKit/Telemetry/ORVDayRecord.h"
#include "ORVCoreKit/Telemetry/ORVTelemetryBatch.h"

#include "TestSupport/QtPrinters.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace orv;

namespace {

// One duration with the bucket it belongs in and the sum expected after this single sample.
struct BucketCase {
    const char* name;
    double ms;
    int bucket;
    qint64 sum;
};

class ORVSpanHistogramAdd : public ::testing::TestWithParam<BucketCase> { };

TEST_P(ORVSpanHistogramAdd, FilesTheSample)
{
    ORVSpanHistogram h;
    h.add(GetParam().ms);
    EXPECT_EQ(h.buckets[GetParam().bucket], 1);
    EXPECT_EQ(h.count, 1);
    EXPECT_EQ(h.sumMs, GetParam().sum);
}

// Bucket 0 takes all below 1 ms, and bucket n from 1 to 22 takes 2^(n-1) up to but not including
// 2^n: 1000 lies between 512 and 1024, so it goes to 10. Bucket 23 takes the rest, from 4194304
// on. The bucket is chosen before rounding and the sum after it, so 1.999 lands in bucket 1 yet
// adds 2. Halves round up, as 2.5 adding 3 shows. Negative and NaN samples count as 0, and an
// infinite one holds the sum at the largest value.
INSTANTIATE_TEST_SUITE_P(Cases, ORVSpanHistogramAdd,
    ::testing::Values(BucketCase { "zero", 0, 0, 0 }, BucketCase { "half", 0.5, 0, 1 }, BucketCase { "pointFour", 0.4, 0, 0 },
        BucketCase { "negative", -5, 0, 0 }, BucketCase { "nan", std::nan(""), 0, 0 }, BucketCase { "one", 1, 1, 1 },
        BucketCase { "almostTwo", 1.999, 1, 2 }, BucketCase { "two", 2, 2, 2 }, BucketCase { "twoAndHalf", 2.5, 2, 3 },
        BucketCase { "second", 1000, 10, 1000 }, BucketCase { "below2pow22", 4194303.9, 22, 4194304 },
        BucketCase { "at2pow22", 4194304, 23, 4194304 }, BucketCase { "billion", 1e9, 23, 1'000'000'000 },
        BucketCase { "infinite", std::numeric_limits<double>::infinity(), 23, std::numeric_limits<qint64>::max() }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ORVSpanHistogram, MergeAddsIndexByIndexAndSurvivesDamagedLists)
{
    ORVSpanHistogram a;
    a.add(1);
    a.add(1000);
    // b starts as a copy, so after the merge the samples 1 and 1000 are there twice and 3 once.
    // That makes a count of 5, a sum of 2005, and the 3 in bucket 2.
    ORVSpanHistogram b = a;
    b.add(3);
    a.merge(b);
    EXPECT_EQ(a.count, 5);
    EXPECT_EQ(a.buckets[1], 2);
    EXPECT_EQ(a.buckets[10], 2);
    EXPECT_EQ(a.buckets[2], 1);
    EXPECT_EQ(a.sumMs, 1001 * 2 + 3);

    ORVSpanHistogram shortList;
    // Stands for a list read from a damaged file: one bucket instead of 24, with a count that
    // leaves no room to add.
    shortList.buckets = { 5 };
    shortList.count = std::numeric_limits<qint64>::max();
    a.merge(shortList); // only the index both have; the count saturates
    EXPECT_EQ(a.buckets[0], 5);
    EXPECT_EQ(a.count, std::numeric_limits<qint64>::max());
    // A 2 ms sample belongs in bucket 2, which a list of one entry lacks, so the list has to be
    // extended before the sample is filed.
    shortList.add(2); // a damaged list grows back to 24 buckets
    EXPECT_EQ(shortList.buckets.size(), 24);
}

// The check looks at form and ranges only: four digits, two for a month from 01 to 12, two for a
// day from 01 to 31. It does not know the length of a month, so 31 February passes.
TEST(ORVDay, KeyCheck)
{
    for (const char* good : { "2024-02-31", "2024-03-07", "0000-12-01" })
        EXPECT_TRUE(ORVDay::isValidKey(QString::fromLatin1(good))) << good;
    for (const char* bad : { "2024-13-01", "2024-00-10", "2024-03-00", "2024-3-07", "2024-03-07 ", "2024/03/07", "2024-03-32", "" })
        EXPECT_FALSE(ORVDay::isValidKey(QString::fromLatin1(bad))) << bad;
    // The last character is the Arabic-Indic digit one. Unicode classes it as a digit, so a test
    // by character class would let it through.
    EXPECT_FALSE(ORVDay::isValidKey(QStringLiteral("2024-03-0\u0661"))); // not an ASCII digit
}

// Everything but the day and the version keeps its default. The merge test relies on the version
// 1.0 set here.
ORVDayRecord record(const QString& day)
{
    ORVDayRecord r;
    r.day = day;
    r.appVersion = QStringLiteral("1.0");
    return r;
}

TEST(ORVDayRecord, CountingEventsCapsAndMatchesPropertySets)
{
    ORVDayRecord r = record(QStringLiteral("2024-03-07"));
    const QMap<QString, QString> ab { { QStringLiteral("a"), QStringLiteral("1") }, { QStringLiteral("b"), QStringLiteral("2") } };
    // The count starts at the cap, so the next call with the same properties must leave it at
    // 100,000 instead of 100,001. The order in which they are listed does not matter, because QMap
    // sorts by key.
    r.countEvent(QStringLiteral("e"), ab, 100'000);
    r.countEvent(QStringLiteral("e"), { { QStringLiteral("b"), QStringLiteral("2") }, { QStringLiteral("a"), QStringLiteral("1") } });
    // A subset of the properties is a different set and gets an entry of its own.
    r.countEvent(QStringLiteral("e"), { { QStringLiteral("a"), QStringLiteral("1") } });
    ASSERT_EQ(r.events.size(), 2);
    EXPECT_EQ(r.events[0].count, 100'000);
    EXPECT_EQ(r.events[1].count, 1);
    r.addSpanSample(QStringLiteral("s"), 1500);
    r.addSpanSample(QStringLiteral("s"), 1);
    ASSERT_EQ(r.spans.size(), 1);
    EXPECT_EQ(r.spans[0].buckets.size(), 24);
    // 1500 lies between 1024 and 2048, hence bucket 11.
    EXPECT_EQ(r.spans[0].buckets[11], 1);
    EXPECT_EQ(r.spans[0].count, 2);
}

TEST(ORVDayRecord, MergeFoldsOtherProcessesIntoTheBase)
{
    // The first argument lists the processes' records, the second is the optional base. With
    // neither there is no record at all, not an empty one.
    EXPECT_EQ(ORVDayRecord::merged({}, std::nullopt), std::nullopt);
    ORVDayRecord base = record(QStringLiteral("2024-03-07"));
    base.sessions = 2;
    base.activeMinutes = 900;
    base.dimensions.insert(QStringLiteral("theme"), QStringLiteral("dark"));
    base.metrics.insert(QStringLiteral("m"), 4);
    base.events.push_back({ QStringLiteral("e"), {}, 60'000 });
    base.addSpanSample(QStringLiteral("s"), 1);
    EXPECT_EQ(ORVDayRecord::merged({}, base), base);
    EXPECT_EQ(ORVDayRecord::merged({ base }, std::nullopt), base);
    // Two processes that counted exactly the same both count.
    const ORVDayRecord twice = *ORVDayRecord::merged({ base, base }, std::nullopt);
    EXPECT_EQ(twice.sessions, 4);
    // 60,000 and 60,000 would make 120,000, so the cap applies to merged counts as well.
    EXPECT_EQ(twice.events.value(0).count, 100'000);
    // With records in the list, the base's counts are not added on top: the answer is 2 + 2 = 4,
    // not 6.
    EXPECT_EQ(ORVDayRecord::merged({ base, base }, base)->sessions, 4);

    // Differs from base in each field that needs a rule: some keys clash, some are only here, and
    // some numbers have to be added.
    ORVDayRecord other = record(QStringLiteral("2024-03-07"));
    other.appVersion = QStringLiteral("2.0");
    other.sessions = 3;
    other.activeMinutes = 1000;
    other.dimensions.insert(QStringLiteral("theme"), QStringLiteral("light"));
    other.dimensions.insert(QStringLiteral("lang"), QStringLiteral("de"));
    other.lists.insert(QStringLiteral("l"), { { { QStringLiteral("k"), QStringLiteral("v") } } });
    other.metrics.insert(QStringLiteral("m"), 6);
    other.events.push_back({ QStringLiteral("e"), {}, 60'000 });
    other.events.push_back({ QStringLiteral("f"), {}, 7 });
    other.addSpanSample(QStringLiteral("s"), 1);
    other.addSpanSample(QStringLiteral("t"), 1);

    const ORVDayRecord m = *ORVDayRecord::merged({ base, other }, base);
    // Sessions add up, 2 + 3, while active minutes take the larger of 900 and 1000, as minutes of
    // processes running side by side may overlap.
    EXPECT_EQ(m.sessions, 5);
    EXPECT_EQ(m.activeMinutes, 1000);
    // Where both records have a value, the one listed first keeps its version and theme. What only
    // the second has, such as lang, is taken over.
    EXPECT_EQ(m.appVersion, QStringLiteral("1.0"));
    EXPECT_EQ(m.dimensions.value(QStringLiteral("theme")), QStringLiteral("dark"));
    EXPECT_EQ(m.dimensions.value(QStringLiteral("lang")), QStringLiteral("de"));
    EXPECT_EQ(m.lists.size(), 1);
    EXPECT_EQ(m.metrics.value(QStringLiteral("m")), 10);
    // Event e is in both records and becomes one entry, f is added as a second. Spans s and t work
    // the same way, with two samples for s.
    ASSERT_EQ(m.events.size(), 2);
    EXPECT_EQ(m.events[0].count, 100'000);
    ASSERT_EQ(m.spans.size(), 2);
    EXPECT_EQ(m.spans[0].count, 2);

    ORVDayRecord busy = other;
    busy.activeMinutes = 5000; // damaged
    busy.sessions = std::numeric_limits<qint64>::max();
    const ORVDayRecord capped = *ORVDayRecord::merged({ base, busy }, base);
    // A day has 1440 minutes, so a larger value is cut to that. Adding 2 sessions to the largest
    // count stays at the largest instead of wrapping to a negative.
    EXPECT_EQ(capped.activeMinutes, 1440);
    EXPECT_EQ(capped.sessions, std::numeric_limits<qint64>::max());
}

TEST(ORVTelemetryFile, RoundTripsAndRefusesDamagedDocuments)
{
    ORVTelemetryFile file;
    ORVDayRecord r = record(QStringLiteral("2024-03-07"));
    r.lists.insert(QStringLiteral("l"), { { { QStringLiteral("k"), QStringLiteral("v") } } });
    r.countEvent(QStringLiteral("e"), { { QStringLiteral("p"), QStringLiteral("x") } });
    r.addSpanSample(QStringLiteral("s"), 3);
    file.days = { r };
    // The file goes through real text, so this covers the encoder and the parser as well as the
    // conversion of the fields.
    EXPECT_EQ(ORVTelemetryFile::fromJSON(*ORVJSON::parse(ORVJSON::encode(file.toJSON()))), file);
    // An unset day is left out of the document, not written as null.
    EXPECT_FALSE(file.toJSON().contains("lastSentDay"));
    file.lastSentDay = QStringLiteral("2024-03-06");
    EXPECT_EQ(ORVTelemetryFile::fromJSON(file.toJSON()), file);

    for (const char* key : { "spans", "hangs", "dimensions" }) {
        // Each pass starts from a complete document, so exactly one key is missing. None of the
        // three is filled with a default; the whole file is refused.
        nlohmann::json damaged = file.toJSON();
        damaged["days"][0].erase(key);
        EXPECT_THROW(ORVTelemetryFile::fromJSON(damaged), ORVDecodingError) << key;
    }
    nlohmann::json wrongType = file.toJSON();
    // A number written as text is refused too, not converted.
    wrongType["days"][0]["sessions"] = "3";
    EXPECT_THROW(ORVTelemetryFile::fromJSON(wrongType), ORVDecodingError);
    nlohmann::json huge = file.toJSON();
    // The value needs an unsigned literal to reach the document. A plain cast to qint64 would turn
    // it into -1.
    huge["days"][0]["sessions"] = 18446744073709551615ull; // beyond the signed range: held at the top
    EXPECT_EQ(ORVTelemetryFile::fromJSON(huge).days[0].sessions, std::numeric_limits<qint64>::max());
}

TEST(ORVTelemetryHelpers, ClientFieldsOfADay)
{
    // The first two parts that are not empty are kept, so the doubled dot in 6..8.1 is skipped and
    // gives 6.8.
    EXPECT_EQ(shortOSVersion(QStringLiteral("14.5.1")), QStringLiteral("14.5"));
    EXPECT_EQ(shortOSVersion(QStringLiteral("15")), QStringLiteral("15"));
    EXPECT_EQ(shortOSVersion(QStringLiteral("6..8.1")), QStringLiteral("6.8"));
    // The whole text has to be an integer, with an optional sign. Anything else gives 0 instead of
    // an error.
    EXPECT_EQ(buildNumber(QStringLiteral("1.2")), 0);
    EXPECT_EQ(buildNumber(QStringLiteral("+7")), 7);
    EXPECT_EQ(buildNumber(QStringLiteral("-3")), -3);
    EXPECT_EQ(buildNumber(QString()), 0);
}

// --- Batch ------------------------------------------------------------------

// The key of the i-th day (0 is the oldest) of `days`.
QString batchDayKey(int i)
{
    // Each month is given 28 days, which keeps the key valid and ascending: 27 gives 2024-01-28
    // and 28 gives 2024-02-01. This holds for i up to 335, the end of month 12.
    return QStringLiteral("2024-%1-%2").arg(1 + i / 28, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
}

// Event and span names differ within a day, so a day yields exactly eventsPerDay and spansPerDay
// entries. The list runs from newest to oldest, which forces the batch to reorder it.
QList<ORVDayRecord> days(int count, int eventsPerDay = 0, int spansPerDay = 0)
{
    QList<ORVDayRecord> out;
    for (int i = 0; i < count; ++i) {
        ORVDayRecord r = record(batchDayKey(i));
        for (int e = 0; e < eventsPerDay; ++e)
            r.countEvent(QStringLiteral("e%1").arg(e), {});
        for (int s = 0; s < spansPerDay; ++s)
            r.addSpanSample(QStringLiteral("s%1").arg(s), 1);
        out.push_front(r); // newest first
    }
    return out;
}

// However many days wait, the batch holds the latest 40, ascending, with
// their events and spans; the newest day is never the one left out.
TEST(ORVTelemetryBatch, CarriesTheLatestFortyDaysAscending)
{
    struct Case {
        int waiting;
        int firstKept; // index of the oldest day in the batch
    };
    // The counts stand around the limit of 40. With 60 days waiting, the first 20 are dropped and
    // the batch starts at index 20.
    for (const Case c : { Case { 1, 0 }, Case { 39, 0 }, Case { 40, 0 }, Case { 41, 1 }, Case { 60, 20 } }) {
        SCOPED_TRACE(c.waiting);
        // One event and one span per day let the three lists of day keys be compared with the same
        // expected list.
        const ORVTelemetryBatch batch(QStringLiteral("id"), days(c.waiting, 1, 1));
        QStringList expected;
        for (int i = c.firstKept; i < c.waiting; ++i)
            expected.push_back(batchDayKey(i));
        QStringList sent, eventDays, spanDays;
        for (const ORVTelemetryBatch::Day& d : batch.days)
            sent.push_back(d.day);
        for (const ORVTelemetryBatch::Event& e : batch.events)
            eventDays.push_back(e.day);
        for (const ORVTelemetryBatch::Span& p : batch.performance)
            spanDays.push_back(p.day);
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(eventDays, expected);
        EXPECT_EQ(spanDays, expected);
        // Everything sent went whole, so an accepted upload may prune up to
        // the newest day, the older days left out included.
        EXPECT_EQ(batch.completeThrough, batchDayKey(c.waiting - 1));
    }
}

TEST(ORVTelemetryBatch, CapsEventsAndSpansAndSaysWhatWentWhole)
{
    // 10 days with 100 events and 20 spans reach both limits, 1000 and 200, exactly. Nothing is
    // cut, so the batch is complete through its last day.
    const ORVTelemetryBatch full(QStringLiteral("id"), days(10, 100, 20));
    EXPECT_EQ(full.events.size(), 1000);
    EXPECT_EQ(full.performance.size(), 200);
    EXPECT_EQ(full.completeThrough, full.days.last().day);

    // Events are taken from the oldest day on: the first day's 501 fit, the second day gets the
    // remaining 499 and the third gets none. Only the first day went whole, so completeThrough
    // stops there.
    const ORVTelemetryBatch cut(QStringLiteral("id"), days(3, 501, 0)); // 1503 events
    EXPECT_EQ(cut.events.size(), 1000);
    EXPECT_EQ(cut.events.last().day, cut.days[1].day);
    EXPECT_EQ(cut.completeThrough, cut.days[0].day);

    // 202 spans exceed the limit by two, which the second day loses. A cut in spans alone must
    // hold completeThrough back as well.
    const ORVTelemetryBatch spans(QStringLiteral("id"), days(2, 0, 101));
    EXPECT_EQ(spans.performance.size(), 200);
    EXPECT_EQ(spans.completeThrough, spans.days[0].day);
}

TEST(ORVTelemetryBatch, WireFormKeepsMapKeysAndLimitsCounters)
{
    ORVDayRecord r = record(QStringLiteral("2024-03-07"));
    r.sessions = 250'000;
    r.activeMinutes = 2000;
    r.metrics.insert(QStringLiteral("exportCount"), 1);
    r.dimensions.insert(QStringLiteral("themeName"), QStringLiteral("x"));
    r.countEvent(QStringLiteral("e"), { { QStringLiteral("fileType"), QStringLiteral("csv") } });
    r.addSpanSample(QStringLiteral("s"), 2);
    const nlohmann::json wire = *ORVJSON::parse(ORVJSON::encode(ORVTelemetryBatch(QStringLiteral("id"), { r }).toJSON()));
    EXPECT_EQ(wire["install_id"], "id");
    EXPECT_EQ(wire["schema"], 1);
    // The record may hold more than may be sent; the limits, 100,000 and 1440, are applied while
    // building the wire form.
    EXPECT_EQ(wire["days"][0]["sessions"], 100'000);
    EXPECT_EQ(wire["days"][0]["active_minutes"], 1440);
    EXPECT_EQ(wire["days"][0]["app_version"], "1.0");
    // Fixed field names use underscores on the wire, but keys chosen by the application must pass
    // unchanged: exportCount must not become export_count.
    EXPECT_TRUE(wire["days"][0]["metrics"].contains("exportCount"));
    EXPECT_TRUE(wire["days"][0]["dimensions"].contains("themeName"));
    EXPECT_TRUE(wire["events"][0]["props"].contains("fileType"));
    EXPECT_EQ(wire["performance"][0]["sum_ms"], 2);
    EXPECT_EQ(wire["performance"][0]["buckets"].size(), 24u);

    // A batch without days can still be built, and its lists are empty.
    const nlohmann::json empty = ORVTelemetryBatch(QStringLiteral("id"), {}).toJSON();
    EXPECT_TRUE(empty["days"].empty() && empty["events"].empty() && empty["performance"].empty());
}

} // namespace
