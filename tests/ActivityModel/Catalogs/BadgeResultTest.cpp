/*
 * Checks equality and JSON for an earned badge. The tests start from the fixed result made by
 * earned(), and edited() changes one member of its JSON at a time, so a decoding failure can be
 * traced to that member.
 */
#include "ActivityModel/Catalogs/BadgeResult.h"
#include "ActivityModel/Coding/JsonError.h"
#include "TestSupport/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>

using namespace stridelog;

namespace {

BadgeResult earned()
{
    return { QStringLiteral("dist-1km"), BadgeCategory::distance, *DayKey::fromString(u"2026-10-18"), 1043.5, true, false };
}

// An undefined value removes the member; any other value replaces it.
QByteArray edited(const char* key, const QJsonValue& value)
{
    QJsonObject object = QJsonDocument::fromJson(earned().toJson()).object();
    if (value.isUndefined())
        object.remove(QString::fromLatin1(key));
    else
        object.insert(QString::fromLatin1(key), value);
    return QJsonDocument(object).toJson();
}

} // namespace

// The value is compared as a double, so 0.0 equals -0.0, and a result holding NaN is not equal
// even to itself. Code that looks for changes by comparing results would see such a result as
// changed each time.
TEST(BadgeResult, EqualityCoversEveryField)
{
    auto seen = earned();
    seen.seen = true;
    EXPECT_NE(seen, earned());
    auto zero = earned();
    zero.value = 0.0;
    auto negativeZero = earned();
    negativeZero.value = -0.0;
    EXPECT_EQ(zero, negativeZero);
    auto nan = earned();
    nan.value = std::nan("");
    EXPECT_NE(nan, nan);
}

TEST(BadgeResult, JsonKeepsFieldOrderAndRoundTrips)
{
    EXPECT_EQ(earned().toJson(),
        QByteArray(R"({"id":"dist-1km","category":"distance","earnedDay":"2026-10-18","value":1043.5,"retroactive":true,"seen":false})"));
    EXPECT_EQ(BadgeResult::fromJson(earned().toJson()), earned());
}

// Nothing is defaulted or converted: a missing flag, a category in the wrong case, a month 13 and
// a number given as text each throw.
TEST(BadgeResult, ReadingRequiresEveryMember)
{
    EXPECT_THROW(BadgeResult::fromJson(edited("seen", QJsonValue::Undefined)), JsonDecodingError);
    EXPECT_THROW(BadgeResult::fromJson(edited("category", QStringLiteral("Distance"))), JsonDecodingError);
    EXPECT_THROW(BadgeResult::fromJson(edited("earnedDay", QStringLiteral("2026-13-01"))), JsonDecodingError);
    EXPECT_THROW(BadgeResult::fromJson(edited("value", QStringLiteral("1043.5"))), JsonDecodingError);
}
