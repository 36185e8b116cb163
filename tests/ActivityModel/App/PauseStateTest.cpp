#include "ActivityModel/App/PauseState.h"
#include "ActivityModel/Coding/JsonError.h"
#include "ActivityModel/Formatting/Units.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace stridelog;

namespace {

const Instant kEnd(800000000.0);

QString decodeFailure(const char* json)
{
    try {
        PauseState::fromJson(QByteArray(json));
    } catch (const JsonDecodingError& error) {
        return error.description();
    }
    return QStringLiteral("<decoded>");
}

} // namespace

TEST(PauseState, TimedPauseEndsAtItsEndInstant)
{
    const auto pause = PauseState::until(kEnd, PauseIntent::oneHour);
    EXPECT_TRUE(pause.isActive(kEnd - 0.001));
    EXPECT_FALSE(pause.isActive(kEnd));
    EXPECT_FALSE(pause.isActive(kEnd + 3600));
    EXPECT_EQ(pause.endDate(), kEnd);
    EXPECT_EQ(pause.intent(), PauseIntent::oneHour);
}

TEST(PauseState, UntimedCasesIgnoreTheClock)
{
    for (const Instant at : { Instant(-1e12), Instant(0), kEnd, Instant(1e12) }) {
        EXPECT_TRUE(PauseState::untilResumed().isActive(at));
        EXPECT_FALSE(PauseState::none().isActive(at));
    }
    EXPECT_FALSE(PauseState::none().endDate().has_value());
    EXPECT_FALSE(PauseState::untilResumed().endDate().has_value());
}

TEST(PauseState, EqualityGoesByCaseEndAndIntent)
{
    EXPECT_EQ(PauseState::until(kEnd, PauseIntent::oneHour), PauseState::until(kEnd, PauseIntent::oneHour));
    EXPECT_NE(PauseState::until(kEnd, PauseIntent::oneHour), PauseState::until(kEnd, PauseIntent::untilTomorrow));
    EXPECT_NE(PauseState::until(kEnd, PauseIntent::oneHour), PauseState::until(kEnd + 1, PauseIntent::oneHour));
    EXPECT_NE(PauseState::none(), PauseState::untilResumed());
    EXPECT_EQ(PauseState(), PauseState::none());
}

TEST(PauseState, JsonRoundTripsEveryCase)
{
    for (const auto& state : { PauseState::none(), PauseState::untilResumed(), PauseState::until(kEnd + 0.25, PauseIntent::untilTomorrow),
             PauseState::until(Instant(-5.5), PauseIntent::oneHour) }) {
        EXPECT_EQ(PauseState::fromJson(state.toJson()), state) << state.toJson().toStdString();
    }
    EXPECT_EQ(PauseState::none().toJson(), QByteArray(R"({"none":{}})"));
    EXPECT_EQ(PauseState::untilResumed().toJson(), QByteArray(R"({"untilResumed":{}})"));
}

TEST(PauseState, DecodesTheStoredSettingsForm)
{
    EXPECT_EQ(PauseState::fromJson(R"({"until":{"_0":0,"intent":"oneHour"}})"), PauseState::until(Instant::referenceDate(), PauseIntent::oneHour));
    EXPECT_EQ(PauseState::fromJson(R"({"until":{"intent":"untilTomorrow","_0":812.5}})"),
        PauseState::until(Instant(812.5), PauseIntent::untilTomorrow));
    EXPECT_EQ(PauseState::fromJson(R"({"none":{},"extra":5})"), PauseState::none());
    EXPECT_EQ(PauseState::fromJson(R"({"untilResumed":{"ignored":true}})"), PauseState::untilResumed());
}

struct BadPause {
    const char* name;
    const char* json;
    JsonDecodingError::Kind kind;
};

class PauseStateRejects : public testing::TestWithParam<BadPause> { };

TEST_P(PauseStateRejects, WithTheCodersError)
{
    try {
        PauseState::fromJson(QByteArray(GetParam().json));
        FAIL() << "decoded";
    } catch (const JsonDecodingError& error) {
        EXPECT_EQ(error.kind(), GetParam().kind) << error.description().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(PauseState, PauseStateRejects,
    testing::Values(BadPause { "emptyObject", "{}", JsonDecodingError::Kind::typeMismatch },
        BadPause { "twoCases", R"({"none":{},"untilResumed":{}})", JsonDecodingError::Kind::typeMismatch },
        BadPause { "notAnObject", "[]", JsonDecodingError::Kind::typeMismatch },
        BadPause { "caseValueNotObject", R"({"none":true})", JsonDecodingError::Kind::typeMismatch },
        BadPause { "intentInOtherCase", R"({"until":{"_0":1,"intent":"OneHour"}})", JsonDecodingError::Kind::dataCorrupted },
        BadPause { "endMissing", R"({"until":{"intent":"oneHour"}})", JsonDecodingError::Kind::keyNotFound },
        BadPause { "endAsText", R"({"until":{"_0":"2026-01-01T00:00:00Z","intent":"oneHour"}})", JsonDecodingError::Kind::typeMismatch },
        BadPause { "intentNull", R"({"until":{"_0":1,"intent":null}})", JsonDecodingError::Kind::valueNotFound },
        BadPause { "notJson", "{\"none\":", JsonDecodingError::Kind::dataCorrupted }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PauseState, WrongNumberOfCasesSaysSo)
{
    EXPECT_EQ(decodeFailure("{}"), QStringLiteral("Invalid number of keys found, expected one."));
    EXPECT_EQ(decodeFailure(R"({"none":{},"untilResumed":{}})"), QStringLiteral("Invalid number of keys found, expected one."));
}

TEST(PauseState, NonFiniteEndCannotBeEncoded)
{
    EXPECT_THROW(PauseState::until(Instant(std::numeric_limits<double>::infinity()), PauseIntent::oneHour).toJson(), JsonEncodingError);
}

TEST(RawValues, ExactCaseSensitiveMatch)
{
    EXPECT_EQ(fromRawValue<PauseIntent>(u"untilTomorrow"), PauseIntent::untilTomorrow);
    EXPECT_FALSE(fromRawValue<PauseIntent>(u"UntilTomorrow").has_value());
    EXPECT_EQ(rawValue(Units::imperial), QStringLiteral("imperial"));
    EXPECT_FALSE(fromRawValue<Units>(u"Metric").has_value());
    EXPECT_FALSE(fromRawValue<Units>(u"").has_value());
    constexpr auto units = allCases<Units>();
    EXPECT_EQ(units[0], Units::metric);
    EXPECT_EQ(units[1], Units::imperial);
}
