// The kit's spring: no overshoot, exactly at its end once its time is run,
// and one shape for every response, stretched to its time.
#include "ORVCoreKitUI/ORVMotion.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace orv;

namespace {

class SpringResponse : public ::testing::TestWithParam<double> { };

TEST_P(SpringResponse, RisesWithoutOvershootAndEndsExactlyAtOne)
{
    const double response = GetParam();
    const double span = ORVMotion::springMilliseconds(response) / 1000.0;
    EXPECT_DOUBLE_EQ(ORVMotion::springProgress(0, response), 0);
    EXPECT_DOUBLE_EQ(ORVMotion::springProgress(span, response), 1);
    EXPECT_DOUBLE_EQ(ORVMotion::springProgress(span * 3, response), 1) << "at rest after its time";
    EXPECT_DOUBLE_EQ(ORVMotion::springProgress(-1, response), 0);
    double last = 0;
    for (int i = 1; i <= 200; ++i) {
        const double value = ORVMotion::springProgress(span * i / 200, response);
        EXPECT_GT(value, last) << i;
        EXPECT_LE(value, 1.0) << i;
        last = value;
    }
    // One response in, nearly there; a tenth of one in, barely started.
    EXPECT_GT(ORVMotion::springProgress(response, response), 0.98);
    EXPECT_LT(ORVMotion::springProgress(response / 10, response), 0.2);
    // The clock runs the same course in its own units.
    EXPECT_DOUBLE_EQ(ORVMotion::springOnClock(0.5, response), ORVMotion::springProgress(span / 2, response));
}

INSTANTIATE_TEST_SUITE_P(Responses, SpringResponse, ::testing::Values(0.25, 0.5),
    [](const auto& info) { return info.param < 0.3 ? std::string("quarter") : std::string("half"); });

TEST(Spring, AHalfSecondSpringTakesTwiceAsLongForTheSameCourse)
{
    EXPECT_EQ(ORVMotion::springMilliseconds(0.25), 400);
    EXPECT_EQ(ORVMotion::springMilliseconds(0.5), 800);
    EXPECT_NEAR(ORVMotion::springProgress(0.2, 0.5), ORVMotion::springProgress(0.1, 0.25), 1e-12);
    EXPECT_LT(ORVMotion::springProgress(0.1, 0.5), ORVMotion::springProgress(0.1, 0.25));
}

TEST(Spring, TheClockIsNamedAndStopped)
{
    QObject owner;
    QVariantAnimation* clock = ORVMotion::makeClock(&owner, QStringLiteral("bannerAnimation"), 800);
    EXPECT_EQ(clock->parent(), &owner);
    EXPECT_EQ(owner.findChild<QVariantAnimation*>(QStringLiteral("bannerAnimation")), clock);
    EXPECT_EQ(clock->state(), QAbstractAnimation::Stopped);
    EXPECT_EQ(clock->duration(), 800);
    clock->setCurrentTime(400);
    EXPECT_DOUBLE_EQ(clock->currentValue().toDouble(), 0.5);
}

} // namespace
