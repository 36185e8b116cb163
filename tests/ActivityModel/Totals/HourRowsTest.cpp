/*
 * Checks the hourly row types as plain values: when a row counts as empty, how two rows add up,
 * what makes two rows share a key, and how they pass through JSON. Most rows come from the shared
 * bucket helper around one fixed UTC hour, so a test spells out little beyond the counts it is
 * about. The key tests pair equality with hashing, because hash containers need the two to agree.
 * The JSON tests first show that encoding and decoding give back an equal value, then break the
 * input and look at the kind of error thrown.
 */
#include "ActivityModel/Totals/HourRows.h"
#include "ActivityModel/Coding/JsonError.h"
#include "ActivityModel/Coding/ModelJson.h"
#include "ModelFixtures.h"
#include "TestSupport/QtPrinters.h"
#include "TestSupport/SpecialValues.h"

#include <gtest/gtest.h>

#include <QSet>

#include <limits>
#include <string>
#include <unordered_set>

using namespace stridelog;
using namespace stridelog::fixtures;

namespace {

using stridelog::test::kNaN;

using fixtures::decodeFailure;

// One row and the answer expected from it. The name becomes the suffix of the generated test, so
// it must be unique in the table and hold only letters, digits and underscores.
struct EmptyCase {
    std::string name;
    HourBucket bucket;
    bool isEmpty;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const EmptyCase& c, std::ostream* os)
{
    *os << c.name;
}

class HourBucketEmptiness : public testing::TestWithParam<EmptyCase> { };

const LocalHour kHour = utcHour("2024-03-07T10:00:00Z");

} // namespace

TEST_P(HourBucketEmptiness, OnlyAllZeroCountsAreEmpty)
{
    EXPECT_EQ(GetParam().bucket.isEmpty(), GetParam().isEmpty);
}

// Negative zero equals zero, so that row is still empty, while NaN is unequal to zero and makes
// its row non-empty. A scroll session with no distance, or a single click in the third slot, is
// also enough to keep a row.
INSTANTIATE_TEST_SUITE_P(Cases, HourBucketEmptiness,
    testing::Values(EmptyCase { "AllZero", bucket(kHour, "geo:1x1", 0), true },
        EmptyCase { "NegativeZeroDistance", bucket(kHour, "geo:1x1", -0.0), true },
        EmptyCase { "OneScrollSession", bucket(kHour, "geo:1x1", 0, {}, 0, 1), false },
        EmptyCase { "OneOtherClick", bucket(kHour, "geo:1x1", 0, { 0, 0, 1 }), false },
        EmptyCase { "ScrollOnly", bucket(kHour, "geo:1x1", 0, {}, 0.01), false },
        EmptyCase { "NaNDistance", bucket(kHour, "geo:1x1", kNaN), false }),
    [](const testing::TestParamInfo<EmptyCase>& info) { return info.param.name; });

TEST(HourBucket, MergingIntoACopyOfItselfDoublesTheCounts)
{
    HourBucket row = bucket(kHour, "uuid:A", 1.25, { 1, 2, 3 }, 0.5, 2);
    const HourBucket original = row;
    row.add(original);
    // Each count is the sum of two equal parts, such as 1.25 + 1.25 = 2.5. These values are exact
    // in binary floating point, so plain equality holds.
    EXPECT_EQ(row, bucket(kHour, "uuid:A", 2.5, { 2, 4, 6 }, 1.0, 4));
    EXPECT_EQ(row.key(), original.key());
}

TEST(HourBucket, AddKeepsItsOwnHourDisplayAndDevice)
{
    HourBucket row = bucket(kHour, "uuid:A", 1);
    // Adding does not compare keys: a row of another hour and display still contributes its
    // distance, 1 + 2 = 3. Matching the rows beforehand is up to the caller.
    row.add(bucket(utcHour("2024-03-07T11:00:00Z"), "uuid:B", 2));
    EXPECT_EQ(row.hour, kHour);
    EXPECT_EQ(row.display.string, QStringLiteral("uuid:A"));
    EXPECT_EQ(row.distanceM, 3);
}

TEST(HourBucket, RepeatedClockHourGivesTwoKeys)
{
    // 01:00 local happens twice in New York on 2024-11-03.
    const Calendar newYork = calendarIn("America/New_York");
    // 05:30 UTC is 01:30 at four hours behind UTC, and 06:30 UTC is 01:30 again at five hours
    // behind, after the clocks go back. The two assertions below confirm that the day and hour
    // labels match, so the keys can differ only through the start instant.
    const LocalHour first = LocalHour::containing(at("2024-11-03T05:30:00Z"), newYork);
    const LocalHour second = LocalHour::containing(at("2024-11-03T06:30:00Z"), newYork);
    ASSERT_EQ(first.hour, second.hour);
    ASSERT_EQ(first.day, second.day);
    const HourBucket a = bucket(first, "uuid:A", 1);
    const HourBucket b = bucket(second, "uuid:A", 1);
    EXPECT_NE(a.key(), b.key());
    EXPECT_NE(qHash(a.key()), qHash(b.key()));
}

TEST(HourBucket, KeyHashAgreesWithEquality)
{
    const HourBucket::Key zero { Instant(0.0), DisplayKey(QStringLiteral("geo:1x1")), InputDevice::any };
    const HourBucket::Key negativeZero { Instant(-0.0), DisplayKey(QStringLiteral("geo:1x1")),
        InputDevice::any };
    // The two zeros compare equal although their bits differ. A hash taken over the raw bits would
    // break the rule that equal keys hash alike, and a lookup could miss an existing row.
    ASSERT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));
    EXPECT_EQ(std::hash<HourBucket::Key>()(zero), std::hash<HourBucket::Key>()(negativeZero));
}

