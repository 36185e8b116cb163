/*
 * Pins down how the leaderboard error and the name refusal inside it behave as plain values: when
 * two of them are equal, which one counts as retryable, what names and exception text they give,
 * and how a refusal reason is read from the service's text. Values are built through the factories
 * or straight from a case, then compared. No client, transport or clock takes part, and the tests
 * share no state, so their order does not matter.
 */
#include "Leaderboard/Client/LeaderboardError.h"
#include "TestSupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stridelog;
using Case = LeaderboardError::Case;
using Reason = NameRefusal::Reason;

TEST(LeaderboardError, EqualityComparesCaseAndPayload)
{
    EXPECT_EQ(LeaderboardError::retryable(503, 30.0), LeaderboardError::retryable(503, 30.0));
    EXPECT_FALSE(LeaderboardError::retryable(503, 30.0) == LeaderboardError::retryable(503, std::nullopt));
    EXPECT_FALSE(LeaderboardError::retryable(503) == LeaderboardError::retryable(429));
    EXPECT_EQ(LeaderboardError::retryable(), LeaderboardError::retryable());

    // NaN is unequal to itself, so even one object compared with itself gives false.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto notANumber = LeaderboardError::retryable(503, nan);
    EXPECT_FALSE(notANumber == notANumber) << "a retry-after that is not a number is never equal";

    EXPECT_FALSE(LeaderboardError::rejected(400, QStringLiteral("rate_limited"))
                 == LeaderboardError::rejected(400, QStringLiteral("format")));
    EXPECT_EQ(LeaderboardError::rejected(404, QStringLiteral("http_404")),
              LeaderboardError::rejected(404, QStringLiteral("http_404")));

    // The same reason with instants one second apart, 1000 and 1001, must differ: the time is part
    // of the payload.
    const Instant t(1000.0);
    EXPECT_FALSE(LeaderboardError::nameRefused(NameRefusal(Reason::rateLimited, t))
                 == LeaderboardError::nameRefused(NameRefusal(Reason::rateLimited, t + 1.0)));
    EXPECT_EQ(LeaderboardError::nameRefused(NameRefusal(Reason::blocked)),
              LeaderboardError::nameRefused(NameRefusal(Reason::blocked)));

    EXPECT_EQ(LeaderboardError(Case::storage), LeaderboardError(Case::storage));
    // `storage` has no payload: the keyring's own unreadable mark, which
    // picks the text the user reads, makes no second kind of it.
    EXPECT_EQ(LeaderboardError::storeUnreadable(), LeaderboardError(Case::storage));
    // The same pair with the sides swapped, since equality has to hold both ways. The mark shows
    // through isStoreUnreadable() and not through ==.
    EXPECT_EQ(LeaderboardError(Case::storage), LeaderboardError::storeUnreadable());
    EXPECT_TRUE(LeaderboardError::storeUnreadable().isStoreUnreadable());
    EXPECT_FALSE(LeaderboardError(Case::storage).isStoreUnreadable());
    EXPECT_FALSE(LeaderboardError(Case::storage) == LeaderboardError(Case::storeUnavailable));
    EXPECT_FALSE(LeaderboardError(Case::retryable) == LeaderboardError(Case::rejected));
}

TEST(LeaderboardError, OnlyTheRetryableCaseIsRetryable)
{
    EXPECT_TRUE(LeaderboardError::retryable().isRetryable());
    EXPECT_FALSE(LeaderboardError::rejected(503, QStringLiteral("http_503")).isRetryable())
        << "the status inside another case never counts";
    EXPECT_FALSE(LeaderboardError(Case::periodFrozen).isRetryable());
}

TEST(LeaderboardError, CaseNamesInDeclarationOrder)
{
    // The position in this list is the enum value: index 2 is cast to Case and must name itself
    // "rejected". A case inserted or moved in the enum needs the same change here, and one added
    // at the end needs its name appended, because the loop stops at the length of this list.
    const QStringList expected = {
        QStringLiteral("retryable"),        QStringLiteral("nameRefused"),      QStringLiteral("rejected"),
        QStringLiteral("tokenRevoked"),     QStringLiteral("playerGone"),       QStringLiteral("codeInvalid"),
        QStringLiteral("periodFrozen"),     QStringLiteral("blocked"),          QStringLiteral("boardClosed"),
        QStringLiteral("unreadableAnswer"), QStringLiteral("notJoined"),        QStringLiteral("closed"),
        QStringLiteral("migrationPending"), QStringLiteral("storage"),          QStringLiteral("storeUnavailable"),
    };
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(LeaderboardError(static_cast<Case>(i)).caseName(), expected[i]);
}

TEST(LeaderboardError, ThrowsAndCatchesAsOneType)
{
    // Caught as std::exception, so the error has to derive from it; the text carries the case
    // name, then the status and code.
    try {
        throw LeaderboardError::rejected(409, QStringLiteral("conflict"));
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "leaderboard error: rejected (status 409, conflict)");
    }
}

TEST(NameRefusal, ReasonsFromRawValuesAreExact)
{
    EXPECT_EQ(NameRefusal::reasonFromRawValue(u"format"), Reason::format);
    EXPECT_EQ(NameRefusal::reasonFromRawValue(u"reserved"), Reason::reserved);
    EXPECT_EQ(NameRefusal::reasonFromRawValue(u"blocked"), Reason::blocked);
    EXPECT_EQ(NameRefusal::reasonFromRawValue(u"rate_limited"), Reason::rateLimited);
    // Matching is exact in letter case and separator. Unknown or empty text gives nullopt, not
    // some default reason.
    EXPECT_EQ(NameRefusal::reasonFromRawValue(u"RATE_LIMITED"), std::nullopt);
    EXPECT_EQ(NameRefusal::reasonFromRawValue(u"rate-limited"), std::nullopt);
    EXPECT_EQ(NameRefusal::reasonFromRawValue(u""), std::nullopt);
    EXPECT_EQ(NameRefusal::allReasons(),
              (QList<Reason> { Reason::format, Reason::reserved, Reason::blocked, Reason::rateLimited }));
    // The round trip keeps the two conversions in step when a reason is added.
    for (Reason reason : NameRefusal::allReasons())
        EXPECT_EQ(NameRefusal::reasonFromRawValue(NameRefusal::rawValue(reason)), reason);
    EXPECT_EQ(NameRefusal(Reason::format), NameRefusal(Reason::format));
    // A refusal without a time is not equal to one with a time, even for the same reason.
    EXPECT_FALSE(NameRefusal(Reason::format) == NameRefusal(Reason::format, Instant(5.0)));
}
