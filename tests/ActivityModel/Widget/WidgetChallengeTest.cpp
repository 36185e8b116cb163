/*
 * Checks how the widget's challenge block is written to JSON and read back in its three states:
 * off, upcoming and live. The tests start from a block the encoder itself wrote, change one or
 * more members and decode the result. Members that identify the challenge make the whole block
 * fail when they are bad, and the remaining ones fall back to a default. An off flag overrides
 * both rules, as it yields a plain off block whatever else the object holds.
 */
#include "ActivityModel/Widget/WidgetChallenge.h"
#include "ActivityModel/Coding/JsonError.h"
#include "TestSupport/QtPrinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace stridelog;

namespace {

// The parse result is dereferenced unchecked while the program starts, so the literal must stay a
// valid month key.
const MonthKey kMonth = *MonthKey::fromString(u"2027-03");

// A consistent running challenge: 12500 of 20000 is 0.625, and the 22 day values plus 9 days left
// make the 31 days of March. The year needs all twelve entries, because the decoder pads to twelve
// and a shorter list would not survive a round trip.
WidgetChallenge liveBlock()
{
    WidgetChallenge block;
    block.month = kMonth;
    block.challengeID = QStringLiteral("2027-03");
    block.nameID = QStringLiteral("twentyThousandClicks");
    block.glyph = QStringLiteral("cursorarrow.click");
    block.metric = ChallengeMetric::clicks;
    block.value = 12500;
    block.targetBase = 20000;
    block.targetStretch = 50000;
    block.fractionOfBase = 0.625;
    block.level = ChallengeLevel::none;
    block.daysLeft = 9;
    block.days = std::vector<double>(22, 568.0);
    block.year = { ChallengeLevel::base, ChallengeLevel::none, ChallengeLevel::none, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
        std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt };
    return block;
}

QJsonObject liveObject()
{
    return QJsonDocument::fromJson(liveBlock().toJson()).object();
}

// Goes back to text first, so edited objects pass through the same parser as real input.
WidgetChallenge decodeChallenge(const QJsonObject& object)
{
    return WidgetChallenge::fromJson(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Takes the object by value, so the caller's copy stays as it was and calls can be nested to
// change several members. An undefined value means the key is removed, which is how the tests
// express a missing member.
QJsonObject with(QJsonObject object, const char* key, const QJsonValue& value)
{
    if (value.isUndefined())
        object.remove(QString::fromLatin1(key));
    else
        object.insert(QString::fromLatin1(key), value);
    return object;
}

} // namespace

TEST(WidgetChallenge, OffBlockRoundTrips)
{
    const auto off = WidgetChallenge::off(kMonth);
    const QJsonObject json = QJsonDocument::fromJson(off.toJson()).object();
    EXPECT_TRUE(json.value(QStringLiteral("isOff")).toBool());
    const QJsonArray year = json.value(QStringLiteral("year")).toArray();
    ASSERT_EQ(year.size(), 12);
    for (const auto& entry : year)
        EXPECT_TRUE(entry.isNull());
    EXPECT_EQ(WidgetChallenge::fromJson(off.toJson()), off);
    EXPECT_TRUE(off.challengeID.isEmpty() && off.nameID.isEmpty() && off.glyph.isEmpty());
    // An off block still has to carry some metric, and this is the one it gets.
    EXPECT_EQ(off.metric, ChallengeMetric::pointer);
}

// Before the first challenge: the month and the day it starts, no challenge.
TEST(WidgetChallenge, UpcomingBlockRoundTripsWithItsStartingDay)
{
    const DayKey april = *DayKey::fromString(u"2027-04-01");
    const auto upcoming = WidgetChallenge::upcoming(kMonth, april);
    const QJsonObject json = QJsonDocument::fromJson(upcoming.toJson()).object();
    EXPECT_EQ(json.value(QStringLiteral("startsOn")).toString(), QStringLiteral("2027-04-01"));
    // The flag is left out when it does not apply, not written as false.
    EXPECT_FALSE(json.contains(QStringLiteral("isOff")));
    EXPECT_EQ(json.value(QStringLiteral("year")).toArray().size(), 12);
    EXPECT_EQ(WidgetChallenge::fromJson(upcoming.toJson()), upcoming);
    EXPECT_TRUE(upcoming.challengeID.isEmpty() && upcoming.nameID.isEmpty());
    // A day that cannot be read leaves a block without a challenge, which fails.
    EXPECT_THROW(decodeChallenge(with(json, "startsOn", QStringLiteral("soon"))), JsonDecodingError);
    // Off wins: the user switched challenges off before the first began.
    EXPECT_EQ(decodeChallenge(with(json, "isOff", true)), WidgetChallenge::off(kMonth));
}

TEST(WidgetChallenge, LiveBlockRoundTripsWithoutIsOff)
{
    EXPECT_FALSE(liveObject().contains(QStringLiteral("isOff")));
    EXPECT_FALSE(liveObject().contains(QStringLiteral("startsOn")));
    EXPECT_EQ(WidgetChallenge::fromJson(liveBlock().toJson()), liveBlock());
}

TEST(WidgetChallenge, OffWinsOverGarbage)
{
    // Apart from the month, which the off block keeps, the members here are empty or of the wrong
    // type. Comparing with a fresh off block also shows that none of them leaks into the result.
    QJsonObject garbage { { QStringLiteral("month"), QStringLiteral("2027-03") }, { QStringLiteral("isOff"), true },
        { QStringLiteral("challengeID"), QString() }, { QStringLiteral("metric"), 7 }, { QStringLiteral("days"), QStringLiteral("x") } };
    EXPECT_EQ(decodeChallenge(garbage), WidgetChallenge::off(kMonth));
}

TEST(WidgetChallenge, EssentialMembersFailTheBlock)
{
    // Turns the outcome into text so that it can be compared in one line. The marker returned at
    // the end makes an unexpected success show up as a mismatch.
    const auto failure = [](const QJsonObject& object) -> QString {
        try {
            decodeChallenge(object);
        } catch (const JsonDecodingError& error) {
            return error.description();
        }
        return QStringLiteral("<decoded>");
    };
    EXPECT_EQ(failure(with(liveObject(), "challengeID", QString())), QStringLiteral("Empty challenge id or name"));
    // Empty names belong to off and upcoming blocks. An explicit false for isOff gives no such
    // licence, so the block fails just as it does without the flag.
    EXPECT_EQ(failure(with(with(with(liveObject(), "challengeID", QString()), "nameID", QString()), "isOff", false)),
        QStringLiteral("Empty challenge id or name"));
    EXPECT_EQ(failure(with(liveObject(), "month", QStringLiteral("March"))), QStringLiteral("Not a month key: March"));
    EXPECT_THROW(decodeChallenge(with(liveObject(), "month", QJsonValue::Undefined)), JsonDecodingError);
    EXPECT_THROW(decodeChallenge(with(liveObject(), "nameID", QJsonValue::Undefined)), JsonDecodingError);
    // An unknown metric or level has no fallback, unlike an unknown entry in the year, which
    // merely becomes absent.
    EXPECT_THROW(decodeChallenge(with(liveObject(), "metric", QStringLiteral("steps"))), JsonDecodingError);
    EXPECT_THROW(decodeChallenge(with(liveObject(), "level", 3)), JsonDecodingError);
    EXPECT_THROW(decodeChallenge(with(liveObject(), "level", QJsonValue::Undefined)), JsonDecodingError);
    EXPECT_THROW(WidgetChallenge::fromJson("[]"), JsonDecodingError);
}

TEST(WidgetChallenge, OtherMembersFallBack)
{
    EXPECT_EQ(decodeChallenge(with(liveObject(), "value", -3)).value, 0);
    EXPECT_EQ(decodeChallenge(with(liveObject(), "value", QStringLiteral("lots"))).value, 0);
    // Progress beyond the base target is kept as it is and not clamped to 1.
    EXPECT_EQ(decodeChallenge(with(liveObject(), "fractionOfBase", 1.25)).fractionOfBase, 1.25);
    EXPECT_EQ(decodeChallenge(with(liveObject(), "daysLeft", -2)).daysLeft, 0);
    // A fractional day count is invalid as a whole: 2.5 gives 0, not 2.
    EXPECT_EQ(decodeChallenge(with(liveObject(), "daysLeft", 2.5)).daysLeft, 0);
    EXPECT_EQ(decodeChallenge(with(liveObject(), "glyph", QJsonValue::Undefined)).glyph, QString());
    EXPECT_FALSE(decodeChallenge(with(liveObject(), "isLastDay", QStringLiteral("yes"))).isLastDay);

    // The values run from 1 to 40, so each one tells its position. A last value of 31 proves that
    // the surplus is cut from the end of the list.
    QJsonArray forty;
    for (int i = 0; i < 40; ++i)
        forty.append(i + 1);
    const auto days = decodeChallenge(with(liveObject(), "days", forty)).days;
    ASSERT_EQ(days.size(), 31u);
    EXPECT_EQ(days.front(), 1);
    EXPECT_EQ(days.back(), 31);
    // One entry that is no number empties the whole list, whereas a negative number becomes 0 in
    // its place and keeps the days after it aligned.
    EXPECT_TRUE(decodeChallenge(with(liveObject(), "days", QJsonArray { 1, QStringLiteral("two") })).days.empty());
    EXPECT_EQ(decodeChallenge(with(liveObject(), "days", QJsonArray { -1, 2 })).days, (std::vector<double> { 0, 2 }));
}

TEST(WidgetChallenge, YearAlwaysHoldsTwelveMonths)
{
    const auto year = [](const QJsonArray& entries) { return decodeChallenge(with(liveObject(), "year", entries)).year; };
    // Numbers map to levels, with 1 as base and 2 as stretch, and null means no result. The seven
    // slots after the fifth entry are filled with absent values.
    const auto five = year(QJsonArray { 1, 2, 0, QJsonValue::Null, 1 });
    ASSERT_EQ(five.size(), 12u);
    EXPECT_EQ(five[1], ChallengeLevel::stretch);
    EXPECT_FALSE(five[3].has_value());
    EXPECT_EQ(five[4], ChallengeLevel::base);
    EXPECT_FALSE(five[5].has_value());

    QJsonArray fifteen;
    // The levels repeat 0, 1, 2, so slot 11 holds 11 % 3 = 2, which is stretch.
    for (int i = 0; i < 15; ++i)
        fifteen.append(i % 3);
    const auto cut = year(fifteen);
    ASSERT_EQ(cut.size(), 12u);
    EXPECT_EQ(cut[11], ChallengeLevel::stretch);

    // An unknown level becomes absent, so after padding it looks the same as a month without a
    // result.
    const auto invalid = year(QJsonArray { 7 });
    EXPECT_EQ(invalid, std::vector<std::optional<ChallengeLevel>>(12, std::nullopt));
    EXPECT_EQ(decodeChallenge(with(liveObject(), "year", QJsonValue::Undefined)).year.size(), 12u);
}
