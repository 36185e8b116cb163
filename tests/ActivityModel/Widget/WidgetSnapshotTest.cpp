/*
 * Fixes the JSON contract of the widget snapshot: the exact bytes written, the fallbacks taken on
 * reading, and what makes either direction fail. Reading is lenient, and a bad optional part such
 * as the heat preview or the challenge is dropped without harming the rest. Writing is strict and
 * throws on numbers or times that have no readable form. The two meet in the last test, which
 * splices awkward values into a written snapshot and demands that whatever is accepted can be
 * written and read again unchanged.
 */
#include "ActivityModel/Widget/WidgetSnapshot.h"
#include "ActivityModel/Coding/JsonError.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/DayKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using namespace stridelog;

namespace {

using stridelog::test::day;

// A whole number of seconds, so its written form has no fraction. Tests that need one add 0.25,
// which a double holds exactly.
const Instant kCaptured = Instant::fromUnix(1792332202); // 2026-10-18T14:03:22Z

// Units, pause flag and keyboard state differ from the decoder's fallbacks, so a member lost in a
// round trip shows up as a difference. Today has a key press count while the week and lifetime
// totals have none, which brings both spellings into the output. There is no heat preview.
WidgetSnapshot small()
{
    return WidgetSnapshot(kCaptured, Units::imperial, true, KeyboardAvailability::on, Totals(12.5, { 1, 2, 3 }, 0.25, 4, 7), 1.5,
        { { day("2026-10-18"), Totals(12.5, { 1, 2, 3 }, 0.25, 4) } }, Totals(100, { 10, 20, 30 }, 5, 6), day("2026-10-01"), std::nullopt,
        QStringLiteral("de"), WidgetChallenge::off(*MonthKey::fromString(u"2026-10")));
}

// Reads the bytes with Qt's own parser, so what was written can be checked without relying on the
// snapshot decoder.
QJsonObject objectOf(const WidgetSnapshot& snapshot)
{
    return QJsonDocument::fromJson(snapshot.encoded()).object();
}

WidgetSnapshot decodeObject(const QJsonObject& object)
{
    return WidgetSnapshot::decode(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Gives the error message, or a marker that equals no expected message when decoding succeeds.
// Other exception types are not caught and fail the test.
QString decodeFailureText(QByteArrayView json)
{
    try {
        WidgetSnapshot::decode(json);
    } catch (const JsonDecodingError& error) {
        return error.description();
    }
    return QStringLiteral("<decoded>");
}

} // namespace

TEST(WidgetSnapshot, EncodesByteExactWithSortedKeys)
{
    // Keys are sorted at every level, so clicks read left, other, right here, while Totals::toJson
    // puts right before other. An absent key press count is still written as null, but the absent
    // mainDisplay does not appear at all. Whole numbers carry no decimal point.
    EXPECT_EQ(small().encoded(),
        QByteArray(R"({"capturedAt":"2026-10-18T14:03:22Z",)"
                   R"("challenge":{"challengeID":"","days":[],"daysLeft":0,"fractionOfBase":0,"glyph":"","isLastDay":false,"isOff":true,)"
                   R"("isPartial":false,"level":0,"metric":"pointer","month":"2026-10","nameID":"","targetBase":0,"targetStretch":0,"value":0,)"
                   R"("year":[null,null,null,null,null,null,null,null,null,null,null,null]},)"
                   R"("isPaused":true,"keyboard":"on","language":"de",)"
                   R"("lifetime":{"clicks":{"left":10,"other":30,"right":20},"distanceM":100,"keyPresses":null,"scrollM":5,"scrollSessions":6},)"
                   R"("today":{"clicks":{"left":1,"other":3,"right":2},"distanceM":12.5,"keyPresses":7,"scrollM":0.25,"scrollSessions":4},)"
                   R"("todayRateMPerMin":1.5,"trackingSince":"2026-10-01","units":"imperial","version":1,)"
                   R"("week":[{"day":"2026-10-18","totals":{"clicks":{"left":1,"other":3,"right":2},"distanceM":12.5,"keyPresses":null,"scrollM":0.25,"scrollSessions":4}}]})"));
}

TEST(WidgetSnapshot, LeavesAbsentMembersOutAndEscapesSlashes)
{
    auto snapshot = small();
    snapshot.language.reset();
    snapshot.challenge.reset();
    const QJsonObject object = objectOf(snapshot);
    EXPECT_FALSE(object.contains(QStringLiteral("language")));
    EXPECT_FALSE(object.contains(QStringLiteral("challenge")));
    EXPECT_FALSE(object.contains(QStringLiteral("mainDisplay")));

    snapshot.mainDisplay = HeatPreview(QStringLiteral("DELL U2720Q / left"), 1.75, HeatLayer::clicks, HeatGrid());
    // Checked on the raw bytes, because a JSON parser turns an escaped and a plain slash into the
    // same character and would hide the difference.
    const QByteArray bytes = snapshot.encoded();
    EXPECT_TRUE(bytes.contains(R"("mainDisplay":{"aspect":1.75,"cells":[0,0,)")) << bytes.left(200).toStdString();
    EXPECT_TRUE(bytes.contains(R"("layer":1,"name":"DELL U2720Q \/ left"})"));
}

TEST(WidgetSnapshot, CaptureTimeCarriesMillisecondsOnlyWhenNotWhole)
{
    auto snapshot = small();
    EXPECT_EQ(objectOf(snapshot).value(QStringLiteral("capturedAt")).toString(), QStringLiteral("2026-10-18T14:03:22Z"));
    // A quarter of a second is written as .250, with three digits, since the reader accepts a
    // fraction in no other length.
    snapshot.capturedAt = kCaptured + 0.25;
    EXPECT_EQ(objectOf(snapshot).value(QStringLiteral("capturedAt")).toString(), QStringLiteral("2026-10-18T14:03:22.250Z"));
    EXPECT_EQ(WidgetSnapshot::decode(snapshot.encoded()).capturedAt, kCaptured + 0.25);
}

TEST(WidgetSnapshot, RefusesToWriteWhatCannotBeReadBack)
{
    auto rate = small();
    // JSON has no spelling for NaN or infinity, and an infinite time has no calendar text, so the
    // encoder throws instead of substituting a value.
    rate.todayRateMPerMin = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(rate.encoded(), JsonEncodingError);
    auto time = small();
    time.capturedAt = Instant(std::numeric_limits<double>::infinity());
    EXPECT_THROW(time.encoded(), JsonEncodingError);
}

TEST(WidgetSnapshot, RoundTripsValuesThatMeetTheReadingRules)
{
    // Holds because both values already satisfy what the reader enforces, for example a week of at
    // most seven days, oldest first. A snapshot outside those rules could come back changed.
    EXPECT_EQ(WidgetSnapshot::decode(small().encoded()), small());
    EXPECT_EQ(WidgetSnapshot::decode(WidgetSnapshot::sample().encoded()), WidgetSnapshot::sample());
}

TEST(WidgetSnapshot, EmptyObjectTakesEveryFallback)
{
    const auto snapshot = WidgetSnapshot::decode("{}");
    EXPECT_EQ(snapshot.version, 1);
    EXPECT_EQ(snapshot.capturedAt, WidgetSnapshot::distantPast());
    EXPECT_EQ(snapshot.units, Units::metric);
    EXPECT_FALSE(snapshot.isPaused);
    EXPECT_EQ(snapshot.keyboard, KeyboardAvailability::off);
    EXPECT_EQ(snapshot.today, Totals::zero());
    EXPECT_EQ(snapshot.todayRateMPerMin, 0);
    EXPECT_TRUE(snapshot.week.empty());
    EXPECT_EQ(snapshot.lifetime, Totals::zero());
    // Not a fallback of its own: it is the UTC day of the capture time, which itself fell back to
    // the distant past.
    EXPECT_EQ(snapshot.trackingSince.string(), QStringLiteral("0001-01-01"));
    EXPECT_FALSE(snapshot.mainDisplay || snapshot.language || snapshot.challenge);
}

TEST(WidgetSnapshot, OnlyANewerVersionOrANonObjectFails)
{
    EXPECT_EQ(decodeFailureText(R"({"version":2})"), QStringLiteral("Snapshot version 2 is newer than 1"));
    // The message repeats the number as spelled in the input, and 2.0 still counts as the integer
    // 2.
    EXPECT_EQ(decodeFailureText(R"({"version":2.0})"), QStringLiteral("Snapshot version 2.0 is newer than 1"));
    EXPECT_THROW(WidgetSnapshot::decode("[]"), JsonDecodingError);
    EXPECT_THROW(WidgetSnapshot::decode("\"snapshot\""), JsonDecodingError);
    // Anything that is not a positive integer is read as version 1. The text "7" is therefore not
    // taken for a newer version.
    for (const char* version : { R"({"version":0})", R"({"version":-4})", R"({"version":"7"})", R"({"version":1.5})", R"({})" })
        EXPECT_EQ(WidgetSnapshot::decode(QByteArray(version)).version, 1) << version;
}

TEST(WidgetSnapshot, CaptureTimeForms)
{
    // Decodes an object whose sole member is the capture time, so the other members take their
    // fallbacks.
    const auto at = [](const QJsonValue& value) { return decodeObject({ { QStringLiteral("capturedAt"), value } }).capturedAt; };
    const Instant none = WidgetSnapshot::distantPast();
    // Texts are read only in the form the writer writes: UTC with "Z", with
    // milliseconds or without fractional seconds.
    const struct {
        const char* text;
        Instant expected;
    } texts[] = {
        { "2026-10-18T14:03:22.250Z", kCaptured + 0.25 },
        { "2026-10-18T14:03:22.000Z", kCaptured },
        { "2026-10-18T14:03:22Z", kCaptured },
        { "2026-10-18T16:03:22+02:00", none },
        { "2026-10-18T14:03:22+00:00", none },
        { "2026-10-18T14:03:22.250-01:00", none },
        { "2026-10-18T14:03:22.25Z", none },
        { "2026-10-18T14:03:22.2Z", none },
        { "2026-10-18T14:03:22.250000Z", none },
        { "2026-10-18T14:03:22.250000000Z", none },
        { "2026-10-18T14:03:22.Z", none },
        { "2026-10-18T14:03:22z", none },
        { "2026-10-18 14:03:22Z", none },
        { "2026-10-18T14:03:22", none },
        { "yesterday", none },
        { "2026-10-18", none },
    };
    for (const auto& row : texts)
        EXPECT_EQ(at(QString::fromLatin1(row.text)), row.expected) << row.text;
    // A bare number is read as seconds since the Unix epoch. A boolean is not treated as a number.
    EXPECT_EQ(at(1792332202), kCaptured);
    EXPECT_EQ(at(true), none);
    // Tracking falls back to the UTC day of the capture time.
    EXPECT_EQ(decodeObject({ { QStringLiteral("capturedAt"), QStringLiteral("2026-10-18T23:30:00Z") } }).trackingSince, day("2026-10-18"));
}

TEST(WidgetSnapshot, WeekKeepsTheSevenLatestValidDaysOldestFirst)
{
    QJsonArray week;
    // Nine valid days, 10 to 18, in mixed order. The impossible day 32 and the plain text added
    // below are dropped before the cut, so neither takes one of the seven places. The days 12 to
    // 18 remain, and slot i holds day 12 + i.
    for (const int d : { 14, 11, 18, 12, 16, 10, 13, 17, 15 })
        week.append(QJsonObject { { QStringLiteral("day"), QStringLiteral("2026-10-%1").arg(d) }, { QStringLiteral("totals"), QJsonObject {} } });
    week.append(QJsonObject { { QStringLiteral("day"), QStringLiteral("2026-10-32") }, { QStringLiteral("totals"), QJsonObject {} } });
    week.append(QStringLiteral("not a day"));
    const auto decoded = decodeObject({ { QStringLiteral("week"), week } }).week;
    ASSERT_EQ(decoded.size(), 7u);
    for (size_t i = 0; i < decoded.size(); ++i)
        EXPECT_EQ(decoded[i].day.string(), QStringLiteral("2026-10-%1").arg(12 + i));

    // Equal days keep their order in the file.
    const QJsonArray twice { QJsonObject { { QStringLiteral("day"), QStringLiteral("2026-10-02") }, { QStringLiteral("totals"), QJsonObject { { QStringLiteral("distanceM"), 1 } } } },
        QJsonObject { { QStringLiteral("day"), QStringLiteral("2026-10-01") }, { QStringLiteral("totals"), QJsonObject {} } },
        QJsonObject { { QStringLiteral("day"), QStringLiteral("2026-10-02") }, { QStringLiteral("totals"), QJsonObject { { QStringLiteral("distanceM"), 2 } } } } };
    // Repeated days are neither merged nor dropped, so three entries remain. The first of October
    // moves to the front, and the two entries for the second must follow in input order, with
    // distances 1 and 2. A sort that is not stable could swap them.
    const auto stable = decodeObject({ { QStringLiteral("week"), twice } }).week;
    ASSERT_EQ(stable.size(), 3u);
    EXPECT_EQ(stable[1].totals.distanceM, 1);
    EXPECT_EQ(stable[2].totals.distanceM, 2);
}

TEST(WidgetSnapshot, MalformedPreviewIsDroppedAlone)
{
    QJsonObject object = objectOf(WidgetSnapshot::sample());
    QJsonObject preview = object.value(QStringLiteral("mainDisplay")).toObject();
    QJsonArray cells = preview.value(QStringLiteral("cells")).toArray();
    // One cell short is enough to make the preview unusable.
    cells.removeLast();
    preview.insert(QStringLiteral("cells"), cells);
    object.insert(QStringLiteral("mainDisplay"), preview);
    const auto snapshot = decodeObject(object);
    EXPECT_FALSE(snapshot.mainDisplay.has_value());
    // Comparing with the sample minus its preview shows that no other member was touched.
    auto expected = WidgetSnapshot::sample();
    expected.mainDisplay.reset();
    EXPECT_EQ(snapshot, expected);

    // Starts from a fresh sample on every call, so changes do not pile up. The result is optional,
    // and the checks that use -> on it depend on the preview having been kept.
    const auto previewWith = [&](const char* key, const QJsonValue& value) {
        QJsonObject full = objectOf(WidgetSnapshot::sample());
        QJsonObject p = full.value(QStringLiteral("mainDisplay")).toObject();
        if (value.isUndefined())
            p.remove(QString::fromLatin1(key));
        else
            p.insert(QString::fromLatin1(key), value);
        full.insert(QStringLiteral("mainDisplay"), p);
        return decodeObject(full).mainDisplay;
    };
    // An aspect that is zero, negative or missing becomes 1.6, and a bad layer or name has a
    // default too. Just the cells decide whether the preview survives.
    EXPECT_EQ(previewWith("aspect", 0)->aspect, 1.6);
    EXPECT_EQ(previewWith("aspect", -2)->aspect, 1.6);
    EXPECT_EQ(previewWith("aspect", QJsonValue::Undefined)->aspect, 1.6);
    EXPECT_EQ(previewWith("layer", 7)->layer, HeatLayer::movement);
    EXPECT_EQ(previewWith("name", 5)->name, QString());
    EXPECT_FALSE(previewWith("cells", QJsonValue::Undefined).has_value());
    // The array is one cell short from the removal above, so this append restores the full length.
    // What drops the preview is then the value 70000 and not the count.
    QJsonArray tooBig = cells;
    tooBig.append(70000);
    EXPECT_FALSE(previewWith("cells", tooBig).has_value());
    EXPECT_FALSE(decodeObject({ { QStringLiteral("mainDisplay"), QStringLiteral("screen") } }).mainDisplay.has_value());
}

TEST(WidgetSnapshot, OtherMembersFallBack)
{
    EXPECT_FALSE(decodeObject({ { QStringLiteral("language"), QString() } }).language.has_value());
    EXPECT_EQ(decodeObject({ { QStringLiteral("language"), QStringLiteral("ro") } }).language, QStringLiteral("ro"));
    // Names are matched with case, so "On" is unknown and reads as off, just as "Imperial" below
    // reads as metric.
    EXPECT_EQ(decodeObject({ { QStringLiteral("keyboard"), QStringLiteral("On") } }).keyboard, KeyboardAvailability::off);
    EXPECT_EQ(decodeObject({ { QStringLiteral("keyboard"), QStringLiteral("paused") } }).keyboard, KeyboardAvailability::paused);
    EXPECT_EQ(decodeObject({ { QStringLiteral("todayRateMPerMin"), -3 } }).todayRateMPerMin, 0);
    EXPECT_EQ(decodeObject({ { QStringLiteral("units"), QStringLiteral("Imperial") } }).units, Units::metric);
    // The capture time is given as well, because an invalid tracking day is replaced by the UTC
    // day of that time.
    EXPECT_EQ(decodeObject({ { QStringLiteral("trackingSince"), QStringLiteral("2026-02-30") }, { QStringLiteral("capturedAt"), 1792332202 } }).trackingSince,
        day("2026-10-18"));
    EXPECT_EQ(decodeObject({ { QStringLiteral("today"), QStringLiteral("lots") } }).today, Totals::zero());
    // A month alone makes no challenge, so the block fails by itself and is left out while the
    // snapshot still decodes. With isOff set, the same month is enough.
    EXPECT_FALSE(decodeObject({ { QStringLiteral("challenge"), QJsonObject { { QStringLiteral("month"), QStringLiteral("2026-10") } } } }).challenge.has_value());
    EXPECT_TRUE(decodeObject({ { QStringLiteral("challenge"), QJsonObject { { QStringLiteral("month"), QStringLiteral("2026-10") }, { QStringLiteral("isOff"), true } } } })
                    .challenge.has_value());
}

TEST(HeatPreview, GridOnlyWithEveryCell)
{
    HeatGrid grid;
    grid.add(100, 7);
    const HeatPreview preview(QStringLiteral("Main"), 1.6, HeatLayer::movement, grid);
    ASSERT_TRUE(preview.grid().has_value());
    EXPECT_EQ(*preview.grid(), grid);
    HeatPreview shorter = preview;
    // The cells can be changed from outside, so grid() checks their number when called and gives
    // nothing unless it matches.
    shorter.cells.pop_back();
    EXPECT_FALSE(shorter.grid().has_value());
}

TEST(WidgetSnapshot, SampleIsFixed)
{
    const auto& sample = WidgetSnapshot::sample();
    // The addresses are compared: each call hands back the same object, so tests that want to
    // change it take a copy first.
    EXPECT_EQ(&sample, &WidgetSnapshot::sample());
    EXPECT_EQ(sample.capturedAt.toUnix(), 1792332202);
    EXPECT_EQ(sample.week.size(), 7u);
    EXPECT_EQ(sample.week.front().day, day("2026-10-12"));
    EXPECT_EQ(sample.week.back().totals.distanceM, 1243.62);
    EXPECT_EQ(sample.today.clicks.left, 812);
    EXPECT_FALSE(sample.today.keyPresses.has_value());
    EXPECT_EQ(sample.lifetime.scrollSessions, 6210);
    ASSERT_TRUE(sample.mainDisplay.has_value());
    EXPECT_EQ(sample.mainDisplay->name, QStringLiteral("Built-in Display"));
    const auto grid = sample.mainDisplay->grid();
    ASSERT_TRUE(grid.has_value());
    // Every one of the 1060 points lands in the grid; the picture is pinned
    // by its brightest cell and a position-weighted sum of all cells.
    EXPECT_EQ(grid->total(), 1060);
    // Kept in a variable so that begin and end come from the same container. On ties max_element
    // returns the first one, so 13 is the lowest index among the cells that hold 9.
    const auto cells = grid->cells();
    const auto brightest = std::max_element(cells.begin(), cells.end());
    EXPECT_EQ(*brightest, 9);
    EXPECT_EQ(brightest - cells.begin(), 13);
    // Weighting each count by its index notices points that move to another cell, which the plain
    // total would miss. Moving a single point one cell further changes the sum by 1.
    int64_t weighted = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        weighted += static_cast<int64_t>(i) * cells[i];
    EXPECT_EQ(weighted, 721372);
}

TEST(WidgetSnapshot, CaptureTimesOutsideTheWritableYearsAreNoCaptureTime)
{
    // The two bounds are tried one second before year 1 and at the first second of year 10000,
    // along with far larger values. The last text would fall in the year before 1 once its offset
    // is applied, and the reader does not take offsets anyway.
    for (const char* json : { R"({"capturedAt":-1e300})", R"({"capturedAt":1e300})", R"({"capturedAt":-62135596801})",
             R"({"capturedAt":253402300800})", R"({"capturedAt":"0001-01-01T00:30:00+01:00"})" }) {
        const WidgetSnapshot snapshot = WidgetSnapshot::decode(QByteArray(json));
        EXPECT_EQ(snapshot.capturedAt, WidgetSnapshot::distantPast()) << json;
        // The fallback itself must be writable, or a snapshot read from such input could not be
        // stored again.
        EXPECT_EQ(WidgetSnapshot::decode(snapshot.encoded()), snapshot) << json;
    }
    // The same limits seen from the writing side. Here there is no fallback: a time set directly
    // on the snapshot makes encoding throw.
    auto late = small();
    late.capturedAt = Instant::fromUnix(253402300800.0); // year 10000
    EXPECT_THROW(late.encoded(), JsonEncodingError);
    late.capturedAt = Instant(-1e300);
    EXPECT_THROW(late.encoded(), JsonEncodingError);
}

// Generated snapshots: every number field of a written snapshot replaced by
// awkward values. Whatever the reader accepts, the writer writes back so that
// reading gives the same snapshot and writing again the same bytes.
TEST(WidgetSnapshot, WhatIsReadIsWrittenBackUnchanged)
{
    const QByteArray base = WidgetSnapshot::sample().encoded();
    // These are pasted into the text as they stand, which is why the dates bring their own quotes.
    // The last two replace a number by a value of another type.
    const char* const awkward[] = { "-1e300", "1e300", "1.7976931348623157e308", "-0", "0.1", "9223372036854775807",
        "9223372036854775808", "-9223372036854775809", "4.9e-324", "65536", "-1", "1e15", "253402300799.9996",
        "\"9999-12-31T23:59:59.999Z\"", "\"0000-12-30T00:00:00Z\"", "null", "[]" };
    // Positions of every member's number in the written form, and of the first
    // two elements of each array: the heat preview's hundreds of cells are all
    // read alike, and trying each of them made this test run for minutes.
    std::vector<std::pair<qsizetype, qsizetype>> numbers;
    // Counts the numbers that followed a comma since the latest opening bracket.
    int laterElementsTaken = 0;
    // The header has no step because the body moves i itself, by one byte or past a whole number.
    for (qsizetype i = 0; i < base.size();) {
        const char c = base[i];
        if (c == '[')
            laterElementsTaken = 0;
        const char before = i > 0 ? base[i - 1] : '\0';
        // Looks one byte back, so digits in the middle of a word or date do not count as a start.
        // The minutes and seconds in the capture time do match, since a colon stands before them,
        // and they are replaced like the rest.
        const bool starts = (c == '-' || (c >= '0' && c <= '9')) && (before == ':' || before == ',' || before == '[');
        if (!starts) {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < base.size() && QByteArrayView("0123456789.eE+-").contains(base[end]))
            ++end;
        // Numbers after a colon or bracket are taken without touching the counter, because the
        // first condition short-circuits. Of those after a comma only the first passes, as the
        // counter is then still 0. In [5,6,7,8] this picks 5 and 6.
        if (before != ',' || laterElementsTaken++ < 1)
            numbers.emplace_back(i, end - i);
        i = end;
    }
    // Guards against a scan that finds next to nothing, which would let the loops below pass
    // without testing much.
    ASSERT_GT(numbers.size(), 20u);
    int decoded = 0;
    for (const auto& [at, length] : numbers) {
        for (const char* value : awkward) {
            // Works on a new copy each time. The replacement may change the length, and the stored
            // positions are valid for the unchanged base alone.
            QByteArray input = base;
            input.replace(at, length, value);
            WidgetSnapshot snapshot;
            try {
                snapshot = WidgetSnapshot::decode(input);
            } catch (const JsonDecodingError&) {
                // Refusing the input is a legitimate outcome, for example when the version becomes
                // 65536. The promise covers just what the reader accepts.
                continue;
            }
            ++decoded;
            QByteArray written;
            // The target is declared outside the macro, whose statement runs in a block of its
            // own. Failures print the whole input, because the loop indices would not tell which
            // splice caused them.
            ASSERT_NO_THROW(written = snapshot.encoded()) << input.toStdString();
            const WidgetSnapshot again = WidgetSnapshot::decode(written);
            // Two separate demands: reading again gives an equal snapshot, and writing that one
            // gives identical bytes. Equal values alone would not prove the second, since 0 and -0
            // compare equal but can be spelled differently.
            EXPECT_EQ(again, snapshot) << input.toStdString();
            EXPECT_EQ(again.encoded(), written) << input.toStdString();
        }
    }
    // Had every input been refused, no comparison would have run and the test would pass for
    // nothing.
    EXPECT_GT(decoded, 0);
}