TEST(HourBucket, TotalsCopyTheCountsWithoutKeyPresses)
{
    const Totals totals(bucket(kHour, "uuid:A", 1.5, { 1, 2, 3 }, 0.5, 2));
    EXPECT_EQ(totals, Totals(1.5, { 1, 2, 3 }, 0.5, 2));
    // A bucket carries no key presses, so the total leaves them absent instead of reporting zero.
    EXPECT_FALSE(totals.keyPresses.has_value());
}

TEST(DisplayDay, EqualValuesHashAlike)
{
    const DisplayDay a { day("2024-03-07"), DisplayKey(QStringLiteral("uuid:A")) };
    const DisplayDay b { day("2024-03-07"), DisplayKey(QStringLiteral("uuid:A")) };
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Goes through std::hash, and the QSet below through qHash. Of the three entries b repeats a
    // and the last differs by its day alone, which leaves two.
    const std::unordered_set<DisplayDay> set { a, b, { day("2024-03-08"), a.displayKey } };
    EXPECT_EQ(set.size(), 2u);
    const QSet<DisplayDay> qset { a, b };
    EXPECT_EQ(qset.size(), 1);
}

TEST(InputDevice, RawValues)
{
    EXPECT_EQ(rawValue(InputDevice::any), 0);
    EXPECT_EQ(inputDeviceFromRawValue(0), InputDevice::any);
    EXPECT_FALSE(inputDeviceFromRawValue(1).has_value());
}

TEST(HourRowsJson, RoundTrip)
{
    const HourBucket row = bucket(kHour, "uuid:A", 1.25, { 1, 2, 3 }, 0.5, 2);
    EXPECT_EQ(HourBucket::fromJson(row.toJson()), row);
    // The device is written as its raw number. The comma in the pattern ends the match right after
    // the 0, so a longer number would not pass.
    EXPECT_TRUE(row.toJson().contains(R"("device":0,)"));
    const KeyHour keys { kHour, 42 };
    EXPECT_EQ(KeyHour::fromJson(keys.toJson()), keys);
    const DayStat stat { day("2024-03-07"), 12.5 };
    // Compares the exact bytes, which fixes the key names, their order and the absence of spaces.
    EXPECT_EQ(stat.toJson(), QByteArray(R"({"day":"2024-03-07","longestScrollSessionM":12.5})"));
    EXPECT_EQ(DayStat::fromJson(stat.toJson()), stat);
    const DisplayDay displayDay { day("2024-03-07"), DisplayKey(QStringLiteral("vms:1-2-3")) };
    EXPECT_EQ(displayDay.toJson(), QByteArray(R"({"day":"2024-03-07","displayKey":"vms:1-2-3"})"));
    EXPECT_EQ(DisplayDay::fromJson(displayDay.toJson()), displayDay);
}

TEST(HourRowsJson, EveryKeyIsRequired)
{
    const QByteArray json = bucket(kHour, "uuid:A", 1.25, { 1, 2, 3 }, 0.5, 2).toJson();
    // Parses the full text again on each call, so exactly one key is missing each time and an
    // earlier removal does not carry over.
    const auto without = [&](const char* key) {
        jsoncoding::Json tree = jsoncoding::parse(json);
        tree.erase(key);
        return jsoncoding::dump(tree);
    };
    for (const char* key :
        { "hour", "display", "device", "distanceM", "clicks", "scrollM", "scrollSessions" }) {
        const QByteArray missing = without(key);
        EXPECT_EQ(decodeFailure([&] { HourBucket::fromJson(missing); }), JsonDecodingError::Kind::keyNotFound)
            << key;
    }
    jsoncoding::Json tree = jsoncoding::parse(json);
    // A number is the right type here, but 1 maps to no device, so this is corrupted data and not
    // a type mismatch.
    tree["device"] = 1;
    EXPECT_EQ(decodeFailure([&] { HourBucket::fromJson(jsoncoding::dump(tree)); }),
        JsonDecodingError::Kind::dataCorrupted);
    tree = jsoncoding::parse(json);
    // Digits inside a string are not converted to a number. The tree was parsed anew first, so
    // this is its only fault.
    tree["scrollSessions"] = "2";
    EXPECT_EQ(decodeFailure([&] { HourBucket::fromJson(jsoncoding::dump(tree)); }),
        JsonDecodingError::Kind::typeMismatch);
    tree = jsoncoding::parse(json);
    // The month lacks its leading zero. The value is still a string, so the fault lies in its
    // content.
    tree["hour"]["day"] = "2024-3-07";
    EXPECT_EQ(decodeFailure([&] { HourBucket::fromJson(jsoncoding::dump(tree)); }),
        JsonDecodingError::Kind::dataCorrupted);
    EXPECT_EQ(decodeFailure([] { DayStat::fromJson(R"({"day":"2024-03-07"})"); }),
        JsonDecodingError::Kind::keyNotFound);
    EXPECT_EQ(decodeFailure([] { DisplayDay::fromJson(R"({"day":"2024-03-07","displayKey":7})"); }),
        JsonDecodingError::Kind::typeMismatch);
    EXPECT_EQ(decodeFailure([] { KeyHour::fromJson(R"({"keyPresses":3})"); }),
        JsonDecodingError::Kind::keyNotFound);
}
